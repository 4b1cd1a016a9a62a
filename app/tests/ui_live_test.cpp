// The Live panel in whole-editor frames over a bus the test pulls by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "playback_rig.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test {
namespace {

// Two jumps to one song (the second fades in over 2 beats), one jump the player must
// refuse, two motifs; "calm" is silent until beat 16, "other" sounds from its start.
constexpr std::string_view live_song =
    "# Songs\n\n## calm\n@tempo 120\n@param energy 0.5\n@layer lead\n@jump other\n@jump other 2\n"
    "@jump other via nothing sound beep\n\n## other\n@tempo 120\n@layer late\n\n"
    "# Layers\n\n## lead\nbeep 16 0 1\n\n## late\nbeep 0 0 8\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n## hit\n0 12 0.5\n\n## riff\n0 0 1\n";

class LivePanel : public PlaybackTest {
 protected:
  void SetUp() override {
    load(live_song);
    app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Live{}};
    frame();
    frame();
    app.status.reset();
  }

  std::optional<Rect> shown(std::string_view text, std::size_t occurrence = 0) {
    return find_text(gui.draw_data(), text, occurrence);
  }

  static bool sounds(const std::vector<float>& samples) {
    return std::ranges::any_of(samples, [](float sample) { return std::abs(sample) > 1e-3f; });
  }
};

TEST_F(LivePanel, StoppedItShowsNothingPlayingAndTheStingers) {
  EXPECT_TRUE(shown("Jumps"));
  EXPECT_TRUE(shown("nothing playing"));
  EXPECT_TRUE(shown("\u26a1 hit"));
  EXPECT_TRUE(shown("\u26a1 riff"));
  EXPECT_FALSE(shown("\u00bb other"));
}

TEST_F(LivePanel, TwoJumpsToOneSongAreTwoButtonsEachFiringItsOwnJump) {
  start();
  EXPECT_FALSE(shown("nothing playing"));
  ASSERT_TRUE(shown("\u00bb other", 2)) << "three jumps name the song";
  const ImVec2 second = shown("\u00bb other", 1)->centre();
  EXPECT_NE(second.x, shown("\u00bb other", 0)->centre().x);
  EXPECT_TRUE(std::ranges::all_of(play_for(0.1), [](float sample) { return std::abs(sample) < 1e-4f; }));
  click(second);
  EXPECT_EQ(app.status, "Jumped via jump 1");
  // The hand-over: the next frames play the target song, fading in over its 2 beats.
  const std::vector<float> after = play_for(0.5);
  EXPECT_EQ(app.model().song_name, "other");
  EXPECT_EQ(app.current_song_name(), "other");
  EXPECT_TRUE(sounds(after)) << "the target sounds after the jump";
}

TEST_F(LivePanel, ARefusedJumpSaysWhyOnTheStatusLine) {
  start();
  click(shown("\u00bb other", 2)->centre());
  EXPECT_EQ(app.status, "unknown motif 'nothing'");
  EXPECT_EQ(app.current_song_name(), "calm") << "the song plays on";
}

TEST_F(LivePanel, AStingerButtonQueuesTheMotifAtTheNextBar) {
  app.set_play_position(6.0f);
  start();
  click(shown("\u26a1 hit")->centre());
  EXPECT_EQ(app.status, "Stinger 'hit' at beat 8");
  const float from = beat();
  const std::vector<float> sound = play_for(1.2);
  EXPECT_TRUE(app.pending_stingers.empty());
  EXPECT_TRUE(louder_from_bar(sound, from, 8.0f)) << "fired at the bar line";
}

TEST_F(LivePanel, AParamSliderMovesTheLiveValueWithoutPublishing) {
  start();
  const std::string text = app.doc.text();
  const std::uint64_t version = app.doc.seen_version();
  // The slider runs 0 to 2 (the default 0.5, doubled, is under 2): its handle stands at
  // a quarter, its value is shown in the middle.
  const std::optional<Rect> value = shown("0.500");
  ASSERT_TRUE(value);
  click({value->min.x - 2.0f, value->centre().y});
  const float moved = app.param_values["energy"];
  EXPECT_NE(moved, 0.5f);
  EXPECT_GT(moved, 0.5f) << "between the handle and the middle of the track";
  EXPECT_LT(moved, 1.0f);
  EXPECT_EQ(app.player.param_overrides()["energy"], moved) << "heard at once";
  EXPECT_EQ(app.current_param_value("energy"), moved);
  EXPECT_EQ(app.model().params["energy"], 0.5f) << "the default stays";
  EXPECT_EQ(app.doc.text(), text);
  EXPECT_EQ(app.doc.seen_version(), version) << "nothing published";
  EXPECT_FALSE(app.any_modified());
}

TEST_F(LivePanel, ALiveValueBeyondTheSliderIsShownAndKept) {
  app.param_values["energy"] = 7.0f;
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_TRUE(shown("7.000"));
  EXPECT_EQ(app.param_values["energy"], 7.0f);
  EXPECT_FALSE(app.player.param_overrides().contains("energy")) << "drawing sets nothing";
}

}  // namespace
}  // namespace tavrin::test
