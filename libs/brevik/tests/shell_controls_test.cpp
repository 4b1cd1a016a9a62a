/*
 * Runs the controls in a headless GUI with scripted pointer, button and key input, then checks
 * what they return and which text and vertices they draw. Most tests put their controls in a
 * lambda that is drawn again for each frame, and captured locals carry the results out to the
 * assertions. Input is set before a frame and takes effect in it. Text found in the draw data of
 * one frame gives the click position for the next, so a frame has to be drawn before anything is
 * looked up. The popup placement test is plain arithmetic and needs no GUI.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brevik/accent/apply.hpp"
#include "brevik/accent/colour.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/controls/combo.hpp"
#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/controls/drag_drop.hpp"
#include "brevik/controls/floating.hpp"
#include "brevik/controls/popup_place.hpp"
#include "brevik/controls/scroll.hpp"
#include "brevik/controls/section.hpp"
#include "brevik/controls/wrap.hpp"
#include "brevik/text.hpp"
#include "brevik/panel.hpp"
#include "brevik/widgets.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"
#include "tavrin_test/program_fonts.hpp"

namespace brevik::controls {
namespace {

namespace test = tavrin::test;

class ShellControls : public ::testing::Test {
 protected:
  // The body drawn in a full-window frame, from the window's top left corner.
  std::function<void()> view(const std::function<void()>& body) {
    // The body is copied into the returned function, so a temporary lambda may be passed in. What
    // that lambda captured by reference must still outlive the last frame drawn with it.
    return [body] {
      fill_window("controls", [&](const Rect&) {
        // Tests rely on this fixed corner: a click at (60, 30) hits the first control because that
        // control starts at (20, 20).
        ImGui::SetCursorScreenPos({20.0f, 20.0f});
        body();
      });
    };
  }

  // Runs one frame with the button down and leaves it down, so that a test can move the pointer or
  // let frames pass before it calls release.
  void press(ImVec2 at, const std::function<void()>& frame) {
    gui.move_pointer(at);
    gui.set_button(ImGuiMouseButton_Left, true);
    gui.frame(frame);
  }

  // Lets go wherever the pointer was last moved to, which is how the drag and drop tests choose
  // the place of the drop.
  void release(const std::function<void()>& frame) {
    gui.set_button(ImGuiMouseButton_Left, false);
    gui.frame(frame);
  }

  // GoogleTest builds a new fixture for each test, so windows, open lists and scroll offsets do
  // not carry over between tests. Cases looped over inside one test do share it.
  test::HeadlessGui gui;
};

TEST_F(ShellControls, TheResponseTellsClicksDoubleClicksAndDrags) {
  // Gains one response per drawn frame, so a count of 1 below also proves that the flag was set
  // for a single frame and not held.
  std::vector<widgets::Response> seen;
  const auto frame = view([&] {
    seen.push_back(widgets::interact({{20.0f, 20.0f}, {220.0f, 60.0f}}, uikit::WidgetId::of("item").value));
  });
  // Takes a pointer to a bool member of Response and adds it up over the recorded frames, true
  // counting as 1.
  const auto count = [&](bool widgets::Response::*flag) {
    int n = 0;
    for (const widgets::Response& response : seen) n += response.*flag;
    return n;
  };
  gui.click({50.0f, 30.0f}, frame, ImGuiMouseButton_Right);
  EXPECT_EQ(count(&widgets::Response::secondary_clicked), 1);
  EXPECT_EQ(count(&widgets::Response::clicked), 0);

  seen.clear();
  gui.click({50.0f, 30.0f}, frame);
  // This press follows the first click at the same spot with no idle frame added between, so the
  // pair makes two clicks, the second of them also a double click.
  press({50.0f, 30.0f}, frame);
  release(frame);
  EXPECT_EQ(count(&widgets::Response::clicked), 2);
  EXPECT_EQ(count(&widgets::Response::double_clicked), 1);

  seen.clear();
  gui.frame(frame);
  gui.frame(frame);
  press({100.0f, 40.0f}, frame);
  // 3 units from the press at x = 100 is still within the threshold. The later move to x = 130
  // crosses it, and the one to x = 160 must continue the same drag without starting another.
  gui.move_pointer({103.0f, 40.0f});
  gui.frame(frame);
  EXPECT_EQ(count(&widgets::Response::drag_started), 0) << "within the drag threshold";
  gui.move_pointer({130.0f, 45.0f});
  gui.frame(frame);
  gui.move_pointer({160.0f, 45.0f});
  gui.frame(frame);
  EXPECT_EQ(count(&widgets::Response::drag_started), 1);
  EXPECT_TRUE(seen.back().dragged);
  // The origin stays at the press, (100, 40), although the pointer is at (160, 45) by now.
  EXPECT_EQ(seen.back().press_origin.x, 100.0f);
  EXPECT_EQ(seen.back().press_origin.y, 40.0f);
  release(frame);
  EXPECT_EQ(count(&widgets::Response::drag_stopped), 1);
  EXPECT_TRUE(seen.back().drag_stopped);
  EXPECT_EQ(count(&widgets::Response::clicked), 0) << "a drag is no click";

  seen.clear();
  gui.move_pointer({50.0f, 30.0f});
  gui.set_button(ImGuiMouseButton_Right, true);
  gui.frame(frame);
  // The pointer ends 40 units from the press but still inside the item, which spans x from 20 to
  // 220. The movement alone must cancel the secondary click.
  gui.move_pointer({90.0f, 30.0f});
  gui.frame(frame);
  gui.set_button(ImGuiMouseButton_Right, false);
  gui.frame(frame);
  EXPECT_EQ(count(&widgets::Response::secondary_clicked), 0) << "moved past the threshold";
}

// A finger held still for 0.6 s (36 frames of a 60th of a second): one secondary
// click on the frame the hold passes half a second, and its lift clicks nothing.
TEST_F(ShellControls, ALongTouchIsOneSecondaryClickAndItsLiftNoClick) {
  // One way of holding the pointer down, with the number of frames that should report a secondary
  // click and a plain click over the whole press and release.
  struct Case {
    const char* name;
    bool touch;
    float moved;
    int secondary;
    int clicked;
  };
  const Case cases[] = {
      {"a still touch", true, 0.0f, 1, 0},
      {"a touch that moved past the threshold", true, 20.0f, 0, 0},
      {"a mouse held as long", false, 0.0f, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<widgets::Response> seen;
    float press_x = 0.0f;
    const auto frame = view([&] {
      seen.push_back(widgets::interact({{20.0f, 20.0f}, {220.0f, 60.0f}}, uikit::WidgetId::of("item").value));
      // The position is read in the frame that reports the click, and should be where the finger
      // went down, x = 50.
      if (seen.back().secondary_clicked) press_x = widgets::secondary_press_position().x;
    });
    // The GUI is shared by the cases, so the pointer kind is set again for each one. Otherwise the
    // mouse case would still count as touch.
    gui.widgets().input().set_pointer_touch(c.touch);
    gui.frame(frame);
    press({50.0f, 30.0f}, frame);
    // Moving by 20 brings the pointer to x = 70, well inside the item, so that case loses both
    // clicks through movement and not by leaving the item.
    gui.move_pointer({50.0f + c.moved, 30.0f});
    for (int held = 0; held < 36; ++held) gui.frame(frame);
    release(frame);
    int secondary = 0;
    int clicked = 0;
    for (const widgets::Response& response : seen) {
      secondary += response.secondary_clicked;
      clicked += response.clicked;
    }
    EXPECT_EQ(secondary, c.secondary) << c.name;
    EXPECT_EQ(clicked, c.clicked) << c.name;
    if (c.secondary > 0) {
      EXPECT_EQ(press_x, 50.0f) << c.name;
    }
  }
}

TEST_F(ShellControls, AComboOpensListsAndReportsThePick) {
  const std::vector<std::string> entries{"(none)", "danger", "calm"};
  std::optional<std::size_t> picked;
  const auto frame = view([&] {
    // The closed box shows the text it is given, "(bpm)", and not the selected entry "danger".
    // Finding "danger" in the draw data would therefore mean that the list is open.
    if (auto chosen = combo(uikit::WidgetId::of("tempo-param").with(3), "(bpm)", entries, {.width = 150.0f, .selected = 1})) {
      // Stored only when the combo returns a value, so later frames without a pick do not wipe the
      // result.
      picked = chosen;
    }
  });
  gui.frame(frame);
  EXPECT_TRUE(test::find_text(gui.draw_data(), "(bpm)"));
  EXPECT_FALSE(test::find_text(gui.draw_data(), "danger")) << "closed";
  gui.click({60.0f, 30.0f}, frame);
  // Draws the list once more after the opening click, so that its entries can be found in the draw
  // data.
  gui.frame(frame);
  const std::optional<test::Rect> calm = test::find_text(gui.draw_data(), "calm");
  ASSERT_TRUE(calm);
  EXPECT_GT(calm->min.y, 30.0f) << "the list opens under the box";
  gui.click(calm->centre(), frame);
  // The pick is reported as an index into the entries, and "calm" is at index 2.
  EXPECT_EQ(picked, 2u);
  gui.frame(frame);
  EXPECT_FALSE(test::find_text(gui.draw_data(), "calm")) << "a pick closes the list";
}

// A combo at the window's bottom opens its list upward, every entry inside the
// window and reachable by a click.
TEST_F(ShellControls, AComboAtTheBottomOpensItsListInsideTheWindow) {
  const std::vector<std::string> entries{"\u2014", "Group 1", "Group 2"};
  const float bottom = 800.0f;
  std::optional<std::size_t> picked;
  const auto frame = [&] {
    fill_window("controls", [&](const Rect&) {
      // Leaves 2 units between the box and the window's bottom: its lower edge is at 798, and the
      // click at y = 790 lands on it. There is no room for a list below.
      ImGui::SetCursorScreenPos({20.0f, bottom - ImGui::GetFrameHeight() - 2.0f});
      if (auto chosen = combo(uikit::WidgetId::of("layer-group").with(0), "\u2014", entries, {.width = 70.0f})) picked = chosen;
    });
  };
  gui.frame(frame);
  gui.click({40.0f, bottom - 10.0f}, frame);
  gui.frame(frame);
  const std::optional<test::Rect> last = test::find_text(gui.draw_data(), "Group 2");
  ASSERT_TRUE(last) << "the list is open and shows its last entry";
  EXPECT_LT(last->max.y, bottom);
  gui.click(last->centre(), frame);
  EXPECT_EQ(picked, 2u);
}

// The arrow keys step through an open list from the chosen entry, within its ends,
// and Enter picks the entry reached.
TEST_F(ShellControls, AnOpenCombosEntriesAreReachedByTheArrowKeys) {
  const std::vector<std::string> entries{"\u2014", "Group 1", "Group 2"};
  struct Case {
    std::vector<SDL_Keycode> keys;
    std::size_t picked;
  };
  // All cases start at entry 0. Three steps down stop at entry 2 instead of wrapping round, and
  // two down and one up end at 1, where the keypad's Enter works as well. A step up stays at 0,
  // and Enter still reports that entry although it was already selected.
  const Case cases[] = {
      {{SDLK_DOWN, SDLK_RETURN}, 1u},
      {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 2u},
      {{SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_KP_ENTER}, 1u},
      {{SDLK_UP, SDLK_RETURN}, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    std::optional<std::size_t> picked;
    const auto frame = view([&] {
      // The selection passed in stays 0 whatever was picked, so an earlier case cannot shift the
      // start of the next.
      if (auto chosen = combo(uikit::WidgetId::of("layer-group").with(1), "\u2014", entries, {.width = 70.0f, .selected = 0}))
        picked = chosen;
    });
    gui.frame(frame);
    // The box is located while the list is closed, because the first entry has the same text and
    // would be a second match once the list is open.
    const std::optional<test::Rect> box = test::find_text(gui.draw_data(), "\u2014");
    ASSERT_TRUE(box);
    gui.click(box->centre(), frame);
    gui.frame(frame);
    ASSERT_TRUE(test::find_text(gui.draw_data(), "Group 2")) << "the list is open";
    // Each key gets a frame of its own, so the steps are handled one after another and in order.
    for (const SDL_Keycode key : c.keys) {
      gui.press_key(key);
      gui.frame(frame);
    }
    EXPECT_EQ(picked, c.picked);
    gui.frame(frame);
    EXPECT_FALSE(test::find_text(gui.draw_data(), "Group 2")) << "a pick closes the list";
  }
}

// Checks the placement against a screen of 1000 by 800. The returned height limit is the room on
// the chosen side of the anchor, not the wanted height.
TEST(PopupPlace, OpensWhereItFits) {
  const Rect screen{{0.0f, 0.0f}, {1000.0f, 800.0f}};
  struct Case {
    const char* name;
    Rect anchor;
    ImVec2 wanted;
    ImVec2 position;
    float max_height;
  };
  // In the first case 800 - 120 leaves 680 below, enough for 200. In the second only 10 is left
  // below, so the popup ends at the anchor's top: 770 - 200 = 570. In the third neither 280 below
  // nor 500 above holds 2000, so the larger room is used from y = 0. In the last, 950 + 200 passes
  // the right edge, so x moves back to 1000 - 200 = 800.
  const Case cases[] = {
      {"below when it fits", {{10, 100}, {80, 120}}, {100, 200}, {10, 120}, 680},
      {"above near the bottom", {{10, 770}, {80, 790}}, {100, 200}, {10, 570}, 770},
      {"cut to the larger room", {{10, 500}, {80, 520}}, {100, 2000}, {10, 0}, 500},
      {"left of the right edge", {{950, 100}, {990, 120}}, {200, 50}, {800, 120}, 680},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PopupPlace place = popup_place(c.anchor, c.wanted, screen);
    EXPECT_FLOAT_EQ(place.position.x, c.position.x);
    EXPECT_FLOAT_EQ(place.position.y, c.position.y);
    EXPECT_FLOAT_EQ(place.max_height, c.max_height);
  }
}

TEST_F(ShellControls, ASectionRemembersWhetherItIsOpen) {
  bool open = false;
  int bodies = 0;
  const auto frame = view([&] {
    // The same false is passed in every frame, so it can only be the starting state. Once clicked,
    // the section has to keep its own.
    open = section(uikit::WidgetId::of("effects"), "Effects", false);
    if (open) ++bodies;
  });
  gui.frame(frame);
  EXPECT_FALSE(open);
  gui.click({60.0f, 30.0f}, frame);
  gui.frame(frame);
  EXPECT_TRUE(open);
  EXPECT_GT(bodies, 0);
  gui.click({60.0f, 30.0f}, frame);
  EXPECT_FALSE(open);
}

// A section's title is drawn in the colour that reads on its header's fill: in the
// light look the resting fill is the area's dark accent, on which the look's dark
// text would not read.
TEST_F(ShellControls, ASectionTitleReadsOnItsHeaderInBothLooks) {
  accent::dress(1.0f);
  for (const accent::Base look : {accent::Base::Dark, accent::Base::Light}) {
    accent::set_base(look);
    ImU32 title = 0;
    ImU32 fill = 0;
    gui.frame([&] {
      fill_window("controls", [&](const Rect& area) {
        // The dressing must stay alive in a named local while the section is drawn and the colours
        // are read, since the area's colours last only as long as it does.
        const accent::Dressing dressing = accent::apply(area, 2, 1.0f, accent::is_light());
        ImGui::SetCursorScreenPos({20.0f, 20.0f});
        section(uikit::WidgetId::of("banks"), "Drums", false);
        // Both colours are taken from the style in force inside the dressed area. Read after the
        // frame, they would belong to the plain look.
        title = widgets::text_on_fill(ImGuiCol_Header);
        fill = ImGui::GetColorU32(ImGuiCol_Header);
      });
    });
    EXPECT_GT(gui.vertices_with_colour(title), 0u) << "the title in the colour that reads on the fill";
    const ImVec4 a = ImGui::ColorConvertU32ToFloat4(title);
    const ImVec4 b = ImGui::ColorConvertU32ToFloat4(fill);
    // Adding 0.5 before the cast rounds to the nearest byte, so a channel that comes out as
    // 39.9999 becomes 40 and not 39.
    const auto byte = [](float channel) { return static_cast<std::uint8_t>(channel * 255.0f + 0.5f); };
    EXPECT_GE(accent::contrast(accent::Rgba{byte(a.x), byte(a.y), byte(a.z), 255},
                               accent::Rgba{byte(b.x), byte(b.y), byte(b.z), 255}),
              4.5f);
  }
  // The look is not part of the fixture, so the dark one is put back for tests that run later in
  // the same process.
  accent::set_base(accent::Base::Dark);
}

TEST_F(ShellControls, AGroupFrameSurroundsItsContent) {
  Rect frame_rect;
  test::Rect inner;
  gui.frame(view([&] {
    // The frame's rectangle is known only after its content has been laid out, so it comes back as
    // the return value.
    frame_rect = group_frame([&] {
      widgets::label("inside");
      // Read directly after the label, because ImGui keeps just the last item's rectangle and the
      // next item would replace it.
      inner = test::last_item_rect();
    });
  }));
  EXPECT_LT(frame_rect.min.y, inner.min.y);
  EXPECT_GT(frame_rect.max.y, inner.max.y);
  EXPECT_LT(frame_rect.min.x, inner.min.x);
}

TEST_F(ShellControls, TheProgramSetsAndReadsScrollOffsets) {
  ScrollOptions options{.size = {300.0f, 200.0f}};
  Scroll scroll;
  const auto frame = view([&] {
    scroll = scroll_area(uikit::WidgetId::of("wide"), [] { ImGui::Dummy({2000.0f, 1500.0f}); }, options);
    // Clearing the requests after use makes each one last a single frame. The offset seen in a
    // later frame is then the one the area remembered, not one set again.
    options.set_x.reset();
    options.set_y.reset();
  });
  gui.frame(frame);
  // ImGui takes the scroll range from the content size measured in the frame before, so the limits
  // are read after a second frame.
  gui.frame(frame);
  EXPECT_EQ(scroll.offset.x, 0.0f);
  // Content of 2000 by 1500 in an area of 300 by 200 leaves roughly 1700 and 1300 to scroll, hence
  // the bounds of 1000.
  EXPECT_GT(scroll.max_offset.x, 1000.0f);
  EXPECT_GT(scroll.max_offset.y, 1000.0f);
  options.set_x = 120.0f;
  options.set_y = 340.0f;
  gui.frame(frame);
  EXPECT_EQ(scroll.offset.x, 120.0f);
  EXPECT_EQ(scroll.offset.y, 340.0f);
  gui.frame(frame);
  EXPECT_EQ(scroll.offset.y, 340.0f) << "the offset stays where it was set";
  options.set_y = 1e30f;
  gui.frame(frame);
  EXPECT_EQ(scroll.offset.y, scroll.max_offset.y) << "clamped to the content";
}

TEST_F(ShellControls, NothingInsideADisabledRegionReactsToThePointer) {
  int clicks = 0;
  float value = 1.0f;
  const std::vector<std::string> entries{"one", "two"};
  const auto frame = view([&] {
    // The region lasts until the end of the body, so it covers the button, the value and the
    // combo. The last line of the test checks that a frame without one is enabled again.
    const Disabled region;
    EXPECT_TRUE(disabled());
    clicks += widgets::button("press me").clicked;
    drag_value(uikit::WidgetId::of("value"), value);
    combo(uikit::WidgetId::of("choice"), "closed", entries, {.width = 100.0f});
  });
  gui.frame(frame);
  const ImVec2 button = test::find_text(gui.draw_data(), "press")->centre();
  gui.click(button, frame);
  EXPECT_EQ(clicks, 0);
  // One row below the button, and 20 units to the right, lies the drag value. Its position is
  // worked out from the frame height because it has no label to search for.
  const ImVec2 drag{button.x + 20.0f, button.y + ImGui::GetFrameHeightWithSpacing()};
  press(drag, frame);
  gui.move_pointer({drag.x + 50.0f, drag.y});
  gui.frame(frame);
  release(frame);
  EXPECT_EQ(value, 1.0f);
  const ImVec2 closed = test::find_text(gui.draw_data(), "closed")->centre();
  gui.click(closed, frame);
  gui.frame(frame);
  // The extra frame before this would have drawn the list if the click had opened it.
  EXPECT_FALSE(test::find_text(gui.draw_data(), "two"));
  gui.frame(view([] { EXPECT_FALSE(disabled()); }));
}

// A disabled control tells why it is disabled, in a disabled region or disabled by
// its own options, and its text reads at full strength.
TEST_F(ShellControls, ADisabledControlShowsItsHoverText) {
  struct Case {
    const char* name;
    bool in_region;
  };
  for (const Case& c : {Case{"in a disabled region", true}, Case{"disabled by its options", false}}) {
    SCOPED_TRACE(c.name);
    const auto frame = view([&] {
      const Disabled region(c.in_region);
      // Exactly one cause applies in each case: inside the disabled region the button's own option
      // is enabled, and outside it the option disables the button.
      const widgets::Response place = widgets::button("place", "Place on layer", {.enabled = c.in_region});
      widgets::hover_text(place, "Select a motif first");
    });
    // Takes the pointer off the window first, so the second case does not begin with the button
    // still hovered from the first.
    gui.move_pointer({-1.0f, -1.0f});
    gui.frame(frame);
    const std::optional<test::Rect> button = test::find_text(gui.draw_data(), "Place on layer");
    ASSERT_TRUE(button);
    gui.move_pointer(button->centre());
    gui.frame(frame);
    gui.frame(frame);
    EXPECT_TRUE(test::find_text(gui.draw_data(), "Select a motif first"));
  }
}

TEST_F(ShellControls, AComboAsWideAsItsLongestEntryShowsItWholeBeforeTheArrow) {
  const std::vector<std::string> kinds{"beat", "marker"};
  float width = 0.0f;
  float arrow_left = 0.0f;
  gui.frame(view([&] {
    width = fitting_width(kinds, 20.0f);
    EXPECT_EQ(fitting_width(kinds, 400.0f), 400.0f) << "never narrower than asked";
    // Taken before the combo is drawn, since drawing an item moves the cursor on.
    const float left = ImGui::GetCursorScreenPos().x;
    combo(uikit::WidgetId::of("kind"), "marker", kinds, {.width = width});
    // The arrow is taken to fill a square as wide as the box is high at its right end, so the text
    // must end before this x.
    arrow_left = left + width - ImGui::GetFrameHeight();
  }));
  const std::optional<test::Rect> text = test::find_text(gui.draw_data(), "marker");
  ASSERT_TRUE(text);
  EXPECT_LE(text->max.x, arrow_left);
  EXPECT_GT(width, 20.0f);
}

TEST_F(ShellControls, ARowPieceStaysBesideTheLastOnlyWhileItFits) {
  struct Case {
    std::string_view name;
    float panel_width;
    ImGuiWindowFlags flags;
    float spacing;
    bool beside;
  };
  // Two pieces of 80 need at least 160, which fits in 400 but not in 150. A negative spacing
  // stands for the style's own gap, as the check on the gap below shows.
  const Case cases[] = {
      {"wide", 400.0f, 0, -1.0f, true},
      {"narrow", 150.0f, 0, -1.0f, false},
      {"a gap of its own", 400.0f, 0, 2.0f, true},
      // A window sized by its content grows to hold the row instead.
      {"sized by its content", 150.0f, ImGuiWindowFlags_AlwaysAutoResize, -1.0f, true},
  };
  for (const Case& row : cases) {
    ImVec2 first{};
    ImVec2 second{};
    gui.frame([&] {
      ImGui::SetNextWindowPos({0.0f, 0.0f});
      ImGui::SetNextWindowSize({row.panel_width, 200.0f});
      // Each case has its own window name, so ImGui keeps no size or position from the case
      // before. The string copy supplies the terminating null that a string_view does not promise.
      ImGui::Begin(std::string(row.name).c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings | row.flags);
      ImGui::Dummy({80.0f, 20.0f});
      first = ImGui::GetItemRectMax();
      same_line_if_room(80.0f, 6.0f, row.spacing);
      ImGui::Dummy({80.0f, 20.0f});
      second = ImGui::GetItemRectMin();
      ImGui::End();
    });
    // The pieces are 20 high, so they share a row exactly when the second one's top is 20 above
    // the first one's bottom.
    EXPECT_EQ(second.y == first.y - 20.0f, row.beside) << row.name;
    if (!row.beside) continue;
    const float gap = row.spacing < 0.0f ? ImGui::GetStyle().ItemSpacing.x : row.spacing;
    EXPECT_EQ(second.x - first.x, gap) << row.name;
  }
}

// A payload of a type known only to this test, to show that a drop hands back the value itself
// with its name intact.
struct Motif {
  std::string name;
};

// A row that offers the motif "riff" when dragged.
void motif_source() {
  // Has to be called in every frame of a drag, like any immediate-mode item. The tests press at
  // (50, 40), inside this rectangle.
  const widgets::Response handle = widgets::interact({{20.0f, 20.0f}, {120.0f, 60.0f}}, uikit::WidgetId::of("motif row").value);
  drag_drop::source(handle, "motif", Motif{"riff"}, "riff");
}

TEST_F(ShellControls, ADropIsTakenOnlyByATargetOfItsType) {
  std::optional<Motif> as_motif;
  std::optional<std::string> as_sound;
  std::optional<int> same_name_other_type;
  const Rect target{{400.0f, 300.0f}, {600.0f, 400.0f}};
  const auto frame = view([&] {
    motif_source();
    // All three targets cover the same rectangle and differ in name or type. The matching one
    // comes last, so the two others have had their chance at the payload before it is taken.
    if (auto dropped = drag_drop::target<std::string>(target, "sound")) as_sound = dropped;
    if (auto dropped = drag_drop::target<int>(target, "motif")) same_name_other_type = dropped;
    if (auto dropped = drag_drop::target<Motif>(target, "motif")) as_motif = dropped;
  });
  gui.frame(frame);
  press({50.0f, 40.0f}, frame);
  // This point lies outside both the row and the target, so the payload is checked while it is
  // merely being carried.
  gui.move_pointer({200.0f, 200.0f});
  gui.frame(frame);
  gui.frame(frame);
  ASSERT_NE(drag_drop::current(), nullptr);
  EXPECT_TRUE(test::find_text(gui.draw_data(), "riff")) << "the label follows the pointer";
  gui.move_pointer({500.0f, 350.0f});
  gui.frame(frame);
  release(frame);
  ASSERT_TRUE(as_motif);
  EXPECT_EQ(as_motif->name, "riff");
  EXPECT_FALSE(as_sound);
  EXPECT_FALSE(same_name_other_type);
  // The payload is checked for being gone one frame after the release, not in the frame of the
  // release itself.
  gui.frame(frame);
  EXPECT_EQ(drag_drop::current(), nullptr);
}

TEST_F(ShellControls, AReleaseOutsideEveryTargetForgetsThePayload) {
  std::optional<Motif> dropped;
  const Rect target{{400.0f, 300.0f}, {600.0f, 400.0f}};
  const auto frame = view([&] {
    motif_source();
    if (auto taken = drag_drop::target<Motif>(target, "motif")) dropped = taken;
  });
  gui.frame(frame);
  press({50.0f, 40.0f}, frame);
  gui.move_pointer({200.0f, 200.0f});
  gui.frame(frame);
  // Let go at (200, 200), away from the target. The click on the target that follows brings a
  // second release, which must not deliver the old payload.
  release(frame);
  gui.move_pointer({500.0f, 350.0f});
  gui.click({500.0f, 350.0f}, frame);
  EXPECT_FALSE(dropped);
  EXPECT_EQ(drag_drop::current(), nullptr);
}

TEST_F(ShellControls, AFloatingWindowStartsAtItsSizeAndClosesByItsButton) {
  bool open = true;
  int drawn = 0;
  ImVec2 position;
  ImVec2 size;
  const auto frame = [&] {
    // The open flag is passed in so that the close button can clear it. The body then no longer
    // runs, which the drawn counter shows.
    floating_window(uikit::WidgetId::of("graph"), "Song ## graph", open, [&](const Rect&) {
      ++drawn;
      position = ImGui::GetWindowPos();
      size = ImGui::GetWindowSize();
    }, {.default_size = {300.0f, 200.0f}});
  };
  gui.frame(frame);
  gui.frame(frame);
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(size.x, 300.0f);
  EXPECT_EQ(size.y, 200.0f);
  // ImGui hides the part of a label from ## on, so the title is expected with a space between the
  // two marks, and the text after them has to be visible.
  const std::optional<test::Rect> title = test::find_text(gui.draw_data(), "Song # # graph");
  ASSERT_TRUE(title) << "a title holding ## is shown whole";
  // The close button is expected at the right end of the title bar, 10 units in from the edge and
  // level with the title text.
  gui.click({position.x + size.x - 10.0f, title->centre().y}, frame);
  EXPECT_FALSE(open);
  const int before = drawn;
  gui.frame(frame);
  EXPECT_EQ(drawn, before);
}

// The transport's symbols are missing from the program's font (or lie above U+FFFF):
// a label that starts with one paints it, and draws no stand-in character.
TEST_F(ShellControls, ALabelStartingWithASymbolTheFontLacksPaintsItAsAnIcon) {
  ASSERT_TRUE(test::load_program_fonts());
  // Draws a frame holding just this button and adds up the vertices of all draw lists. It also
  // replaces the draw data that the text lookups read.
  const auto vertices = [&](std::string_view label) {
    gui.frame(view([&] { widgets::button(label, label); }));
    int count = 0;
    for (int list = 0; list < gui.draw_data().CmdListsCount; ++list) count += gui.draw_data().CmdLists[list]->VtxBuffer.Size;
    return count;
  };
  for (const std::string_view symbol : {"\u23F8", "\u23FA", "\U0001F3A4"}) {
    const std::string label = std::string(symbol) + " Pause";
    const int with_icon = vertices(label);
    const std::optional<test::Rect> rest = test::find_text(gui.draw_data(), "Pause");
    ASSERT_TRUE(rest) << label;
    EXPECT_EQ(test::count_text(gui.draw_data(), "\uFFFD"), 0u) << label;
    EXPECT_EQ(test::count_text(gui.draw_data(), text::unshowable), 0u) << label;
    // The button starts at x = 20, so the text must begin at least the frame padding and one font
    // size further right.
    EXPECT_GE(rest->min.x, 20.0f + ImGui::GetStyle().FramePadding.x + ImGui::GetFontSize()) << "room for the icon";
    // The same label without the symbol gives the number to beat. This comes last because it draws
    // a new frame, after which the lookups above would see the wrong button.
    EXPECT_GT(with_icon, vertices(" Pause")) << label << ": the icon is painted";
  }
}

}  // namespace
}  // namespace brevik::controls
