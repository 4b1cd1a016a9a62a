/*
 * Checks the helpers around the widgets: shortcut matching, the active area, the save indicator,
 * file tabs, text conversion and the text field. Plain functions are called directly, several of
 * them over a table of cases. Widgets are drawn by a view in a headless window that writes its
 * outcome into variables of the test or fixture, to be read once the frame is over.
 */
#include "brevik/input.hpp"

#include <gtest/gtest.h>

#include "brevik/field.hpp"
#include "brevik/panel.hpp"
#include "brevik/save_indicator.hpp"
#include "brevik/tabs.hpp"
#include "brevik/text.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace brevik {
namespace {

namespace test = tavrin::test;
using test::HeadlessGui;

TEST(CommandPressed, TheCommandKeyWithShiftExactlyAndNoAlt) {
  struct Case {
    uikit::Modifiers held;
    // Shift has to match in both directions, so Ctrl+S and Ctrl+Shift+S can carry different
    // commands without one setting off the other.
    bool shift_wanted;
    bool expected;
  };
  const Case cases[] = {
      {{.ctrl = true}, false, true},
      {{.ctrl = true, .shift = true}, false, false},
      {{.ctrl = true, .shift = true}, true, true},
      {{.ctrl = true}, true, false},
      {{.ctrl = true, .alt = true}, false, false},
      {{}, false, false},
  };
  for (const Case& c : cases) {
    uikit::FrameInput input;
    input.push_key({.key = SDLK_s, .modifiers = c.held});
    EXPECT_EQ(command_pressed(input, SDLK_s, c.shift_wanted), c.expected);
    EXPECT_TRUE(input.pressed(SDLK_s)) << "the press stays for others";
  }
}

TEST(IsActive, TheLastPressedAreaStaysActive) {
  HeadlessGui gui{{400, 200}};
  // The areas leave a gap between x = 100 and x = 200, and both end at y = 100, so the later press
  // at (150, 150) hits neither.
  const Rect a{{0, 0}, {100, 100}};
  const Rect b{{200, 0}, {300, 100}};
  bool a_active = false;
  bool b_active = false;
  const HeadlessGui::View view = [&] {
    fill_window("root", [&](const Rect&) {
      a_active = is_active(a);
      b_active = is_active(b);
    });
  };
  gui.move_pointer({250, 50});
  gui.frame(view);  // the toolkit knows which window is hovered from the second frame on
  gui.frame(view);
  EXPECT_FALSE(a_active);
  EXPECT_TRUE(b_active) << "before any press: the hovered area";
  gui.click({50, 50}, view);
  // The pointer now rests on b, but a was pressed last, and a press outranks hovering.
  gui.move_pointer({250, 50});
  gui.frame(view);
  EXPECT_TRUE(a_active);
  EXPECT_FALSE(b_active);
  gui.click({150, 150}, view);
  EXPECT_TRUE(a_active) << "a press outside every area changes nothing";
  gui.click({250, 50}, view);
  EXPECT_TRUE(b_active);
  EXPECT_FALSE(a_active);
}

TEST(SaveIndicator, ShowsTheStateAndReportsClicks) {
  HeadlessGui gui{{400, 200}};
  std::optional<SaveClick> clicked;
  bool unsaved = false;
  const HeadlessGui::View view = [&] {
    fill_window("root", [&](const Rect&) {
      // Stored only when there is a click: click() draws several frames, and a later one without a
      // click would otherwise wipe the result.
      if (auto click = save_indicator(unsaved)) clicked = click;
    });
  };
  gui.frame(view);
  const auto save = test::find_text(gui.draw_data(), "Save");
  ASSERT_TRUE(save.has_value());
  gui.move_pointer(save->centre());
  gui.frame(view);
  gui.frame(view);
  EXPECT_TRUE(test::find_text(gui.draw_data(), "No unsaved changes").has_value());
  // The indicator reports the click even when nothing is unsaved; what to do with it is left to
  // the caller.
  gui.click(save->centre(), view);
  EXPECT_EQ(clicked, SaveClick::Save);
  unsaved = true;
  gui.frame(view);
  EXPECT_TRUE(test::find_text(gui.draw_data(), "Save \u2022").has_value());
}

TEST(FileTabs, ShownTitles) {
  struct Case {
    std::string title;
    bool modified;
    std::string shown;
  };
  // The cut titles come to 18 characters with everything counted. "eighteen characters" has 19 and
  // keeps 17 plus the ellipsis; the modified title of 17 would need 19 with its mark, so it keeps
  // 15 plus the ellipsis, a space and the dot.
  const Case cases[] = {
      {"seventeen chars!!", false, "seventeen chars!!"},
      {"seventeen chars!!", true, "seventeen chars\u2026 \u2022"},
      {"eighteen characters", false, "eighteen characte\u2026"},
      {"\u00e9t\u00e9", true, "\u00e9t\u00e9 \u2022"},
  };
  for (const Case& c : cases) EXPECT_EQ(tabs::shown_title({c.title, c.modified, false}), c.shown);
}

TEST(FileTabs, ClicksSelectCloseAndAdd) {
  HeadlessGui gui{{800, 200}};
  const std::vector<tabs::FileTab> strip = {{"first.track", false, false}, {"second.track", true, true}};
  std::optional<tabs::TabAction> action;
  const HeadlessGui::View view = [&] {
    fill_window("root", [&](const Rect&) {
      if (auto picked = tabs::file_tabs(strip, 7)) action = picked;
    });
  };
  gui.frame(view);
  gui.click(test::find_text(gui.draw_data(), "second.track").value().centre(), view);
  EXPECT_EQ(action, (tabs::TabAction{tabs::TabAction::Kind::Select, 1}));
  // Both tabs have a cross; match 0 is the first one drawn, which belongs to tab 0.
  gui.click(test::find_text(gui.draw_data(), "\u00D7", 0).value().centre(), view);
  EXPECT_EQ(action, (tabs::TabAction{tabs::TabAction::Kind::Close, 0}));
  gui.click(test::find_text(gui.draw_data(), "+").value().centre(), view);
  EXPECT_EQ(action, (tabs::TabAction{tabs::TabAction::Kind::New, 0}));
}

TEST(Text, WideCharactersAreShownAsSquaresAndMalformedBytesToo) {
  // The flame lies above U+FFFF and counts as wide; the accented letter, the dash and the note lie
  // below it and do not.
  EXPECT_TRUE(text::holds_wide("Boss \U0001F525"));
  EXPECT_FALSE(text::holds_wide("Caf\u00e9 \u2014 \u266A"));
  EXPECT_EQ(text::displayable("Boss \U0001F525!"), "Boss \u25A1!");
  // The literal is split because "b" is a hex digit and would otherwise become part of the escape.
  EXPECT_EQ(text::displayable("a\xFF" "b"), "a\u25A1b");
  EXPECT_EQ(text::lower("\u00C4RGER Ctrl+Z"), "\u00e4rger ctrl+z");
  // The count is in characters, not bytes: the two that are kept take three bytes.
  EXPECT_EQ(text::first_chars("\u00e9t\u00e9s", 2), "\u00e9t");
}

// A field edited through the frames of the headless toolkit.
struct FieldFixture {
  HeadlessGui gui{{600, 200}};
  std::string text;
  uikit::WidgetId id = uikit::WidgetId::of("field").with(std::uint64_t{1});
  // Stands for the document behind the field. It can change while the field's own id stays the
  // same.
  uikit::WidgetId editing = uikit::WidgetId::of("document").with(std::uint64_t{1});
  field::Response response;

  HeadlessGui::View view() {
    return [this] {
      fill_window("root", [this](const Rect&) {
        // Runs before the field is drawn, so a field whose document has changed gives up the focus
        // in that same frame.
        field::release_on_change(editing);
        response = field::text_field({id, &text, "hint"});
      });
    };
  }
  void focus() { gui.click({100, 10}, view()); }
  void type(std::string_view typed) {
    gui.type_text(typed);
    gui.frame(view());
  }
};

TEST(Field, TypingEditsTheCallersText) {
  FieldFixture fixture;
  fixture.text = "Calm";
  fixture.focus();
  EXPECT_TRUE(fixture.response.has_focus);
  // The click may have put the cursor anywhere in the text. End, in a frame of its own, makes the
  // typed text land behind it.
  fixture.gui.press_key(SDLK_END);
  fixture.gui.frame(fixture.view());
  fixture.type(" \u00e9t\u00e9");
  EXPECT_TRUE(fixture.response.changed);
  EXPECT_EQ(fixture.text, "Calm \u00e9t\u00e9");
}

TEST(Field, ACharacterTheFieldCannotHoldIsRefused) {
  FieldFixture fixture;
  fixture.text = "Boss";
  fixture.focus();
  fixture.gui.press_key(SDLK_END);
  fixture.gui.frame(fixture.view());
  // Only the flame is refused; the "!" that arrives with it is kept.
  fixture.type("\U0001F525!");
  EXPECT_EQ(fixture.text, "Boss!");
}

TEST(Field, TextWithAWideCharacterIsReadOnly) {
  FieldFixture fixture;
  fixture.text = "Boss \U0001F525";
  fixture.focus();
  // The field still takes the click, but neither typing nor Backspace may touch a text it could
  // not hold in full.
  fixture.type("x");
  fixture.gui.press_key(SDLK_BACKSPACE);
  fixture.gui.frame(fixture.view());
  EXPECT_TRUE(fixture.response.read_only);
  EXPECT_EQ(fixture.text, "Boss \U0001F525");
}

TEST(Field, DrawingAloneNeverChangesTheText) {
  FieldFixture fixture;
  fixture.text = std::string("bytes \xFF kept");
  for (int frame = 0; frame < 3; ++frame) fixture.gui.frame(fixture.view());
  EXPECT_EQ(fixture.text, std::string("bytes \xFF kept"));
  EXPECT_FALSE(fixture.response.changed);
}

TEST(Field, AChangeOfWhatIsEditedReleasesTheField) {
  FieldFixture fixture;
  fixture.text = "first";
  fixture.focus();
  ASSERT_TRUE(fixture.response.has_focus);
  // Same field, other document: if the focus stayed, the next typed text would go into a document
  // the user had not clicked.
  fixture.editing = uikit::WidgetId::of("document").with(std::uint64_t{2});
  fixture.gui.frame(fixture.view());
  fixture.type("typed");
  EXPECT_FALSE(fixture.response.has_focus);
  EXPECT_EQ(fixture.text, "first");
}

}  // namespace
}  // namespace brevik
