/*
 * Tests Recorder's arithmetic and ownership without opening a device. An empty CaptureStream
 * stands in for the input, and the tests append to a CaptureBuffer they share with the recorder,
 * so the elapsed time follows from the pushed sample count alone. The last test checks the same
 * duration rule on a finished Recording.
 */
#include "ostrel/record/recorder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel::record {
namespace {

// A recorder without a device, fed by pushing blocks the way the input thread does.
struct PushedRecorder {
  // Must stay declared before recorder: members are initialised in declaration order, and the
  // constructor hands this pointer on. The limit is far above the 96000 samples pushed at most.
  std::shared_ptr<CaptureBuffer> buffer = std::make_shared<CaptureBuffer>(1'000'000);
  Recorder recorder;

  PushedRecorder(std::uint32_t rate, std::uint16_t channels) : recorder(CaptureStream{}, buffer, rate, channels) {}
};

TEST(Recorder, MeasuresPushedBlocksAndHandsThemOver) {
  PushedRecorder pushed(48000, 2);
  EXPECT_EQ(pushed.recorder.recorded_seconds(), 0.0F);
  // 48000 interleaved samples in 2 channels are 24000 frames, which is half a second at 48000 Hz.
  const std::vector<std::int16_t> block(48000, 32767);
  pushed.buffer->append(std::span<const std::int16_t>(block));
  EXPECT_FLOAT_EQ(pushed.recorder.recorded_seconds(), 0.5F);
  pushed.buffer->append(std::span<const std::int16_t>(block));
  EXPECT_FLOAT_EQ(pushed.recorder.recorded_seconds(), 1.0F);

  const Recording recording = std::move(pushed.recorder).stop();
  EXPECT_EQ(recording.sample_rate, 48000U);
  EXPECT_EQ(recording.channels, 2U);
  ASSERT_EQ(recording.samples.size(), 96000U);
  EXPECT_FLOAT_EQ(recording.samples.front(), 1.0F);
  EXPECT_FLOAT_EQ(recording.seconds(), 1.0F);
}

// With a channel count of 0 the duration is taken as for one channel: 22050 / 44100 = 0.5 s, with
// no division by zero.
TEST(Recorder, NoChannelsCountAsMono) {
  PushedRecorder pushed(44100, 0);
  const std::vector<float> block(22050, 0.0F);
  pushed.buffer->append(std::span<const float>(block));
  EXPECT_FLOAT_EQ(pushed.recorder.recorded_seconds(), 0.5F);
}

TEST(Recorder, FullBufferIsReported) {
  auto buffer = std::make_shared<CaptureBuffer>(4);
  const Recorder recorder(CaptureStream{}, buffer, 8000, 1);
  EXPECT_FALSE(recorder.is_full());
  // Six samples against a limit of four: overshooting the limit reports full just as reaching it
  // does.
  const std::array<float, 6> block{};
  buffer->append(std::span<const float>(block));
  EXPECT_TRUE(recorder.is_full());
}

TEST(Recorder, MovedFromRecorderReadsAsEmpty) {
  PushedRecorder pushed(8000, 1);
  const std::array<float, 8> block{};
  pushed.buffer->append(std::span<const float>(block));
  Recorder moved = std::move(pushed.recorder);
  // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from recorder must stay harmless
  EXPECT_EQ(pushed.recorder.recorded_seconds(), 0.0F);
  EXPECT_TRUE(std::move(pushed.recorder).stop().samples.empty());
  // Stopping the moved-from recorder must not have drained the samples, so all 8 are still here
  // for the new owner.
  EXPECT_EQ(std::move(moved).stop().samples.size(), 8U);
}

TEST(Recording, SecondsFollowChannelsAndRate) {
  struct Case {
    std::size_t samples;
    std::uint32_t rate;
    std::uint16_t channels;
    float seconds;
  };
  // Seconds are samples / (channels * rate), for example 6 / (3 * 4) = 0.5. Zero channels count as
  // one, and a rate of 0 gives 0 seconds instead of dividing by it.
  const std::vector<Case> cases = {
      {96000, 48000, 2, 1.0F}, {44100, 44100, 1, 1.0F}, {44100, 44100, 0, 1.0F},
      {0, 44100, 2, 0.0F},     {6, 4, 3, 0.5F},         {10, 0, 1, 0.0F},
  };
  for (const Case& c : cases) {
    const Recording recording{std::vector<float>(c.samples), c.rate, c.channels};
    EXPECT_FLOAT_EQ(recording.seconds(), c.seconds) << c.samples << " " << c.rate << " " << c.channels;
  }
}

}  // namespace
}  // namespace ostrel::record
