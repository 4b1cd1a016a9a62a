/*
 * Tests recalling a mix snapshot as a timed fade of live parameter values, and reading and writing
 * the snapshot list. The fixture gives the app its own clock, so a fade moves only by the time a
 * test sets. A test sets the fade length, starts the fade with recall, steps it through at, a
 * direct advance or a frame, and then reads the live values and the fade that is left.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "published_edits.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

// Only warmth declares a default, so a fade of intensity starts from 0 until something sets it.
constexpr std::string_view with_params =
    "# Songs\n\n## tune\n@param intensity\n@param warmth 0.3\n@layer one\n\n# Layers\n\n## one\n\n"
    "# Snapshots\n\n## calm\nintensity 0.2\n\n## loud\nintensity 1\nwarmth 1\n";

class MixSnapshots : public PublishedEditTest {
 protected:
  Instant now = Clock::now();

  void SetUp() override {
    open(with_params);
    app.clock = [this] { return now; };
  }
  // Time counts from the latest recall, not from the previous call, so 500ms and then 2000ms are
  // both offsets into one fade.
  void at(std::chrono::milliseconds after_start) {
    now = start_ + after_start;
    app.advance_param_fade();
  }
  void recall(const MixSnapshot& snapshot) {
    start_ = now;
    app.apply_mix_snapshot(snapshot);
  }

 private:
  Instant start_ = now;
};

TEST_F(MixSnapshots, ListedInNameOrderAndWrittenBackWhole) {
  const std::vector<MixSnapshot> listed = app.mix_snapshots();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], (MixSnapshot{"calm", {{"intensity", 0.2f}}}));
  const auto model = commit([&] {
    // The name calm is given twice; the later entry replaces the earlier, leaving warmth 0.5 and
    // no intensity.
    app.set_mix_snapshots({{"calm", {{"intensity", 0.1f}}}, {"calm", {{"warmth", 0.5f}}}, {"peak", {}}});
  });
  const std::map<std::string, edit_song::ParamValues> expected = {{"calm", {{"warmth", 0.5f}}}, {"peak", {}}};
  EXPECT_EQ(model.snapshots, expected);
}

TEST_F(MixSnapshots, WritingBackTheSameListStillCommits) {
  const std::string before = published();
  commit([&] { app.set_mix_snapshots(app.mix_snapshots()); });
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(app.doc.document.modified);
}

TEST_F(MixSnapshots, CurrentValuesAreLiveThenDefaultThenZero) {
  EXPECT_EQ(app.current_param_value("warmth"), 0.3f);
  EXPECT_EQ(app.current_param_value("unknown"), 0.0f);
  app.param_values["warmth"] = 0.9f;
  EXPECT_EQ(app.current_param_value("warmth"), 0.9f);
}

TEST_F(MixSnapshots, AFadeMovesOnlyDeclaredParamsAlongItsTime) {
  app.fade_seconds = 2.0f;
  recall({"mixed", {{"intensity", 1.0f}, {"pad", 0.5f}}});
  ASSERT_TRUE(app.param_fade);
  EXPECT_EQ(app.param_fade->targets, (std::vector<ParamFade::Target>{{"intensity", 0.0f, 1.0f}}));
  at(500ms);
  // 500ms is a quarter of the 2 second fade from 0 to 1.
  EXPECT_FLOAT_EQ(app.param_values.at("intensity"), 0.25f);
  EXPECT_FALSE(app.param_values.contains("pad"));
  at(2000ms);
  EXPECT_FLOAT_EQ(app.param_values.at("intensity"), 1.0f);
  EXPECT_FALSE(app.param_fade);
  EXPECT_FALSE(app.live_has_unsaved_changes());
}

TEST_F(MixSnapshots, ANewRecallStartsFromWhereTheOldOneHadReached) {
  app.fade_seconds = 2.0f;
  recall({"loud", {{"intensity", 1.0f}, {"warmth", 1.0f}}});
  at(1000ms);
  recall({"calm", {{"intensity", 0.0f}}});
  // Half of the 2 seconds brought intensity to 0.5, which is the new start; warmth, which only the
  // old recall named, is no longer a target.
  EXPECT_EQ(app.param_fade->targets, (std::vector<ParamFade::Target>{{"intensity", 0.5f, 0.0f}}));
}

TEST_F(MixSnapshots, AFadeWithoutLengthEndsOnTheNextFrame) {
  for (const float seconds : {0.0f, -1.0f, std::nanf("")}) {
    app.fade_seconds = seconds;
    recall({"calm", {{"intensity", 0.2f}}});
    // The clock has not moved since the recall, yet the fade must land on its target and end.
    EXPECT_FALSE(app.advance_param_fade());
    EXPECT_EQ(app.param_values.at("intensity"), 0.2f);
    EXPECT_FALSE(app.param_fade);
  }
}

TEST_F(MixSnapshots, ASnapshotOfNoDeclaredParamLeavesTheRunningFade) {
  recall({"calm", {{"intensity", 0.2f}}});
  recall({"elsewhere", {{"pad", 1.0f}}});
  EXPECT_EQ(app.status, "Snapshot 'elsewhere' matches no existing params");
  ASSERT_TRUE(app.param_fade);
  EXPECT_EQ(app.param_fade->targets.at(0).param, "intensity");
}

TEST_F(MixSnapshots, EachFrameAdvancesTheFade) {
  app.fade_seconds = 0.0f;
  recall({"loud", {{"warmth", 1.0f}}});
  frame();
  EXPECT_EQ(app.param_values.at("warmth"), 1.0f);
  EXPECT_FALSE(app.param_fade);
}

}  // namespace
}  // namespace tavrin::test
