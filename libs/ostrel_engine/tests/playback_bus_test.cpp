/*
 * Checks how a MixBus sums, clips and frees its sources, and how a Sink queues and steers sources
 * on it. The tests pull the bus by hand, so its time moves only by the frames they ask for.
 * Sources reach the bus directly through `add`, once in bus format, or through the `append` of a
 * sink. Samples are interleaved stereo, so index 2 * n is the left side of frame n.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "ostrel/playback/convert.hpp"
#include "ostrel/playback/sources.hpp"
#include "ostrel/tee.hpp"
#include "ostrel/track/player/render.hpp"
#include "signal_measure.hpp"

namespace ostrel::tee {
namespace {

using playback::BufferSource;

// The default rate is the one the bus runs at, so a source frame lasts one output frame and tests
// can index the output by source frame.
std::unique_ptr<playback::Source> stereo_buffer(std::vector<float> samples, std::uint32_t rate = 48000,
                                                float gain = 1.0f) {
  return std::make_unique<BufferSource>(std::move(samples), 2, rate, gain);
}

std::vector<float> constant(std::size_t frames, float value) { return std::vector<float>(frames * 2, value); }

std::vector<float> mono_sine(std::size_t frames, double hz, double rate) {
  std::vector<float> samples(frames);
  for (std::size_t k = 0; k < frames; ++k) {
    samples[k] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(k) / rate));
  }
  return samples;
}

// Each call moves the bus on, so a second pull continues where the first ended.
std::vector<float> pull(MixBus& bus, std::size_t frames) {
  std::vector<float> out(frames * 2);
  bus.pull(out);
  return out;
}

std::vector<float> channel(std::span<const float> stereo, std::size_t which) {
  std::vector<float> out;
  for (std::size_t i = which; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

// Frames of the stereo signal until its last sound.
std::size_t sounding_frames(std::span<const float> stereo) {
  // The last sample that is not zero at index 7 gives 7 / 2 + 1 = 4 frames. Silence in between
  // counts, and an all-silent signal gives 0.
  std::size_t last = 0;
  for (std::size_t i = 0; i < stereo.size(); ++i) {
    if (stereo[i] != 0.0f) last = i / 2 + 1;
  }
  return last;
}

// Both sources sound in frames 0 to 99 (0.25 + 0.125), only the longer one up to frame 299, then
// none. The exact 0.375 also shows that the clip leaves a sum this low alone.
TEST(MixBus, SumsItsSourcesAndFreesThemOnceEnded) {
  MixBus bus;
  ASSERT_TRUE(bus.add(playback::to_bus_format(stereo_buffer(constant(100, 0.25f)))));
  ASSERT_TRUE(bus.add(playback::to_bus_format(stereo_buffer(constant(300, 0.125f)))));
  const auto out = pull(bus, 1000);
  EXPECT_EQ(out[0], 0.375f);
  EXPECT_EQ(out[2 * 200], 0.125f);
  EXPECT_EQ(out[2 * 400], 0.0f);
  EXPECT_EQ(bus.collect(), 2u);
}

TEST(MixBus, NeverGivesTheDeviceAnythingButFiniteFullScaleSamples) {
  MixBus bus;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Two frames, each with a value that is not finite on the left and one beyond full scale on the
  // right. The first kind becomes silence, the second is clipped.
  ASSERT_TRUE(bus.add(playback::to_bus_format(stereo_buffer({nan, 3.0f, -std::numeric_limits<float>::infinity(), -2.0f}))));
  const auto out = pull(bus, 2);
  // Sounds on their own are soft clipped, so they stay just inside full scale.
  EXPECT_EQ(out, (std::vector<float>{0.0f, track::player::render::soft_clip(3.0f), 0.0f,
                                     track::player::render::soft_clip(-2.0f)}));
}

TEST(MixBus, SoundsOnTheirOwnAreSoftClippedTogetherAsASongMixIs) {
  MixBus bus;
  // The sum 1.5 is clipped once, after adding. Clipping each source alone could still let the sum
  // pass full scale.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(bus.add(playback::to_bus_format(stereo_buffer(constant(100, 0.5f)))));
  const auto out = pull(bus, 100);
  EXPECT_EQ(out[0], track::player::render::soft_clip(1.5f));
  EXPECT_LT(out[0], 1.0f);
}

TEST(MixBus, ASinkPlayingAClippedMixIsNotClippedAgain) {
  MixBus bus;
  playback::Sink sink = bus.create_sink().value();
  ASSERT_TRUE(sink.append(stereo_buffer(constant(200, 0.9f))));
  const auto out = pull(bus, 200);
  // Frame 100 lies in the middle of the source, away from the edges the converter smooths, and the
  // tolerance is far smaller than the 0.008 a second clip would take off.
  EXPECT_NEAR(out[2 * 100], 0.9f, 1e-3f);  // a second clip would give 0.892
}

TEST(MixBus, WithNothingToPlayItGivesSilenceForEver) {
  MixBus bus;
  const auto out = pull(bus, 4096);
  EXPECT_EQ(testing::peak(out), 0.0f);
}

TEST(MixBus, RefusesSourcesBeyondWhatItCanHoldUntilPulled) {
  MixBus bus;
  std::size_t accepted = 0;
  // Asks for more than twice the limit, so refusals must continue after the first one.
  for (std::size_t i = 0; i < 2 * max_sources + 1; ++i) {
    accepted += bus.add(playback::to_bus_format(stereo_buffer(constant(10, 0.0f)))) ? 1 : 0;
  }
  EXPECT_EQ(accepted, max_sources);
  // Longer than the ten frames of each source. There is room again afterwards without a call to
  // `collect`.
  pull(bus, 64);
  EXPECT_TRUE(bus.add(playback::to_bus_format(stereo_buffer(constant(10, 0.0f)))));
}

TEST(MixBus, AMonoSourceAtAnotherRatePlaysAtItsPitchAndSpeedOnBothSides) {
  MixBus bus;
  const double hz = 441.0;
  ASSERT_TRUE(bus.add(playback::to_bus_format(
      std::make_unique<BufferSource>(mono_sine(22050, hz, 22050.0), 1, 22050))));
  const auto out = pull(bus, 120000);
  const auto left = channel(out, 0);
  const auto right = channel(out, 1);
  EXPECT_EQ(left, right);
  // 22050 samples at 22050 Hz are one second, which is 48000 bus frames.
  EXPECT_NEAR(static_cast<double>(sounding_frames(out)), 48000.0, 100.0);
  // One period is 48000 / 441, about 108.8 frames; playing at the wrong rate would shift it. Both
  // measurements stop well before the source ends, and the level also skips the start.
  EXPECT_NEAR(testing::mean_period(std::span(left).first(40000)), 48000.0 / hz, 0.05);
  EXPECT_NEAR(testing::rms(std::span(left).subspan(1000, 40000)), 0.5 / std::numbers::sqrt2, 0.005);
}

// The bus is declared before the sink, so it exists when the sink is made and outlives it.
class SinkTest : public ::testing::Test {
 protected:
  MixBus bus;
  playback::Sink sink = bus.create_sink().value();
};

// `len` counts sources still to finish, the playing one included. Frames 50 and 150 are the
// middles of the two sources, and frame 300 is past both.
TEST_F(SinkTest, PlaysItsSourcesOneAfterAnother) {
  ASSERT_TRUE(sink.append(stereo_buffer(constant(100, 0.5f), 48000)));
  ASSERT_TRUE(sink.append(stereo_buffer(constant(100, 0.25f), 48000)));
  EXPECT_EQ(sink.len(), 2u);
  const auto out = pull(bus, 400);
  // The converter of a sink smooths the edges; the middles are exact.
  EXPECT_NEAR(out[2 * 50], 0.5f, 1e-3f);
  EXPECT_NEAR(out[2 * 150], 0.25f, 1e-3f);
  EXPECT_NEAR(out[2 * 300], 0.0f, 1e-3f);
  EXPECT_EQ(sink.len(), 0u);
}

TEST_F(SinkTest, VolumeAndSeekSetBeforeTheSourceApplyToItsFirstBlock) {
  sink.set_volume(0.5f);
  sink.seek(std::chrono::milliseconds(500));
  std::vector<float> ramp(2 * 48000);
  // Each sample holds its own time in seconds, so the output tells where playback started: 500 ms
  // in gives 0.5, 200 frames later about 0.504, and half volume makes that 0.252.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i / 2) / 48000.0f;
  ASSERT_TRUE(sink.append(stereo_buffer(std::move(ramp))));
  const auto out = pull(bus, 512);
  EXPECT_NEAR(out[2 * 200], 0.5f * (0.5f + 200.0f / 48000.0f), 2e-3f);
}

TEST_F(SinkTest, APausedSinkIsSilentAndResumesWhereItStopped) {
  ASSERT_TRUE(sink.append(stereo_buffer(constant(2000, 0.5f))));
  pull(bus, 500);
  sink.pause();
  EXPECT_TRUE(sink.is_paused());
  // The pause is longer than the 1500 frames left, so a sink that kept consuming its source in
  // silence would have nothing to resume.
  EXPECT_EQ(testing::peak(pull(bus, 5000)), 0.0f);
  sink.resume();
  const auto rest = pull(bus, 3000);
  EXPECT_NEAR(static_cast<double>(sounding_frames(rest)), 1500.0, 40.0);
}

TEST_F(SinkTest, SpeedChangesHowLongASourcePlays) {
  sink.set_speed(2.0f);
  ASSERT_TRUE(sink.append(stereo_buffer(constant(4800, 0.5f))));
  EXPECT_NEAR(static_cast<double>(sounding_frames(pull(bus, 9600))), 2400.0, 40.0);
}

// Finite speeds are clamped to 0.05 to 8, so 1e30 gives 8, while NaN and infinity fall back to
// normal speed.
TEST_F(SinkTest, SpeedsAreHeldPlayable) {
  struct Case {
    float given;
    float kept;
  };
  for (const Case c : {Case{0.0f, 0.05f}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                       Case{std::numeric_limits<float>::infinity(), 1.0f}, Case{1e30f, 8.0f}, Case{-3.0f, 0.05f},
                       Case{1.5f, 1.5f}}) {
    sink.set_speed(c.given);
    EXPECT_EQ(sink.speed(), c.kept) << c.given;
  }
  sink.set_speed(0.0f);
  // At the lowest speed 100 frames stretch to about 2000, so the source sounds through the whole
  // pull; at a true zero it would never advance.
  ASSERT_TRUE(sink.append(stereo_buffer(constant(100, 0.5f))));
  EXPECT_GT(testing::peak(pull(bus, 1000)), 0.4f);
}

TEST_F(SinkTest, VolumesAreHeldPlayable) {
  sink.set_volume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(sink.volume(), 1.0f);
  sink.set_volume(-2.0f);
  EXPECT_EQ(sink.volume(), 0.0f);
}

TEST_F(SinkTest, AStoppedSinkEndsAndIsFreedWithItsSources) {
  // Far longer than what is pulled, so the silence below comes from the stop and not from the
  // source running out.
  ASSERT_TRUE(sink.append(stereo_buffer(constant(100000, 0.5f))));
  pull(bus, 100);
  sink.stop();
  EXPECT_EQ(testing::peak(pull(bus, 100)), 0.0f);
  // The sink counts as one source of the bus, whatever it had queued.
  EXPECT_EQ(bus.collect(), 1u);
  EXPECT_FALSE(sink.append(stereo_buffer(constant(10, 0.5f))));
}

// The fixture's own sink has nothing queued, so any sound left would come from the dropped one.
TEST_F(SinkTest, DroppingTheSinkStopsIt) {
  {
    auto other = bus.create_sink().value();
    ASSERT_TRUE(other.append(stereo_buffer(constant(100000, 0.5f))));
    pull(bus, 100);
  }
  EXPECT_EQ(testing::peak(pull(bus, 100)), 0.0f);
}

}  // namespace
}  // namespace ostrel::tee
