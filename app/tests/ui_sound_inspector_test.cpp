// The sound inspector in whole-editor frames: showing a sound changes nothing, the
// voice rows start from the preset, and the synthesis rows write what reads back.

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/inspector/sound_inspector.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {
namespace {

namespace sound_ui = ui::inspector::sound;

TEST(SoundVoicePresets, TheSlidersStartFromThePresetOrMale) {
  const sound_ui::VoiceValues robot = sound_ui::voice_preset("robot");
  EXPECT_FLOAT_EQ(robot.formant, 1.0f);
  EXPECT_FLOAT_EQ(robot.tilt, 0.05f);
  EXPECT_FLOAT_EQ(robot.breath, 0.0f);
  EXPECT_FLOAT_EQ(robot.vibrato, 0.0f);
  const sound_ui::VoiceValues unknown = sound_ui::voice_preset("alto");
  EXPECT_FLOAT_EQ(unknown.tilt, sound_ui::voice_preset("male").tilt);
  EXPECT_FLOAT_EQ(unknown.breath, 0.11f);
}

constexpr std::string_view sound_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nchoir 0 0 1\n\n"
    "# Sounds\n\n## choir\nsine 1\n@release 6\n@voice robot ensemble 20\n\n## plain\nsine 1\n";

class SoundInspectorFrames : public EditorTest {
 protected:
  void show(const std::string& sound) {
    app.selection = Selection{Selection::Sound{sound}};
    app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Inspector{}};
    frame();
    frame();
  }
  void SetUp() override { io::load_path(app, scratch.write("song.track", sound_song)); }
  void click(std::string_view text) {
    const std::optional<Rect> found = find_text(gui.draw_data(), text);
    ASSERT_TRUE(found) << text;
    gui.click(found->centre(), [&] {
      WindowFrame window;
      ui::window_ui(app, gui.widgets(), window);
    });
  }
};

TEST_F(SoundInspectorFrames, ShowingValuesBeyondTheSlidersChangesNothing) {
  show("choir");
  const std::string text = app.doc.text();
  for (int round = 0; round < 100; ++round) frame();
  EXPECT_TRUE(find_text(gui.draw_data(), "Ensemble"));
  EXPECT_EQ(app.model().sounds.at("choir").ensemble, 20u);
  EXPECT_EQ(app.model().sounds.at("choir").release.seconds, 6.0f);
  EXPECT_EQ(app.doc.text(), text);
  EXPECT_FALSE(app.any_modified());
}

TEST_F(SoundInspectorFrames, AddingAHarmonicWritesASineAtHalfWeight) {
  show("plain");
  click("+ Harmonic");
  const auto& harmonics = app.model().sounds.at("plain").harmonics;
  ASSERT_EQ(harmonics.size(), 2u);
  EXPECT_EQ(harmonics[1], (ostrel::song::Harmonic{"sine", 1.0f, 0.5f, 0.0f}));
  EXPECT_NE(app.doc.text().find("sine 0.5"), std::string::npos) << app.doc.text();
}

TEST_F(SoundInspectorFrames, AMovedVoiceSliderBecomesAnOverrideThatReadsBack) {
  show("choir");
  const std::optional<Rect> breath = find_text(gui.draw_data(), "Breath");
  ASSERT_TRUE(breath);
  // The slider runs 160 px from 56 px after the label's start, 0 to 1.
  gui.click({breath->min.x + 56.0f + 0.3f * 160.0f, breath->centre().y}, [&] {
    WindowFrame window;
    ui::window_ui(app, gui.widgets(), window);
  });
  const auto& overrides = app.model().sounds.at("choir").voice_overrides;
  ASSERT_EQ(overrides.size(), 1u);
  EXPECT_EQ(overrides[0].param, ostrel::song::VoiceParam::Breathiness);
  EXPECT_NEAR(overrides[0].value, 0.3f, 0.05f);
  EXPECT_NE(app.doc.text().find("@voice robot breathiness"), std::string::npos) << app.doc.text();
  frame();
  EXPECT_TRUE(find_text(gui.draw_data(), "\u21ba")) << "the reset shows from the next frame";
}

TEST_F(SoundInspectorFrames, AnImportedSoundIsReadOnly) {
  app.model().own_sounds.erase("plain");
  show("plain");
  EXPECT_TRUE(find_text(gui.draw_data(), "imported\u2014editsarenotsaved"));
  click("+ Harmonic");
  EXPECT_EQ(app.model().sounds.at("plain").harmonics.size(), 1u);
}

}  // namespace
}  // namespace tavrin::test
