/*
 * Drives a rename field and a stretching text field through headless frames and checks what they
 * report and where they are placed. Rename holds the GUI, the name and the reports across frames.
 * Its tests draw one frame first, so that the field is there to be clicked, then focus it, type,
 * and leave it by a key or a click. A pressed key takes effect in the frame drawn after it.
 */
#include "tavrin/ui/widgets/rename_field.hpp"

#include <gtest/gtest.h>

#include "brevik/panel.hpp"
#include "tavrin/ui/widgets/fill_field.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace tavrin::ui::widgets {
namespace {

namespace test = tavrin::test;

// A rename row of an item named `name`, drawn frame by frame.
struct Rename {
  test::HeadlessGui gui{{600, 200}};
  std::string name = "lead";
  std::vector<std::string> reported;

  uikit::WidgetId id() const { return uikit::WidgetId::of("sound_rename").with(name); }
  test::HeadlessGui::View view() {
    return [this] {
      brevik::fill_window("root", [this](const brevik::Rect&) {
        // The name is left as it was after a report, so the id built from it stays the same from
        // frame to frame and a second report would show up in the list.
        if (auto renamed = rename_field("Name", id(), name)) reported.push_back(*renamed);
        brevik::widgets::button("elsewhere", "Elsewhere");
      });
    };
  }
  void frame() { gui.frame(view()); }
  void focus() { gui.click({300, 12}, view()); }
  void type(std::string_view text) {
    // End puts the caret behind the current name, so the typed text is appended: "lead" and " two"
    // give "lead two".
    gui.press_key(SDLK_END);
    frame();
    gui.type_text(text);
    frame();
  }
  // The unfinished text lives in the widget memory under the field's id, and exists only once
  // something was typed; focus alone stores none.
  bool editing() { return gui.widgets().memory().get<std::string>(id()) != nullptr; }
};

TEST(RenameField, EnterReportsTheTypedNameOnce) {
  Rename rename;
  rename.frame();
  rename.focus();
  rename.type(" two");
  EXPECT_TRUE(rename.editing());
  EXPECT_TRUE(rename.reported.empty());
  rename.gui.press_key(SDLK_RETURN);
  rename.frame();
  // One more frame, to catch an Enter that is reported twice.
  rename.frame();
  EXPECT_EQ(rename.reported, (std::vector<std::string>{"lead two"}));
  EXPECT_FALSE(rename.editing());
}

TEST(RenameField, EnterWithoutAChangeReportsTheCurrentName) {
  Rename rename;
  rename.frame();
  rename.focus();
  rename.gui.press_key(SDLK_RETURN);
  rename.frame();
  EXPECT_EQ(rename.reported, (std::vector<std::string>{"lead"}));
}

TEST(RenameField, LeavingAnyOtherWayDropsTheEdit) {
  struct Case {
    const char* name;
    std::function<void(Rename&)> leave;
  };
  const Case cases[] = {
      {"Escape", [](Rename& r) { r.gui.press_key(SDLK_ESCAPE); r.frame(); }},
      {"Tab", [](Rename& r) { r.gui.press_key(SDLK_TAB); r.frame(); }},
      {"a click elsewhere", [](Rename& r) { r.gui.click({40, 40}, r.view()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rename rename;
    rename.frame();
    rename.focus();
    rename.type("zzz");
    c.leave(rename);
    rename.frame();
    rename.frame();
    EXPECT_TRUE(rename.reported.empty());
    EXPECT_FALSE(rename.editing());
  }
}

TEST(RenameField, FocusingWithoutTypingStoresNothing) {
  Rename rename;
  rename.frame();
  rename.focus();
  EXPECT_FALSE(rename.editing());
  rename.gui.click({40, 40}, rename.view());
  EXPECT_TRUE(rename.reported.empty());
  EXPECT_FALSE(rename.editing());
}

TEST(FillField, TheCallersWidgetsStayAtTheRightEdgeAndTheFieldStretches) {
  for (const float width : {600.0f, 900.0f}) {
    test::HeadlessGui gui{{width, 200}};
    std::string text = "lyric";
    float first_right = 0.0f;
    float second_left = 0.0f;
    float field_right = 0.0f;
    gui.frame([&] {
      brevik::fill_window("root", [&](const brevik::Rect&) {
        // The row fills from the right: the first button asked for touches the window's edge and
        // the next one goes to its left.
        const auto [response, pressed] = fill_field({uikit::WidgetId::of("lyric"), &text, "lyric"}, [&](FromRight& row) {
          const auto remove = row.button("remove", "\u00D7");
          first_right = remove.rect.max.x;
          const auto play = row.button("play", "Play");
          second_left = play.rect.min.x;
          return remove.clicked || play.clicked;
        });
        // Reads the last item drawn, so it has to follow fill_field directly, before another
        // widget takes that place.
        field_right = ImGui::GetItemRectMax().x;
        EXPECT_FALSE(pressed);
        EXPECT_FALSE(response.changed);
      });
    });
    EXPECT_FLOAT_EQ(first_right, width);
    EXPECT_LT(field_right, second_left);
    EXPECT_NEAR(second_left - field_right, ImGui::GetStyle().ItemSpacing.x, 0.5f);
  }
}

}  // namespace
}  // namespace tavrin::ui::widgets
