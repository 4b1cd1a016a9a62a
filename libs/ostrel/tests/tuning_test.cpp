/*
 * Pins down the numeric rules of tunings, scales and tempo. A tuning holds one period of ratios,
 * repeated upwards and downwards; a scale picks slots of that grid, and degrees walk through those
 * slots, with floored division for negative input. A tempo turns beats into seconds and back. Edge
 * inputs such as NaN, empty lists and the ends of int32 have their own cases.
 */
#include "ostrel/song/tuning.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "ostrel/song/scale.hpp"
#include "ostrel/song/tempo.hpp"

namespace ostrel::song {
namespace {

TEST(TuningTest, DefaultTuningHoldsTheNearestFloatsOfTwelveEqualSteps) {
  const Tuning tuning = Tuning::default_tuning();
  ASSERT_EQ(tuning.ratios.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    // Expects the double result rounded once to float and compares exactly; powers worked out in
    // float could land on a neighbouring value.
    EXPECT_EQ(tuning.ratios[i], static_cast<float>(std::exp2(static_cast<double>(i) / 12.0))) << i;
  }
  EXPECT_EQ(tuning.period, 2.0f);
}

TEST(TuningTest, FrequenciesInTheDefaultTuning) {
  const Tuning tuning = Tuning::default_tuning();
  EXPECT_EQ(pitch_to_frequency_in(tuning, 0.0f, 440.0f), 440.0f);
  EXPECT_EQ(pitch_to_frequency_in(tuning, 12.0f, 440.0f), 880.0f);
  EXPECT_EQ(pitch_to_frequency_in(tuning, -12.0f, 440.0f), 220.0f);
  // Pitch -1 is slot 11 of the period below, hence the ratio 1.8877486 halved: about 415.3 Hz.
  EXPECT_EQ(pitch_to_frequency_in(tuning, -1.0f, 440.0f), 440.0f * (0.5f * 1.8877486f));
  EXPECT_NEAR(pitch_to_frequency_in(tuning, -1.0f, 440.0f), 415.3f, 0.01f);
  // Between slots the ratio moves geometrically, so halfway is the square root of the step.
  EXPECT_NEAR(pitch_to_frequency_in(tuning, 0.5f, 440.0f), 440.0f * std::sqrt(1.0594631f), 0.001f);
  // The last slot steps towards the next period's first slot.
  EXPECT_NEAR(tuning.ratio(11.5f), 1.8877486f * std::sqrt(2.0f / 1.8877486f), 1e-6f);
}

TEST(TuningTest, ATuningWithoutRatiosIsOneSlotPerPeriod) {
  const Tuning empty{{}, 3.0f};
  EXPECT_EQ(empty.slots_per_period(), 1u);
  // Pitch 2.5 is two whole periods, 3 * 3 = 9, and half a step towards the next, sqrt(3): about
  // 15.59.
  EXPECT_NEAR(empty.ratio(2.5f), 9.0f * std::sqrt(3.0f), 1e-4f);
}

TEST(TuningTest, ExtremePitchesFollowTheFormulaWithoutFaults) {
  const Tuning tuning = Tuning::default_tuning();
  EXPECT_TRUE(std::isnan(tuning.ratio(std::numeric_limits<float>::quiet_NaN())));
  // 1e30 is far outside the integer range, where a plain cast would be undefined. The power of the
  // period runs to infinity, or down to 0 for the negative pitch.
  EXPECT_EQ(tuning.ratio(1e30f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(tuning.ratio(-1e30f), 0.0f);
}

// In float, -1e-7 + 12 rounds to 12, one past the last slot. Wrapping that to slot 0 without
// moving up a period would give 220 Hz instead of 440.
TEST(TuningTest, APitchJustBelowAPeriodBoundaryBelongsToTheNextPeriod) {
  struct Case {
    Tuning tuning;
    float pitch;
    float expected;
  };
  const std::vector<Case> cases = {
      {Tuning::default_tuning(), -1e-7f, 440.0f},
      {Tuning::default_tuning(), 12.0f - 1e-7f, 880.0f},
      {Tuning::default_tuning(), -12.0f - 1e-6f, 220.0f},
      {Tuning{{}, 3.0f}, -1e-8f, 440.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(pitch_to_frequency_in(c.tuning, c.pitch, 440.0f), c.expected, c.expected * 1e-5f) << c.pitch;
    EXPECT_NEAR(c.tuning.ratio(c.pitch) * 440.0f, c.expected, c.expected * 1e-5f) << c.pitch;
  }
}

// Unlike ratio(), which passes NaN on, the frequency becomes 0.
TEST(TuningTest, APitchThatIsNotANumberHasNoFrequency) {
  EXPECT_EQ(pitch_to_frequency_in(Tuning::default_tuning(), std::numeric_limits<float>::quiet_NaN(), 440.0f), 0.0f);
}

TEST(TuningTest, EqualAndFromRatios) {
  EXPECT_EQ(Tuning::equal(0), (Tuning{{1.0f}, 2.0f}));
  const Tuning five = Tuning::equal(5);
  ASSERT_EQ(five.ratios.size(), 5u);
  EXPECT_EQ(five.ratios[2], std::exp2(2.0f / 5.0f));
  // Dividing by the first ratio turns 2 and 3 into 1 and 1.5; a first ratio of 0 leaves the list
  // undivided.
  EXPECT_EQ(Tuning::from_ratios(3.0f, {2.0f, 3.0f}), (Tuning{{1.0f, 1.5f}, 3.0f}));
  EXPECT_EQ(Tuning::from_ratios(2.0f, {}), (Tuning{{1.0f}, 2.0f}));
  EXPECT_EQ(Tuning::from_ratios(2.0f, {0.0f, 4.0f}), (Tuning{{0.0f, 4.0f}, 2.0f}));
}

// A dip holds the index, the ratio there and the one before it. Equal neighbours count as a dip;
// comparisons with NaN are false, so neither side of a NaN reports one.
TEST(TuningTest, FirstDipFindsWhereRatiosStopRising) {
  const std::vector<float> dip{1.0f, 1.25f, 1.2f};
  EXPECT_EQ(Tuning::first_dip(dip), (RatioDip{2, 1.2f, 1.25f}));
  const std::vector<float> rising{1.0f, 1.5f};
  EXPECT_EQ(Tuning::first_dip(rising), std::nullopt);
  const std::vector<float> flat{1.0f, 1.0f};
  EXPECT_EQ(Tuning::first_dip(flat), (RatioDip{1, 1.0f, 1.0f}));
  const std::vector<float> with_nan{1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
  EXPECT_EQ(Tuning::first_dip(with_nan), std::nullopt);
}

// Each ratio goes to the rounded step 12 * log2(ratio): 1.25 gives 3.86, so 4, and 1.5 gives 7.02,
// so 7. Those grid slots take the exact ratio and the others keep the equal step.
TEST(TuningTest, SplitGridAndScalePutsEachRatioOnItsStep) {
  const Tuning just{{1.0f, 1.25f, 1.5f}, 2.0f};
  const auto split = just.split_grid_and_scale(12);
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->slots, (std::vector<std::size_t>{0, 4, 7}));
  EXPECT_EQ(split->grid.ratios.size(), 12u);
  EXPECT_EQ(split->grid.ratios[4], 1.25f);
  EXPECT_EQ(split->grid.ratios[5], std::exp2(5.0f / 12.0f));
  EXPECT_EQ((Tuning{{}, 2.0f}.split_grid_and_scale(3)->slots), (std::vector<std::size_t>{}));
}

// 1.01 lands at 0.17 and rounds to step 0, already taken by 1; 1.99 lands at 11.91 and rounds to
// 12, outside 0 to 11. As many ratios as steps is already too many.
TEST(TuningTest, SplitGridAndScaleRefusesWhatDoesNotFit) {
  EXPECT_EQ((Tuning{{1.0f, 1.5f}, 3.0f}.split_grid_and_scale(12)), std::nullopt);       // not an octave
  EXPECT_EQ((Tuning{{1.0f, 1.5f}, 2.0f}.split_grid_and_scale(2)), std::nullopt);        // too many ratios
  EXPECT_EQ((Tuning{{1.0f, 1.01f}, 2.0f}.split_grid_and_scale(12)), std::nullopt);      // same step twice
  EXPECT_EQ((Tuning{{1.0f, -1.0f}, 2.0f}.split_grid_and_scale(12)), std::nullopt);      // not positive
  EXPECT_EQ((Tuning{{1.0f, 1.99f}, 2.0f}.split_grid_and_scale(12)), std::nullopt);      // rounds to 12
  EXPECT_EQ((Tuning{{1.0f, std::numeric_limits<float>::infinity()}, 2.0f}.split_grid_and_scale(12)), std::nullopt);
}

TEST(ScaleTest, SnapGoesToTheNearestScalePitchAndDownOnTies) {
  const Scale major_triad{{0, 4, 7}};
  // 2 is as far from 0 as from 4 and goes down. Slots of neighbouring periods compete too: 11 goes
  // up to 12, and -3 goes to -5, which is slot 7 one period lower.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{5, 4}, {6, 7}, {2, 0}, {11, 12}, {-1, 0}, {-3, -5}, {16, 16}};
  for (const auto& [pitch, snapped] : cases) EXPECT_EQ(major_triad.snap(pitch, 12), snapped) << pitch;
  EXPECT_EQ(Scale{}.snap(5, 12), 5);
}

TEST(ScaleTest, ExtremePitchesSnapWithoutOverflow) {
  const Scale scale{{0}};
  // The largest int32 is 7 above one multiple of 12 and 5 below the next, which no longer fits, so
  // the result is held at the limit. The smallest mirrors this with 8 and 4.
  EXPECT_EQ(scale.snap(std::numeric_limits<std::int32_t>::max(), 12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(scale.snap(std::numeric_limits<std::int32_t>::min(), 12), std::numeric_limits<std::int32_t>::min());
  // A slot past the int32 range is held at its largest value: the candidate
  // one period below it is the nearest.
  EXPECT_EQ((Scale{{std::numeric_limits<std::size_t>::max()}}.snap(0, 0)), std::numeric_limits<std::int32_t>::max() - 1);
}

// The remainder is floored, so -5 becomes 7. The scale's own slots are not reduced: slot 12 cannot
// match a remainder from 0 to 11. A period of 0 acts as 1, which puts pitch 5 on slot 0.
TEST(ScaleTest, ContainsTakesTheSlotModuloThePeriod) {
  const Scale scale{{0, 4, 7}};
  EXPECT_TRUE(scale.contains(16, 12));
  EXPECT_TRUE(scale.contains(-5, 12));
  EXPECT_FALSE(scale.contains(13, 12));
  EXPECT_TRUE(Scale{}.contains(13, 12));
  EXPECT_FALSE((Scale{{12}}.contains(0, 12)));
  EXPECT_TRUE((Scale{{0}}.contains(5, 0)));
}

// With three slots, degree -1 is the last slot of period -1, so 7 - 12 = -5. Without slots there
// is one degree per period, so degree 2 is 24.
TEST(GridAndScaleTest, DegreesWalkTheScaleThroughThePeriods) {
  const GridAndScale triad{Tuning::default_tuning(), {0, 4, 7}};
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0}, {1, 4}, {2, 7}, {3, 12}, {-1, -5}, {-3, -12}};
  for (const auto& [degree, pitch] : cases) EXPECT_EQ(triad.pitch(degree), pitch) << degree;
  EXPECT_EQ((GridAndScale{Tuning::default_tuning(), {}}.pitch(2)), 24);
  EXPECT_EQ(triad.pitch(std::numeric_limits<std::int32_t>::max()), std::numeric_limits<std::int32_t>::max());
}

TEST(TempoTest, SteadyTempo) {
  const Tempo tempo{120.0f, 1.0f, 1.0f};
  EXPECT_EQ(tempo.seconds_at(4.0f), 2.0f);
  EXPECT_EQ(tempo.span_seconds(2.0f, 4.0f), 2.0f);
  EXPECT_EQ(tempo.beat_at(2.0f), 4.0f);
}

TEST(TempoTest, RampingTempoAndItsInverse) {
  const Tempo tempo{60.0f, 2.0f, 8.0f};
  const float seconds = tempo.seconds_at(8.0f);
  // The rate grows evenly over beats from 1 to 2 beats a second, so the time is the integral of 1
  // / (1 + b/8) from 0 to 8: 8 ln 2, about 5.55 s.
  EXPECT_NEAR(seconds, 8.0f * std::log(2.0f), 1e-5f);
  EXPECT_NEAR(tempo.beat_at(seconds), 8.0f, 1e-5f);
  EXPECT_NEAR(tempo.span_seconds(0.0f, 8.0f), seconds, 1e-6f);
  // A change below 0.0001 counts as steady.
  EXPECT_EQ((Tempo{60.0f, 1.00005f, 8.0f}.seconds_at(3.0f)), 3.0f);
}

}  // namespace
}  // namespace ostrel::song
