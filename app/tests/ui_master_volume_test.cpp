// The master volume's percentage mapping and the level meter's painting.

#include <gtest/gtest.h>

#include <cmath>

#include "tavrin/ui/toolbar/level_meter.hpp"
#include "tavrin/ui/toolbar/master_volume.hpp"
#include "tavrin_test/headless_gui.hpp"

namespace tavrin::test {
namespace {

using ui::toolbar::percent_gain;
using ui::toolbar::volume_percent;

TEST(MasterVolumePercent, GainsShowTheirShareOfTheFortyDecibelRange) {
  struct Case {
    float gain;
    float percent;
  };
  // The scale is linear in decibels from -40 to 0, so each decibel is worth 2.5 percent. A gain of
  // 0.1 is -20 dB and shows 50; 0.001 is -60 dB and is held at 0; 2.0 is above 0 dB and is held at
  // 100. Zero, negative gains and NaN have no usable logarithm and show 0.
  for (const Case& each : {Case{1.0f, 100.0f}, Case{0.1f, 50.0f}, Case{0.001f, 0.0f}, Case{2.0f, 100.0f},
                           Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f}}) {
    EXPECT_NEAR(volume_percent(each.gain), each.percent, 1e-4f) << each.gain;
  }
  // A gain of 0.5 is -6.02 dB, and 100 - 15.05 = 84.95 rounds to 85.
  EXPECT_EQ(std::lround(volume_percent(0.5f)), 85) << "the start value";
}

TEST(MasterVolumePercent, ZeroIsSilenceAndNoNumberLeavesTheGain) {
  // By the scale alone, 0 percent would be -40 dB, a gain of 0.01, which can still be heard.
  EXPECT_EQ(percent_gain(0.0f), 0.0f) << "true silence, not -40 dB";
  EXPECT_EQ(percent_gain(-5.0f), 0.0f);
  EXPECT_FLOAT_EQ(*percent_gain(100.0f), 1.0f);
  EXPECT_FLOAT_EQ(*percent_gain(50.0f), 0.1f);
  EXPECT_FLOAT_EQ(*percent_gain(400.0f), 1.0f);
  EXPECT_FALSE(percent_gain(NAN)) << "a NaN would reach the engine as full volume";
}

class LevelMeterPaint : public ::testing::Test {
 protected:
  const ImVec2 origin{100.0f, 50.0f};
  static constexpr float width = 40.0f;

  // Draws one frame with the meter's left edge at `origin`, so the tests can compute x positions
  // from it. The peak comes first and the level second; the colours are looked up in that frame's
  // vertices.
  void paint(float peak, float level) {
    gui.frame([&] {
      ImGui::SetNextWindowPos({0, 0});
      ImGui::SetNextWindowSize({400, 200});
      ImGui::Begin("meter", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
      ImGui::SetCursorScreenPos(origin);
      ui::toolbar::level_meter(peak, level, width, 12.0f);
      ImGui::End();
    });
  }

  HeadlessGui gui;
};

TEST_F(LevelMeterPaint, HalfLevelWithAHighPeakIsAmberToTheMiddleAndTicksAtThePeak) {
  // The peak of 0.8 picks amber, while the level sets the length: 0.5 * 40 puts the end at x 120.
  // The tick stands at 100 + 0.8 * 40 = 132.
  paint(0.8f, 0.5f);
  const auto fill = gui.bounds_of_colour(ui::toolbar::meter_amber);
  ASSERT_TRUE(fill);
  EXPECT_NEAR(fill->min.x, origin.x, 0.75f);
  EXPECT_NEAR(fill->max.x, origin.x + width / 2.0f, 0.75f);
  EXPECT_EQ(gui.vertices_with_colour(ui::toolbar::meter_green), 0u);
  const auto tick = gui.bounds_of_colour(ui::toolbar::meter_tick);
  ASSERT_TRUE(tick);
  EXPECT_NEAR((tick->min.x + tick->max.x) / 2.0f, origin.x + 0.8f * width, 0.6f);
  const auto background = gui.bounds_of_colour(ui::toolbar::meter_background);
  ASSERT_TRUE(background);
  EXPECT_NEAR(background->max.x, origin.x + width, 0.75f) << "exactly its width";
}

TEST_F(LevelMeterPaint, AnOverloadIsAFullRedBarWithTheTickAtTheEdge) {
  // Both values exceed 1 and are held to the bar's width, so the fill and the tick end at x 140.
  paint(1.2f, 1.5f);
  const auto fill = gui.bounds_of_colour(ui::toolbar::meter_red);
  ASSERT_TRUE(fill);
  EXPECT_NEAR(fill->max.x, origin.x + width, 0.75f);
  const auto tick = gui.bounds_of_colour(ui::toolbar::meter_tick);
  ASSERT_TRUE(tick);
  EXPECT_NEAR((tick->min.x + tick->max.x) / 2.0f, origin.x + width, 0.6f);
}

TEST_F(LevelMeterPaint, SilenceAndBrokenLevelsPaintOnlyTheBackground) {
  // NaN fails each ordered comparison, so it needs a case of its own beside zero and negative
  // levels.
  for (const auto& [peak, level] : {std::pair{0.0f, 0.0f}, std::pair{NAN, NAN}, std::pair{-1.0f, -1.0f}}) {
    paint(peak, level);
    EXPECT_TRUE(gui.bounds_of_colour(ui::toolbar::meter_background));
    for (const ImU32 colour : {ui::toolbar::meter_green, ui::toolbar::meter_amber, ui::toolbar::meter_red,
                               ui::toolbar::meter_tick}) {
      EXPECT_EQ(gui.vertices_with_colour(colour), 0u) << peak;
    }
  }
}

TEST(LevelMeterColour, ThePeakChoosesTheColour) {
  EXPECT_EQ(ui::toolbar::meter_colour(0.5f), ui::toolbar::meter_green);
  // The limits differ in kind: 0.7 itself is still green, while 1.0 itself is already red.
  EXPECT_EQ(ui::toolbar::meter_colour(0.7f), ui::toolbar::meter_green);
  EXPECT_EQ(ui::toolbar::meter_colour(0.71f), ui::toolbar::meter_amber);
  EXPECT_EQ(ui::toolbar::meter_colour(1.0f), ui::toolbar::meter_red);
}

}  // namespace
}  // namespace tavrin::test
