/*
 * Builds the steps, places and expected results that routes are written in, and plays the steps as
 * pointer and key input against headless frames of the window. Small factories fill a Step or
 * Leads, and do_step turns one Step into input, finding its target in the draw data of the last
 * frame. Places are closures evaluated only when a step runs, and an empty result means "not drawn
 * yet", so wait_for can draw another frame and ask again. Clicks and drags share last_click_,
 * which a repeated click reads. Steps, Leads and places hold string views, so the text they are
 * given must outlive them.
 */
#include "reach_route.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "brevik/fonts.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test::reach {

namespace {

// The number travels as a float because Beside, Bar and BarEnd share the field, and Beside may
// need a fraction of a button.
Step step_of(Step::Kind kind, std::string_view text = {}, float buttons = 0.0f) {
  Step step;
  step.kind = kind;
  step.text = text;
  step.buttons = buttons;
  return step;
}

// For kinds that look nothing up by text, such as Edit and Nothing, the text only describes what
// was expected.
Leads leads_of(Leads::Kind kind, std::string_view text, std::function<bool(Reach&)> test = nullptr) {
  Leads leads;
  leads.kind = kind;
  leads.text = text;
  leads.test = std::move(test);
  return leads;
}

// How far into the widget next to a label a click lands.
constexpr float inside = 6.0f;
// How far apart the middles of two texts on one line may be: a label stands higher
// than the text of the field after it, and letters that reach below the line lower
// their text's middle.
constexpr float same_line = 8.0f;
// The frames a drag takes to travel.
constexpr int drag_frames = 6;

}  // namespace

Step click(std::string_view text, std::size_t from_end) {
  Step step = step_of(Step::Kind::Click, text);
  step.from_end = from_end;
  return step;
}
Step right_click(std::string_view text) {
  Step step = click(text);
  step.button = ImGuiMouseButton_Right;
  return step;
}
Step wait(int frames) {
  Step step = step_of(Step::Kind::Wait);
  step.frames = frames;
  return step;
}
Step arm() { return wait(40); }
Step bar(int button) { return step_of(Step::Kind::Bar, {}, static_cast<float>(button)); }
Step bar_end(int button) { return step_of(Step::Kind::BarEnd, {}, static_cast<float>(button)); }
Step beside(std::string_view icon, float buttons) { return step_of(Step::Kind::Beside, icon, buttons); }
Step after(std::string_view label) { return step_of(Step::Kind::After, label); }
Step before(std::string_view label) { return step_of(Step::Kind::Before, label); }
Step key(SDL_Keycode pressed, uikit::Modifiers held) {
  Step step = step_of(Step::Kind::Key);
  step.key = pressed;
  step.held = held;
  return step;
}
Step type_after(std::string_view label, std::string_view typed) {
  Step step = step_of(Step::Kind::TypeNumber, label);
  step.typed = typed;
  return step;
}
Step type_before(std::string_view label, std::string_view typed) {
  Step step = step_of(Step::Kind::TypeBefore, label);
  step.typed = typed;
  return step;
}
Step type_at(std::string_view what, Where where, std::string_view typed) {
  Step step = step_of(Step::Kind::TypeAt, what);
  step.where = std::move(where);
  step.typed = typed;
  return step;
}
Step type(std::string_view typed) {
  Step step = step_of(Step::Kind::Type);
  step.typed = typed;
  return step;
}
Step at(std::string_view what, Where where, ImGuiMouseButton button, uikit::Modifiers held) {
  Step step = step_of(Step::Kind::At, what);
  step.where = std::move(where);
  step.button = button;
  step.held = held;
  return step;
}
Step again() { return step_of(Step::Kind::Again); }
Step drag(std::string_view what, Where where, ImVec2 travel) {
  Step step = step_of(Step::Kind::Drag, what);
  step.where = std::move(where);
  step.travel = travel;
  return step;
}
// The travel stays zero here: do_step ignores it once towards is set and works the distance out
// from the two points.
Step drag_to(std::string_view what, Where from, Where to) {
  Step step = drag(what, std::move(from), {});
  step.towards = std::move(to);
  return step;
}
Step until(std::string_view what, std::function<bool(Reach&)> test) {
  Step step = step_of(Step::Kind::Until, what);
  step.until = std::move(test);
  return step;
}
// The closure keeps its own copy of the view, not of the characters.
Step until_drawn(std::string_view text) {
  return until(text, [text](Reach& reach) { return reach.drawn(text) > 0; });
}

Leads shown(std::string_view text) { return leads_of(Leads::Kind::Shown, text); }
Leads window(std::string_view title) { return leads_of(Leads::Kind::Window, title); }
Leads file_dialog(std::string_view argument) { return leads_of(Leads::Kind::FileDialog, argument); }
Leads edit() { return leads_of(Leads::Kind::Edit, "an edit of the document"); }
Leads nothing() { return leads_of(Leads::Kind::Nothing, "nothing"); }
Leads holds(std::string_view what, std::function<bool(Reach&)> test) {
  return leads_of(Leads::Kind::Holds, what, std::move(test));
}

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Route.
void PrintTo(const Route& route, std::ostream* out) { *out << route.where; }

std::size_t Reach::drawn(std::string_view text) { return count_text(gui.draw_data(), text); }

// ImGui keeps windows in its list after they stop being drawn, so being listed is not enough and
// the Active and Hidden flags decide. A title "Export" matches "Export" and "Export###id", but not
// "Exported", because whatever follows the title must start with "###".
bool Reach::window_drawn(std::string_view title) {
  for (const ImGuiWindow* window : GImGui->Windows) {
    const std::string_view name = window->Name;
    const bool named = name == title || (name.starts_with(title) && name.substr(title.size()).starts_with("###"));
    if (named && window->Active && !window->Hidden) return true;
  }
  return false;
}

// A file that cannot be opened reads as an empty string: the stream's iterator is at its end from
// the start.
std::string Reach::dialog_arguments() {
  std::ifstream file(scratch / "zenity.args");
  return {std::istreambuf_iterator<char>(file), {}};
}

// The closure captures this and passes the same window_ every time, so the window's state carries
// over from frame to frame. It must not outlive the Reach.
test::HeadlessGui::View Reach::view() {
  return [this] { ui::window_ui(app, gui.widgets(), window_); };
}

// Runs one step and draws a closing frame. A failed ASSERT returns from this function at once, so
// neither the input nor the closing frame happens for a target that never appeared.
void Reach::do_step(const Step& step) {
  const float side = ImGui::GetFrameHeight();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  if (step.kind == Step::Kind::Wait) {
    // Starts at 1 because the frame at the end of the function is the last one waited for:
    // wait(40) draws 39 here and 1 there, and wait(1) draws none here.
    for (int round = 1; round < step.frames; ++round) frame();
  } else if (step.kind == Step::Kind::Until) {
    ASSERT_TRUE(wait_for([&] { return step.until(*this); })) << "never came: " << step.text;
  } else if (step.kind == Step::Kind::Type) {
    gui.type_text(step.typed);
  } else if (step.kind == Step::Kind::At || step.kind == Step::Kind::TypeAt || step.kind == Step::Kind::Drag) {
    std::optional<ImVec2> point;
    // The test stores the point as it checks it, and wait_for draws nothing after a test that
    // holds, so the point belongs to the frame still on show.
    ASSERT_TRUE(wait_for([&] { return (point = step.where(*this)).has_value(); })) << "not drawn: " << step.text;
    if (step.kind == Step::Kind::TypeAt) {
      type_number(gui, view(), *point, step.typed);
    } else if (step.kind == Step::Kind::Drag) {
      // Both ends of the drag are looked up in the same frame. The end gets no wait of its own, so
      // it must already be drawn when the start is found.
      const std::optional<ImVec2> end =
          step.towards ? step.towards(*this) : ImVec2{point->x + step.travel.x, point->y + step.travel.y};
      ASSERT_TRUE(end) << "not drawn: where " << step.text << " ends";
      drag_from(*point, {end->x - point->x, end->y - point->y});
    } else {
      // The modifier goes down before the click and comes up after it, so that the click is taken
      // with ctrl held and later steps are not.
      if (step.held.ctrl) gui.hold_key(SDLK_LCTRL, step.held);
      click_at(*point, step.button);
      if (step.held.ctrl) gui.release_key(SDLK_LCTRL);
    }
  } else if (step.kind == Step::Kind::Again) {
    click_at(last_click_, ImGuiMouseButton_Left);
  } else if (step.kind == Step::Kind::Key) {
    gui.press_key(step.key, step.held);
  } else if (step.kind == Step::Kind::Bar) {
    // Aims at the middle of a square button in a row with spacing between buttons. With a side of
    // 20 and a spacing of 8, button 2 is hit at x = 20 * 2.5 + 8 * 2 = 66, y = 10.
    click_at({side * (step.buttons + 0.5f) + spacing * step.buttons, side / 2.0f});
  } else if (step.kind == Step::Kind::BarEnd) {
    const float width = ImGui::GetIO().DisplaySize.x;
    // The same sum measured from the right edge: with a side of 20 and a width of 1400, button 0
    // is hit at x = 1390.
    click_at({width - side * (step.buttons + 0.5f) - spacing * step.buttons, side / 2.0f});
  } else {
    std::size_t count = 0;
    // Requiring more drawings than from_end keeps the unsigned subtraction below from wrapping.
    // With 3 drawings, from_end 0 picks index 2, the last, and from_end 2 picks index 0.
    ASSERT_TRUE(wait_for([&] { return (count = drawn(step.text)) > step.from_end; })) << "not drawn: " << step.text;
    const Rect box = *find_text(gui.draw_data(), step.text, count - 1 - step.from_end);
    const float y = box.centre().y;
    switch (step.kind) {
      case Step::Kind::Click:
        click_at(box.centre(), step.button);
        break;
      case Step::Kind::Beside:
        // Steps whole buttons along the row from the icon's middle: with a side of 20 and a
        // spacing of 8, 2 buttons is 56 px to the right, and a negative number goes left.
        click_at({box.centre().x + step.buttons * (side + spacing), y});
        break;
      case Step::Kind::After:
        // Crosses the gap between label and widget, then goes a little way in: a label ending at x
        // = 100 with a spacing of 8 gives x = 114.
        click_at({box.max.x + spacing + inside, y});
        break;
      case Step::Kind::Before:
        click_at({box.min.x - spacing - inside, y});
        break;
      case Step::Kind::TypeNumber:
        // Typing into a field goes round click_at, so it leaves last_click_ alone and a later
        // Again still returns to the click or drag before it.
        type_number(gui, view(), {box.max.x + spacing + inside, y}, step.typed);
        break;
      case Step::Kind::TypeBefore:
        type_number(gui, view(), {box.min.x - spacing - inside, y}, step.typed);
        break;
      default:
        break;
    }
  }
  // Lets the window take in the step's input, so that the next step looks at a frame that shows
  // its effect.
  frame();
}

// What a step acts on can come a few frames late on a loaded machine (a dialog opened
// once a worker has read the picked file), so a step waits for it as a user would.
bool Reach::wait_for(const std::function<bool()>& test) {
  // The test comes before the frame, so a condition that already holds costs no frame. Otherwise
  // up to 1000 rounds with 5 ms of sleep each give other threads at least five seconds, and the
  // test after the loop judges the last frame drawn.
  for (int round = 0; round < 1000; ++round) {
    if (test()) return true;
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return test();
}

void Reach::click_at(ImVec2 point, ImGuiMouseButton button) {
  last_click_ = point;
  gui.click(point, view(), button);
}

// Past the drag threshold in the first move, then on in even steps, as a hand moves.
void Reach::drag_from(ImVec2 start, ImVec2 travel) {
  // The pointer's arrival, the press, the moves and the release each get a frame of their own, so
  // the window sees them as separate events in this order.
  gui.move_pointer(start);
  frame();
  gui.set_button(ImGuiMouseButton_Left, true);
  frame();
  for (int step = 1; step <= drag_frames; ++step) {
    // The cast keeps this from being an integer division, which would give 0 until the last move.
    // A travel of 60 px goes 10, 20 and so on, and the sixth share is exactly 1, so the pointer
    // ends on the target.
    const float share = static_cast<float>(step) / drag_frames;
    gui.move_pointer({start.x + travel.x * share, start.y + travel.y * share});
    frame();
  }
  gui.set_button(ImGuiMouseButton_Left, false);
  frame();
  // A repeated click after a drag lands where the drag was released.
  last_click_ = {start.x + travel.x, start.y + travel.y};
}

void Reach::set_environment(std::string name, std::string value) {
  // Held by pointer, so growing the vector does not move or copy the objects that keep the
  // variables set.
  environment_.push_back(std::make_unique<ScopedEnvironment>(std::move(name), std::move(value)));
}

void Reach::change_model(const std::function<void(edit_song::Song&)>& change) {
  // The change works on the live model in place, so reserialize has to come after it to pick it
  // up.
  change(app.model());
  app.reserialize();
}

Where near(std::string_view lyric, ImVec2 offset) {
  return [lyric, offset](Reach& reach) -> std::optional<ImVec2> {
    const ImFont* monospace = brevik::fonts::font(brevik::fonts::TextStyle::Monospace);
    // Asking for the monospace font passes over the same text drawn in another font, such as a
    // label in a panel.
    const std::optional<Rect> box = find_text(reach.gui.draw_data(), lyric, 0, monospace);
    if (!box) return std::nullopt;
    return ImVec2{box->min.x + offset.x, box->max.y + offset.y};
  };
}

// With a lyric whose lower left corner is at (300, 200), this gives (302, 204), as y grows
// downwards.
Where under(std::string_view lyric) { return near(lyric, {2.0f, 4.0f}); }

Where right_of(std::string_view row, std::string_view text, std::size_t nth) {
  return [row, text, nth](Reach& reach) -> std::optional<ImVec2> {
    const ImDrawData& data = reach.gui.draw_data();
    // Tries the drawings of the row's text in turn and settles on the first with more than nth
    // matches to its right. Matches are not added up across drawings: with nth 1, one match beside
    // each of two drawings finds nothing.
    for (std::size_t drawing = 0; drawing < count_text(data, row); ++drawing) {
      const Rect anchor = *find_text(data, row, drawing);
      std::vector<Rect> found;
      for (std::size_t index = 0; index < count_text(data, text); ++index) {
        const Rect box = *find_text(data, text, index);
        // Only boxes that start past the anchor's right edge count. Middles at y = 100 and 107 are
        // on one line, 100 and 108 are not.
        if (box.min.x > anchor.max.x && std::abs(box.centre().y - anchor.centre().y) < same_line) found.push_back(box);
      }
      // The draw order need not run from left to right, so the matches are sorted by left edge
      // before nth is applied.
      std::ranges::sort(found, {}, [](const Rect& box) { return box.min.x; });
      if (found.size() > nth) return found[nth].centre();
    }
    return std::nullopt;
  };
}

Where first(std::string_view text) {
  return [text](Reach& reach) -> std::optional<ImVec2> {
    const std::optional<Rect> box = find_text(reach.gui.draw_data(), text);
    if (!box) return std::nullopt;
    return box->centre();
  };
}

Where last(std::string_view text) {
  return [text](Reach& reach) -> std::optional<ImVec2> {
    const std::size_t count = reach.drawn(text);
    if (count == 0) return std::nullopt;
    return find_text(reach.gui.draw_data(), text, count - 1)->centre();
  };
}

Where shifted(Where where, ImVec2 offset) {
  // An empty place is passed on as empty, so a step using it goes on waiting instead of clicking
  // at the bare offset.
  return [where = std::move(where), offset](Reach& reach) -> std::optional<ImVec2> {
    const std::optional<ImVec2> point = where(reach);
    if (!point) return std::nullopt;
    return ImVec2{point->x + offset.x, point->y + offset.y};
  };
}

Where next_after(std::string_view row, std::string_view text) {
  return [row, text](Reach& reach) -> std::optional<ImVec2> {
    const ImDrawData& data = reach.gui.draw_data();
    const std::optional<Rect> anchor = find_text(data, row);
    if (!anchor) return std::nullopt;
    // Whether `first` is read before `second`: left of it on its line, else above it.
    const auto reads_before = [](const Rect& first, const Rect& second) {
      if (std::abs(first.centre().y - second.centre().y) < same_line) return first.max.x < second.min.x;
      return first.centre().y < second.centre().y;
    };
    std::optional<Rect> next;
    for (std::size_t index = 0; index < count_text(data, text); ++index) {
      const Rect box = *find_text(data, text, index);
      // Keeps the earliest box that still comes after the anchor, whatever the draw order. For an
      // anchor at y = 100 and boxes at y = 130 with x = 200 and x = 50, the one at 50 wins. Boxes
      // left of the anchor on its own line are skipped.
      if (reads_before(*anchor, box) && (!next || reads_before(box, *next))) next = box;
    }
    if (!next) return std::nullopt;
    return next->centre();
  };
}

Where end_handle() {
  return [](Reach& reach) -> std::optional<ImVec2> {
    const std::optional<Rect> handle = reach.gui.bounds_of_colour(end_handle_colour);
    if (!handle) return std::nullopt;
    return handle->centre();
  };
}

Where lowest_handle(ImU32 colour) {
  return [colour](Reach& reach) -> std::optional<ImVec2> {
    constexpr float radius = 4.0f;
    const std::optional<Rect> drawn = reach.gui.bounds_of_colour(colour);
    if (!drawn) return std::nullopt;
    // The bounds span all that is drawn in the colour, so their lower edge is the bottom of the
    // lowest handle, and going up one radius reaches its middle: an edge at 300 gives y = 296.
    return ImVec2{drawn->centre().x, drawn->max.y - radius};
  };
}

Where scroll_bar(std::string_view text, int axis, float share) {
  return [text, axis, share](Reach& reach) -> std::optional<ImVec2> {
    const std::optional<Rect> box = find_text(reach.gui.draw_data(), text);
    if (!box) return std::nullopt;
    // The innermost window holding the text is the last of them in the frame's list.
    ImGuiWindow* holder = nullptr;
    for (ImGuiWindow* window : GImGui->Windows) {
      if (window->Active && !window->Hidden && window->Rect().Contains(box->centre())) holder = window;
    }
    // A window that has no bar on this axis in the last frame counts as not drawn, so the step
    // waits for the bar to appear.
    if (holder == nullptr || !(axis == ImGuiAxis_X ? holder->ScrollbarX : holder->ScrollbarY)) return std::nullopt;
    ImRect bar = ImGui::GetWindowScrollbarRect(holder, static_cast<ImGuiAxis>(axis));
    // The bar takes presses only a few pixels inside its frame.
    bar.Expand(-6.0f);
    const ImVec2 centre = bar.GetCenter();
    return axis == ImGuiAxis_X ? ImVec2{bar.Min.x + bar.GetWidth() * share, centre.y}
                               : ImVec2{centre.x, bar.Min.y + bar.GetHeight() * share};
  };
}

// The reference points into the live model, so fetch it afresh after an edit rather than keeping
// it.
const ostrel::song::Note& first_note(Reach& reach) { return reach.app.model().layers.at(0).notes.at(0); }

const ostrel::track::multisong::Layer& lead(Reach& reach) { return reach.app.model().layers.at(0); }

bool in_dock(Reach& reach, const panels::PanelKind& kind) {
  // Without a dock this is false and holds is not called. The status checks below treat a missing
  // status the same way.
  return reach.app.panel_dock && reach.app.panel_dock->holds(kind);
}

bool status_starts(Reach& reach, std::string_view start) {
  return reach.app.status && reach.app.status->starts_with(start);
}

bool status_says(Reach& reach, std::string_view part) {
  return reach.app.status && reach.app.status->find(part) != std::string::npos;
}

// The first list is taken by value and extended, while the second is copied, so one tail of steps
// can be shared by several routes.
std::vector<Step> then(std::vector<Step> steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// The groups are taken by value so that their routes can be moved out rather than copied.
std::vector<Route> joined(std::vector<std::vector<Route>> groups) {
  std::vector<Route> routes;
  for (std::vector<Route>& group : groups) {
    routes.insert(routes.end(), std::make_move_iterator(group.begin()), std::make_move_iterator(group.end()));
  }
  return routes;
}

}  // namespace tavrin::test::reach
