/*
 * Checks the arithmetic that turns a held key into a note length in beats. A minimum comes from
 * the grid, the sound's envelope and the tempo; the held time is raised to it and then snapped.
 * Zero, negative and NaN inputs are covered too, and each has a finite expected result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavrin/input/note_timing.hpp"

namespace tavrin::input {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(NoteTiming, FinishedLengthsSnapButNeverFallBelowTheMinimum) {
  struct Case {
    float held, minimum, snap, expected;
  };
  // In the sixth case 0.3 is raised to the minimum 0.42, which is 1.68 steps of 0.25 and rounds to
  // 2 steps, or 0.5.
  const Case cases[] = {
      {0.6f, 0.25f, 0.25f, 0.5f},    // rounds down to the grid
      {0.63f, 0.25f, 0.25f, 0.75f},  // halves and above round up
      {0.1f, 0.25f, 0.25f, 0.25f},   // a tap is the minimum
      {0.6f, 0.42f, 0.25f, 0.5f},
      {0.45f, 0.42f, 0.25f, 0.5f},
      {0.3f, 0.42f, 0.25f, 0.5f},   // the minimum, then the grid
      {0.3f, 0.3f, 1.0f, 0.3f},     // the grid rounds to 0: the minimum
      {0.6f, 0.25f, 0.0f, 0.6f},    // no snapping
      {0.6f, 0.25f, -1.0f, 0.6f},
      {nan, 0.25f, 0.25f, 0.25f},
      {0.6f, 0.25f, nan, 0.6f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(finished_duration(c.held, c.minimum, c.snap), c.expected)
        << c.held << " held, minimum " << c.minimum << ", snap " << c.snap;
  }
}

// 0.125 is exactly half a step of 0.25 and goes up to one step, while 0.124 is 0.496 of a step and
// goes to 0.
TEST(NoteTiming, SnappingRoundsHalvesAwayFromZero) {
  EXPECT_FLOAT_EQ(snapped(0.125f, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(snapped(0.124f, 0.25f), 0.0f);
  EXPECT_FLOAT_EQ(snapped(-0.125f, 0.25f), -0.25f);
  EXPECT_FLOAT_EQ(snapped(1.37f, 0.0f), 1.37f);
}

TEST(NoteTiming, TheMinimumCoversTheSoundsEnvelopeAtTheTempo) {
  ostrel::song::Sound sound;
  sound.attack.seconds = 0.1f;
  sound.decay.seconds = 0.2f;
  sound.release.seconds = 0.3f;
  // The envelope lasts 0.1 + 0.2 + 0.3 = 0.6 seconds, which is 1.2 beats at two beats a second.
  // The larger of that and the grid step wins, hence 2.0 on the next line.
  EXPECT_FLOAT_EQ(minimum_duration(0.25f, &sound, 120.0f), 1.2f);
  EXPECT_FLOAT_EQ(minimum_duration(2.0f, &sound, 120.0f), 2.0f);
  EXPECT_FLOAT_EQ(minimum_duration(0.0f, nullptr, 120.0f), 0.25f);
  EXPECT_FLOAT_EQ(minimum_duration(0.5f, nullptr, 120.0f), 0.5f);
  EXPECT_FLOAT_EQ(minimum_duration(0.25f, &sound, nan), 0.25f);
  // 1e38 times the tempo of 120 no longer fits a float; the expected length is the grid step, as
  // with a NaN tempo.
  sound.release.seconds = 1e38f;
  EXPECT_FLOAT_EQ(minimum_duration(0.25f, &sound, 120.0f), 0.25f);
}

TEST(NoteTiming, TheClockRunsAtTheTempo) {
  // 1.5 seconds at 120 beats per minute are 3 beats, added to the starting beat 2.
  EXPECT_FLOAT_EQ(clock_beat(2.0f, 1.5, 120.0f), 5.0f);
  EXPECT_FLOAT_EQ(clock_beat(0.0f, 0.0, 90.0f), 0.0f);
}

}  // namespace
}  // namespace tavrin::input
