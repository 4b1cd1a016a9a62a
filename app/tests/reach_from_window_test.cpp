// Every command, panel and dialog reached from the window as a user meets them: one
// row of the table per route (the clicks and keys from a fresh editor, in headless
// frames of the whole window with real input) and what the route must lead to: a
// window drawn, a panel's body drawn, an edit published, a file dialog asked for.
// And every key the window handles is listed in the Controls window.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/top_bar/draw.hpp"
#include "brevik/window.hpp"
#include "ostrel/system.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/toolbar/toolbar.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/program_fonts.hpp"

namespace tavrin::test {
namespace {

constexpr std::string_view reach_song =
    "# Songs\n\n## tune\n@tempo 120\n@marker 4 verse\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1\nbeep 1 2 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Tunings\n\n## fine\nequal 53\n";

// A document of the format before the sections were named as they are now.
constexpr std::string_view older_song = "# Meta\ndescription An old song\n\n# Songs\n\n## old\n@tempo 100\n";

class Reach;

// One thing the user does: a click on the last drawing of a text (a menu's row is
// drawn over what lies under the menu), a click on a button of the top bar's row
// (its menus are icons: 0 File, 1 View, 2 Settings; counted from its right end, 0 is
// the close button), a frame with no input, a click on the icon a number of
// buttons beside a drawn icon, a click just inside the widget after (or before) a
// label, a key, or a number typed into the field after a label.
struct Step {
  enum class Kind { Click, Wait, Bar, BarEnd, Beside, After, Before, Key, TypeNumber };
  Kind kind = Kind::Click;
  std::string_view text;
  float buttons = 0.0f;
  SDL_Keycode key = SDLK_UNKNOWN;
  uikit::Modifiers held;
  std::string_view typed;
  std::size_t from_end = 0;  // which drawing of the text, counted back from the last
};

Step step_of(Step::Kind kind, std::string_view text = {}, float buttons = 0.0f) {
  Step step;
  step.kind = kind;
  step.text = text;
  step.buttons = buttons;
  return step;
}

Step click(std::string_view text, std::size_t from_end = 0) {
  Step step = step_of(Step::Kind::Click, text);
  step.from_end = from_end;
  return step;
}
// A frame with no input: a window that sizes itself to its content is drawn from its
// second frame on.
Step wait() { return step_of(Step::Kind::Wait); }
Step bar(int button) { return step_of(Step::Kind::Bar, {}, static_cast<float>(button)); }
Step bar_end(int button) { return step_of(Step::Kind::BarEnd, {}, static_cast<float>(button)); }
Step beside(std::string_view icon, float buttons) { return step_of(Step::Kind::Beside, icon, buttons); }
Step after(std::string_view label) { return step_of(Step::Kind::After, label); }
Step before(std::string_view label) { return step_of(Step::Kind::Before, label); }
Step key(SDL_Keycode pressed, uikit::Modifiers held = {}) {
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

// What a route leads to, checked after its last step.
struct Leads {
  enum class Kind { Shown, Window, FileDialog, Edit, Holds };
  Kind kind = Kind::Shown;
  std::string_view text;  // the text newly drawn, the window's title, an argument of the dialog
  std::function<bool(Reach&)> test = nullptr;
};

Leads leads_of(Leads::Kind kind, std::string_view text, std::function<bool(Reach&)> test = nullptr) {
  Leads leads;
  leads.kind = kind;
  leads.text = text;
  leads.test = std::move(test);
  return leads;
}

Leads shown(std::string_view text) { return leads_of(Leads::Kind::Shown, text); }
Leads window(std::string_view title) { return leads_of(Leads::Kind::Window, title); }
Leads file_dialog(std::string_view argument) { return leads_of(Leads::Kind::FileDialog, argument); }
Leads edit() { return leads_of(Leads::Kind::Edit, "an edit of the document"); }
Leads holds(std::string_view what, std::function<bool(Reach&)> test) {
  return leads_of(Leads::Kind::Holds, what, std::move(test));
}

struct Route {
  std::string where;
  std::vector<Step> steps;
  Leads leads;
  std::function<void(Reach&)> before = nullptr;  // the state the route starts from
};

class Reach : public EditorTest {
 public:
  using EditorTest::app;
  using EditorTest::edit;
  using EditorTest::fake_zenity;
  using EditorTest::frame;
  using EditorTest::gui;
  using EditorTest::scratch;

  std::size_t drawn(std::string_view text) { return count_text(gui.draw_data(), text); }

  // A window of the title (its id may follow "###") drawn in the last frame.
  bool window_drawn(std::string_view title) {
    for (const ImGuiWindow* window : GImGui->Windows) {
      const std::string_view name = window->Name;
      const bool named = name == title || (name.starts_with(title) && name.substr(title.size()).starts_with("###"));
      if (named && window->Active && !window->Hidden) return true;
    }
    return false;
  }

  // The arguments the fake file dialog was run with, one a line; empty when it never ran.
  std::string dialog_arguments() {
    std::ifstream file(scratch / "zenity.args");
    return {std::istreambuf_iterator<char>(file), {}};
  }

  test::HeadlessGui::View view() {
    return [this] { ui::window_ui(app, gui.widgets(), window_); };
  }

  void do_step(const Step& step) {
    const float side = ImGui::GetFrameHeight();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // How far into the widget next to a label a click lands.
    constexpr float inside = 6.0f;
    if (step.kind == Step::Kind::Wait) {
      // the frame below
    } else if (step.kind == Step::Kind::Key) {
      gui.press_key(step.key, step.held);
    } else if (step.kind == Step::Kind::Bar) {
      gui.click({side * (step.buttons + 0.5f) + spacing * step.buttons, side / 2.0f}, view());
    } else if (step.kind == Step::Kind::BarEnd) {
      const float width = ImGui::GetIO().DisplaySize.x;
      gui.click({width - side * (step.buttons + 0.5f) - spacing * step.buttons, side / 2.0f}, view());
    } else {
      const std::size_t count = drawn(step.text);
      ASSERT_GT(count, step.from_end) << "not drawn: " << step.text;
      const Rect box = *find_text(gui.draw_data(), step.text, count - 1 - step.from_end);
      const float y = box.centre().y;
      switch (step.kind) {
        case Step::Kind::Click: gui.click(box.centre(), view()); break;
        case Step::Kind::Beside: gui.click({box.centre().x + step.buttons * (side + spacing), y}, view()); break;
        case Step::Kind::After: gui.click({box.max.x + spacing + inside, y}, view()); break;
        case Step::Kind::Before: gui.click({box.min.x - spacing - inside, y}, view()); break;
        case Step::Kind::TypeNumber: type_number(gui, view(), {box.max.x + spacing + inside, y}, step.typed); break;
        default: break;
      }
    }
    frame();
  }

  WindowFrame window_;
};

bool in_dock(Reach& reach, const panels::PanelKind& kind) {
  return reach.app.panel_dock && reach.app.panel_dock->holds(kind);
}

bool status_starts(Reach& reach, std::string_view start) {
  return reach.app.status && reach.app.status->starts_with(start);
}

bool saved_on_disk(Reach& reach) {
  std::ifstream file(reach.scratch / "tune.track");
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  return text.find("@tempo 130") != std::string::npos;
}

// The route to a panel through the View menu: its row hides it, the row again brings
// it back, active in a tab bar, and its body draws the marker text.
Route panel_route(std::string_view title, panels::PanelKind kind, std::string_view marker) {
  return {"View menu: " + std::string(title),
          {bar(1), click(title), bar(1), click(title)},
          holds(marker, [kind, marker](Reach& reach) { return in_dock(reach, kind) && reach.drawn(marker) > 0; })};
}

std::vector<Route> routes() {
  using panels::LibraryTab;
  using panels::PanelKind;
  std::vector<Route> table = {
      // The top bar's File menu, row by row.
      {"File: Open...", {bar(0), click("Open...")}, file_dialog("--file-filter=Track")},
      {"File: Save", {bar(0), click("Save", 1)}, holds("the file saved", saved_on_disk),
       [](Reach& reach) { reach.edit(130.0f); }},
      {"File: Save as...", {bar(0), click("Save as...")}, file_dialog("--save")},
      {"File: Reload", {bar(0), click("Reload")},
       holds("the file read again", [](Reach& reach) { return status_starts(reach, "Reloaded"); })},
      {"File: New document", {bar(0), click("New document")},
       holds("a second document", [](Reach& reach) { return reach.app.documents.size() == 2; })},
      {"File: New song in this document", {bar(0), click("New song in this document")},
       holds("a second song", [](Reach& reach) { return reach.app.model().song_order.size() == 2; })},
      {"File: Close document", {bar(0), click("Close document")},
       holds("the document closed", [](Reach& reach) { return reach.app.document_title(reach.app.active_document) != "tune.track"; })},
      {"File: Open link\u2026", {bar(0), click("Open link\u2026")}, window("Open link")},
      {"File: Import sounds\u2026", {bar(0), click("Import sounds\u2026")}, file_dialog("--file-filter=Track")},
      {"link dialog: Cancel", {bar(0), click("Open link\u2026"), wait(), click("Cancel")},
       holds("the dialog closed", [](Reach& reach) { return !reach.window_drawn("Open link"); })},
      {"File: Import link\u2026", {bar(0), click("Import link\u2026")}, window("Import link")},
      {"File: Import MIDI\u2026", {bar(0), click("Import MIDI\u2026")}, file_dialog("MIDI")},
      {"File: Export audio\u2026", {bar(0), click("Export audio\u2026")}, file_dialog("tune.wav")},
      {"File: Export stems\u2026", {bar(0), click("Export stems\u2026")}, file_dialog("--directory")},
      {"File: Export sounds pack\u2026", {bar(0), click("Export sounds pack\u2026")}, file_dialog("sounds.track")},
      {"File: Export tunings pack\u2026", {bar(0), click("Export tunings pack\u2026")}, file_dialog("tunings.track")},
      {"File: a recent file", {bar(0), click("other.track")},
       holds("the file open again", [](Reach& reach) { return reach.app.documents.size() == 2; }),
       [](Reach& reach) {
         io::load_path(reach.app, reach.scratch.write("other.track", std::string(small_song)));
         reach.app.close_document(reach.app.active_document);
       }},
      // The Settings menu.
      {"Settings: Light", {bar(2), click("Light")}, holds("the light theme", [](Reach&) { return brevik::accent::is_light(); })},
      {"Settings: Top bar", {bar(2), click("Top bar")},
       holds("the bar hidden", [](Reach& reach) { return reach.drawn("?") == 0; })},
      {"Settings: Vividness", {bar(2)}, shown("Vividness")},
      // The bar's tools and buttons.
      {"bar: ? opens the Controls window", {click("?")}, window("Controls")},
      // The tools, left to right: save, undo, redo, open, then the Controls window's "?".
      {"bar: Undo tool", {beside("?", -3.0f)}, holds("the edit undone", [](Reach& reach) { return reach.app.model().bpm == 120.0f; }),
       [](Reach& reach) {
         reach.frame();
         reach.edit(130.0f);
       }},
      {"bar: Redo tool", {beside("?", -2.0f)}, holds("the edit redone", [](Reach& reach) { return reach.app.model().bpm == 130.0f; }),
       [](Reach& reach) {
         reach.edit(130.0f);
         reach.frame();
         reach.app.undo();
       }},
      {"bar: Save tool", {beside("?", -4.0f)}, holds("the file saved", saved_on_disk),
       [](Reach& reach) { reach.edit(130.0f); }},
      {"bar: Open tool", {beside("?", -1.0f)}, file_dialog("--file-filter=Track")},
      {"bar: close button", {bar_end(0)},
       holds("the window closes", [](Reach& reach) { return brevik::window::commands(reach.gui.widgets()).close; })},
      {"bar: close button with unsaved work", {bar_end(0)}, window("Unsaved changes"),
       [](Reach& reach) { reach.edit(130.0f); }},
      {"keys: Alt+H", {key(SDLK_h, {.alt = true})}, window("Controls")},
      {"keys: Ctrl+Shift+O on unsaved work", {key(SDLK_o, {.ctrl = true, .shift = true})}, window("Unsaved changes"),
       [](Reach& reach) { reach.edit(130.0f); }},
      // The transport strip and its menus.
      {"strip: Play", {click("Play")}, holds("playing", [](Reach& reach) { return reach.app.play_started.has_value(); })},
      {"strip: Stop", {click("Play"), click("Stop")}, holds("stopped", [](Reach& reach) { return !reach.app.play_started; })},
      {"strip: Loop", {click("Loop")}, holds("looping", [](Reach& reach) { return reach.app.loop_playback; })},
      {"strip: Rec", {click("Rec")}, holds("recording the keys", [](Reach& reach) { return reach.app.recording; })},
      {"strip: octave up", {after("Oct+0")}, holds("an octave up", [](Reach& reach) { return reach.app.piano_octave == 1; })},
      {"strip: octave down", {before("Oct+0")}, holds("an octave down", [](Reach& reach) { return reach.app.piano_octave == -1; })},
      {"strip: Mic", {click("Mic")}, holds("a word on the microphone", [](Reach& reach) { return reach.app.status.has_value(); })},
      {"strip: Hum", {click("Hum")}, holds("a word on humming", [](Reach& reach) { return reach.app.status.has_value() || reach.app.hum; })},
      {"strip: humming settings", {click("\u2699")}, shown("Back to defaults")},
      {"strip: Quantize", {click("Quantize")}, edit(), [](Reach& reach) {
         reach.app.model().layers[0].notes[1].start = 2.1f;
         reach.app.reserialize();
         reach.frame();
         reach.app.sheet_selection = {{0, 1}};
         reach.app.mirror_sheet_selection();
       }},
      {"strip: vol lane", {click("vol lane")}, holds("the volume lane", [](Reach& reach) { return reach.app.volume_lane; })},
      {"strip: layer rows", {click("layer rows")}, holds("layer rows", [](Reach& reach) { return reach.app.layer_rows; })},
      {"strip: Snap", {click("1/4"), click("1/8")}, holds("snap 1/8", [](Reach& reach) { return reach.app.snap == 0.125f; })},
      {"strip: Edit, a marker", {click("Edit"), click("+ Marker at")}, edit()},
      {"strip: Edit, insert beats", {click("Edit"), click("Insert 0.25 beats at 0")}, edit()},
      {"strip: Edit, remove the region", {click("Edit"), click("Remove the region")}, edit(),
       [](Reach& reach) { reach.app.loop_region = {{1.0f, 2.0f}}; }},
      {"strip: Edit, scale the region", {click("Edit"), click("\u00D72")}, edit(),
       [](Reach& reach) { reach.app.loop_region = {{0.0f, 2.0f}}; }},
      {"strip: Quick import", {click("Quick import")}, shown("Set up import folders\u2026")},
      // The song toolbar.
      {"song toolbar: Tempo", {type_after("Tempo", "90")},
       holds("tempo 90", [](Reach& reach) { return reach.app.model().bpm == 90.0f; })},
      {"song toolbar: Length", {after("Length")},
       holds("a length set", [](Reach& reach) { return reach.app.model().length.has_value(); })},
      // Each panel's own controls, from its tab.
      {"Layers: + Layer", {click("Layers"), click("+ Layer")}, edit()},
      {"Motifs: + Motif", {click("Motifs"), click("+ Motif")}, edit()},
      {"Sounds: + Sound", {click("Sounds"), click("+ Sound")}, edit()},
      {"Tunings: + Tuning", {click("Tunings"), click("+ Tuning")}, edit()},
      {"Tunings: apply to the layer", {click("Tunings"), click("\u00BB")}, window("Change tuning")},
      {"Scales: + Scale", {click("Scales"), click("+ Scale")}, edit()},
      {"Waves: + Wave", {click("Waves"), click("+ Wave")}, edit()},
      {"Subs: + at playhead", {click("Subs"), click("+ at playhead")}, edit()},
      {"Imports: + Add import", {click("Imports"), click("+ Add import")}, file_dialog("--file-filter=Track")},
      {"Browse: + Add folder", {click("Browse"), click("+ Add folder")}, file_dialog("--directory")},
      {"Jumps: + Jump", {click("Jumps"), click("+ Jump")}, edit()},
      {"Jumps: Graph", {click("Jumps"), click("Graph")}, window("Song graph")},
      {"Live: + Param", {click("Live"), click("+ Param")}, edit()},
      {"Live: + Snapshot", {click("Live"), click("+ Param"), click("+ Snapshot")},
       holds("a snapshot", [](Reach& reach) { return !reach.app.model().snapshots.empty(); })},
      {"Mixer: + Group", {click("Mixer"), click("+ Group")},
       holds("a group of layers", [](Reach& reach) { return reach.app.settings.groups.size() == 1; })},
      // Dialogs reached by opening a file.
      {"File: Open... an older document", {bar(0), click("Open...")}, window("Older file format"), [](Reach& reach) {
         reach.fake_zenity(reach.scratch.write("old.song", std::string(older_song)).string());
       }},
  };
  const std::vector<Route> panels = {
      panel_route("Sheet", PanelKind{PanelKind::Sheet{}}, "verse"),
      panel_route("Source", PanelKind{PanelKind::Source{}}, "@tempo120"),
      panel_route("Sounds", PanelKind{PanelKind::Library{LibraryTab::Sounds}}, "+ Sound"),
      panel_route("Layers", PanelKind{PanelKind::Library{LibraryTab::Layers}}, "+ Layer"),
      panel_route("Motifs", PanelKind{PanelKind::Library{LibraryTab::Motifs}}, "+ Motif"),
      panel_route("Subs", PanelKind{PanelKind::Library{LibraryTab::Subs}}, "+ at playhead"),
      panel_route("Tunings", PanelKind{PanelKind::Library{LibraryTab::Tunings}}, "+ Tuning"),
      panel_route("Scales", PanelKind{PanelKind::Library{LibraryTab::Scales}}, "+ Scale"),
      panel_route("Waves", PanelKind{PanelKind::Library{LibraryTab::Waves}}, "+ Wave"),
      panel_route("Imports", PanelKind{PanelKind::Library{LibraryTab::Imports}}, "+ Add import"),
      panel_route("Browse", PanelKind{PanelKind::Browse{}}, "+ Add folder"),
      panel_route("Mixer", PanelKind{PanelKind::Mixer{}}, "+ Group"),
      panel_route("Live", PanelKind{PanelKind::Live{}}, "+ Param"),
      panel_route("Inspector", PanelKind{PanelKind::Inspector{}}, "Click a note, layer, or sound to edit."),
      panel_route("Info", PanelKind{PanelKind::Info{}}, "Author"),
      panel_route("Jumps", PanelKind{PanelKind::Jumps{}}, "+ Jump"),
  };
  table.insert(table.end(), panels.begin(), panels.end());
  return table;
}

class ReachRoute : public Reach, public ::testing::WithParamInterface<Route> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(load_program_fonts());
    fake_zenity("", 1);
    // A sound system pulled by the test stands in for the missing sound card.
    app.audio = ostrel::system::SoundSystem::pulled_by_hand();
    io::load_path(app, scratch.write("tune.track", std::string(reach_song)));
  }
};

TEST_P(ReachRoute, LeadsWhereItShould) {
  const Route& route = GetParam();
  if (route.before) route.before(*this);
  frame();
  frame();
  const std::string text_before = app.source_text();
  const std::size_t shown_before = drawn(route.leads.text);
  for (const Step& step : route.steps) {
    do_step(step);
    if (HasFatalFailure()) return;
  }
  frame();
  const Leads& leads = route.leads;
  // A file the dialog picks is opened once it answers; a question waits a moment
  // before it shows.
  if (leads.kind != Leads::Kind::FileDialog && app.file_dialog) answer_dialog();
  if (leads.kind == Leads::Kind::Window) arm_question();
  switch (leads.kind) {
    case Leads::Kind::Shown: EXPECT_GT(drawn(leads.text), shown_before) << leads.text; break;
    case Leads::Kind::Window: EXPECT_TRUE(window_drawn(leads.text)) << "no window " << leads.text; break;
    case Leads::Kind::FileDialog:
      // The fake dialog may have answered already; the arguments it kept show it ran.
      if (app.file_dialog) answer_dialog();
      EXPECT_NE(dialog_arguments().find(leads.text), std::string::npos) << dialog_arguments();
      break;
    case Leads::Kind::Edit: EXPECT_NE(app.source_text(), text_before) << "nothing published"; break;
    case Leads::Kind::Holds: EXPECT_TRUE(leads.test(*this)) << leads.text; break;
  }
}

std::string route_name(const ::testing::TestParamInfo<Route>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char c : info.param.where) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Window, ReachRoute, ::testing::ValuesIn(routes()), route_name);

// Every key and chord the window handles, with the part of the program that handles
// it; each is named in the keys of a row of the Controls window.
TEST_F(Reach, EveryKeyTheWindowHandlesHasARowInTheControlsWindow) {
  struct Handled {
    std::string_view by;
    std::string_view keys;
  };
  const std::vector<Handled> handled = {
      {"top bar", "Ctrl+O"},          {"top bar", "Ctrl+S"},           {"top bar", "Ctrl+Shift+S"},
      {"top bar", "Ctrl+Z"},          {"top bar", "Ctrl+Y"},           {"top bar", "Alt+H"},
      {"top bar", "Ctrl+Shift+B"},    {"file chords", "Ctrl+Shift+O"}, {"file chords", "Ctrl+Q"},
      {"file chords", "Ctrl+Shift+Q"}, {"file chords", "Ctrl+T"},      {"file chords", "Ctrl+W"},
      {"shortcuts", "Esc"},           {"shortcuts", "Delete"},         {"shortcuts", "Backspace"},
      {"shortcuts", "Home"},          {"shortcuts", "End"},            {"shortcuts", "Shift+End"},
      {"shortcuts", "\u2B05"},        {"shortcuts", "Shift+\u27A1"},   {"shortcuts", "Ctrl+A"},
      {"shortcuts", "Ctrl+Shift+A"},  {"shortcuts", "Ctrl+arrows"},    {"shortcuts", "Ctrl+Shift+arrows"},
      {"shortcuts", "Ctrl+L"},        {"shortcuts", "Ctrl+I"},         {"shortcuts", "Ctrl+M"},
      {"shortcuts", "Ctrl+R"},        {"shortcuts", "\u2B06"},         {"shortcuts", "PageUp"},
      {"shortcuts", "PageDown"},      {"shortcuts", "Ctrl+PageUp"},    {"shortcuts", "Ctrl+Shift+PageDown"},
      {"shortcuts", "Space"},         {"shortcuts", "Shift+Space"},    {"shortcuts", "Ctrl+Space"},
      {"shortcuts", "Enter"},         {"shortcuts", "Tab"},            {"shortcuts", "Ctrl+C"},
      {"shortcuts", "Ctrl+V"},        {"shortcuts", "Ctrl+D"},         {"shortcuts", "Ctrl+Shift+Z"},
      {"sheet", "Ctrl +/\u2212"},     {"sheet", "Ctrl+0"},             {"piano keys", "Letter and number rows"},
  };
  const auto sections = brevik::top_bar::sections(ui::toolbar::bar_model(app, false));
  for (const Handled& key : handled) {
    bool listed = false;
    for (const auto& section : sections) {
      for (const auto& row : section.rows) listed |= row.keys.find(key.keys) != std::string::npos;
    }
    EXPECT_TRUE(listed) << key.keys << ", handled by the " << key.by;
  }
}

}  // namespace
}  // namespace tavrin::test
