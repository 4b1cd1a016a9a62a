// The settings are written when they change, once the change is done, and the
// look a new editor starts with is the one written.

#include <gtest/gtest.h>

#include <filesystem>

#include "app_fixture.hpp"
#include "kestrune/focus.hpp"
#include "tavrin/settings/file.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

class SettingsSaving : public EditorTest {
 protected:
  fs::path file() const { return scratch / "config" / "tavrin" / "settings"; }
};

TEST_F(SettingsSaving, NothingIsWrittenWhileNothingChanged) {
  for (int round = 0; round < 3; ++round) frame();
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsSaving, AChangeIsWrittenOnceWhenTheDragEnds) {
  gui.set_button(ImGuiMouseButton_Left, true);
  for (const float vividness : {0.9f, 0.7f, 0.5f}) {
    app.accent.vividness = vividness;
    frame();
    EXPECT_FALSE(fs::exists(file())) << "written during the drag";
  }
  gui.set_button(ImGuiMouseButton_Left, false);
  frame();
  ASSERT_TRUE(fs::exists(file()));
  EXPECT_EQ(settings::load().vividness, 0.5f);

  fs::remove(file());
  frame();
  EXPECT_FALSE(fs::exists(file())) << "written again without a change";

  app.accent.base = brevik::accent::Base::Light;
  app.settings.hum_glide = true;
  frame();
  const settings::Settings read = settings::load();
  EXPECT_TRUE(read.light);
  EXPECT_TRUE(read.hum_glide);
  EXPECT_EQ(read, app.settings);
}

TEST_F(SettingsSaving, ANewEditorStartsWithTheWrittenLook) {
  scratch.write("config/tavrin/settings", "theme: light\nvividness: 0.25\nhum smoothing: 4\n");
  const App started;
  EXPECT_EQ(started.accent.base, brevik::accent::Base::Light);
  EXPECT_EQ(started.accent.vividness, 0.25f);
  EXPECT_EQ(started.settings.hum_smoothing, 4u);
}

// The look picked in the Settings menu while the Source view keeps the keyboard: the
// frame of the change writes it, and it is not held back until the text lets go.
TEST_F(SettingsSaving, AChangeIsWrittenInItsFrameWhileATextHoldsTheKeyboard) {
  WindowFrame window;
  gui.frame([&] {
    ui::editor_frame(app, gui.widgets(), window, [&] {
      kestrune::focus::take(uikit::WidgetId::of("source text"));
      app.accent.base = brevik::accent::Base::Light;
    });
  });
  ASSERT_TRUE(fs::exists(file()));
  EXPECT_TRUE(settings::load().light);
}

TEST_F(SettingsSaving, ANewEditorSaysThatLinesOfTheFileCouldNotBeRead) {
  scratch.write("config/tavrin/settings", "theme: light\nhum power: 1e300\nhum smoothing: lots\ncolour: blue\n");
  const App started;
  EXPECT_EQ(started.status,
            "The settings file has 2 unreadable lines, kept in it unchanged");
  EXPECT_EQ(started.accent.base, brevik::accent::Base::Light);
  EXPECT_EQ(started.settings.hum_power, 1.0);
}

}  // namespace
}  // namespace tavrin::test
