#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "ostrel/track/mixer/mixer_layer.hpp"

namespace ostrel::track::mixer {
namespace {

// Frame k of the layer holds (k, -k).
std::vector<float> counting_frames(std::size_t frames) {
  std::vector<float> samples;
  for (std::size_t k = 0; k < frames; ++k) {
    samples.push_back(static_cast<float>(k));
    samples.push_back(-static_cast<float>(k));
  }
  return samples;
}

float next_left(MixerLayer& layer) { return layer.take_frame().value().left; }

TEST(MixerLayer, ALayerOfOddLengthNeverPlaysItsLastSample) {
  MixerLayer layer({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, std::nullopt, 0);
  EXPECT_TRUE(layer.take_frame());
  EXPECT_TRUE(layer.take_frame());
  EXPECT_FALSE(layer.take_frame());
  EXPECT_TRUE(layer.is_exhausted());
}

struct StartCase {
  std::optional<std::uint64_t> loop_start;
  std::uint64_t start_frame;
  std::uint64_t cursor;
};

// Start frames of a layer of 40 frames, and where its cursor goes.
const StartCase start_cases[] = {
    {std::nullopt, 5, 10},
    {std::nullopt, 50, 80},  // past the end: capped
    {10, 50, 40},            // 10 + (50 - 40)
    {10, 45, 30},
    {10, 3, 6},
    {60, 50, 80},  // a loop start beyond the samples is no loop
    {std::nullopt, std::numeric_limits<std::uint64_t>::max(), 80},
};

TEST(MixerLayer, StartFramesPlaceTheCursorAndWrapLoopingLayers) {
  for (const StartCase& c : start_cases) {
    MixerLayer layer(counting_frames(40), c.loop_start, c.start_frame);
    EXPECT_EQ(layer.cursor(), c.cursor) << c.start_frame;
  }
}

// A lane whose chunks are given back into `returned`.
std::shared_ptr<LayerSamples> lane_into(std::vector<const float*>& returned) {
  return LayerSamples::streamed([&returned](const float* chunk) { returned.push_back(chunk); });
}

// Samples whose length comes only when the render's thread opens them: until then
// the layer waits, neither ended nor looping, and a seek meanwhile is where it is
// placed once they are open.
TEST(MixerLayer, ALayerNotOpenedYetWaitsAndIsPlacedOnceItsLengthComes) {
  for (const bool seeks_first : {false, true}) {
    for (const StartCase& c : start_cases) {
      std::vector<const float*> returned;
      auto samples = lane_into(returned);
      MixerLayer layer(samples, c.loop_start, seeks_first ? 7 : c.start_frame);
      if (seeks_first) layer.seek_to_frame(c.start_frame);
      EXPECT_TRUE(layer.waits()) << c.start_frame;
      EXPECT_FALSE(layer.at_end());
      EXPECT_FALSE(layer.is_exhausted());
      EXPECT_FALSE(layer.loops());
      const std::vector<float> frames = counting_frames(40);
      samples->open(40);
      ASSERT_TRUE(samples->push(SampleRun{frames.data(), 0, 40}));
      const bool at_the_end = c.cursor == 80;
      EXPECT_FALSE(layer.waits()) << c.start_frame;
      EXPECT_EQ(layer.cursor(), c.cursor) << c.start_frame << (seeks_first ? " after a seek" : "");
      EXPECT_EQ(layer.is_exhausted(), at_the_end) << c.start_frame;
      if (!at_the_end) {
        EXPECT_EQ(next_left(layer), static_cast<float>(c.cursor / 2)) << c.start_frame;
      }
    }
  }
}

// The frames of a lane in the order they are played: the layer waits wherever the
// lane has not brought the frame, moves past the runs before it (handing them back
// only once the renderer takes them), plays a run without samples as silence, and
// waits at a loop's wrap and after a seek until the run of that frame comes.
TEST(MixerLayer, ALayerWaitsAtEveryFrameItsLaneHasNotBrought) {
  const std::vector<float> frames = counting_frames(30);
  std::vector<const float*> returned;
  auto samples = lane_into(returned);
  samples->open(30);
  MixerLayer layer(samples, 10, 5);
  EXPECT_TRUE(layer.waits());
  ASSERT_TRUE(samples->push(SampleRun{frames.data(), 0, 10}));
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), 5.0f);
  layer.seek_to_frame(9);
  EXPECT_EQ(next_left(layer), 9.0f);
  EXPECT_TRUE(layer.waits());
  ASSERT_TRUE(samples->push(SampleRun{nullptr, 10, 10}));
  ASSERT_TRUE(samples->push(SampleRun{frames.data() + 40, 20, 10}));
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), 0.0f);  // silence
  layer.seek_to_frame(29);
  EXPECT_EQ(next_left(layer), 29.0f);
  EXPECT_TRUE(returned.empty());
  samples->take_back();
  EXPECT_EQ(returned, (std::vector<const float*>{frames.data()}));
  // At its end the layer wraps to its loop start, which has not come again.
  EXPECT_TRUE(layer.waits());
  EXPECT_FALSE(layer.is_exhausted());
  ASSERT_TRUE(samples->push(SampleRun{frames.data() + 20, 10, 10}));
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), 10.0f);
}

// The runs a lane still holds when it goes are handed back then, whoever lets go last.
TEST(MixerLayer, ALaneGoingHandsBackWhatItHolds) {
  const std::vector<float> frames = counting_frames(20);
  std::vector<const float*> returned;
  {
    auto samples = lane_into(returned);
    samples->open(20);
    ASSERT_TRUE(samples->push(SampleRun{frames.data(), 0, 10}));
    ASSERT_TRUE(samples->push(SampleRun{nullptr, 10, 5}));
    ASSERT_TRUE(samples->push(SampleRun{frames.data() + 30, 15, 5}));
    MixerLayer layer(samples, std::nullopt, 12);
    ASSERT_FALSE(layer.waits());
    samples->take_back();
    EXPECT_EQ(returned.size(), 1u);
  }
  EXPECT_EQ(returned, (std::vector<const float*>{frames.data(), frames.data() + 30}));
}

TEST(MixerLayer, AFullLaneTakesNoMoreRuns) {
  std::vector<const float*> returned;
  auto samples = lane_into(returned);
  samples->open(2 * LayerSamples::lane_runs);
  for (std::size_t i = 0; i < LayerSamples::lane_runs; ++i) ASSERT_TRUE(samples->push(SampleRun{nullptr, i, 1}));
  EXPECT_EQ(samples->room(), 0u);
  EXPECT_FALSE(samples->push(SampleRun{nullptr, LayerSamples::lane_runs, 1}));
  MixerLayer layer(samples, std::nullopt, 3);
  ASSERT_FALSE(layer.waits());
  samples->take_back();
  EXPECT_EQ(samples->room(), 3u);
}

// The renderer hands over chunks of a ring it reuses once they come back, while the
// mixer's side reads: every frame it takes is the one written there.
TEST(MixerLayer, FramesReadWhileTheRendererHandsThemOverAreTheOnesWritten) {
  constexpr std::size_t chunk = 16;
  constexpr std::size_t frames = 4096;
  const std::vector<float> expected = counting_frames(frames);
  std::vector<std::vector<float>> ring(8, std::vector<float>(2 * chunk));
  std::atomic<std::size_t> in_use = 0;
  auto samples = LayerSamples::streamed([&](const float*) { --in_use; });
  samples->open(frames);
  MixerLayer layer(samples, std::nullopt, 0);
  std::jthread renderer([&] {
    for (std::size_t first = 0; first < frames;) {
      samples->take_back();
      if (in_use == ring.size()) {
        std::this_thread::yield();
        continue;
      }
      std::vector<float>& room = ring[(first / chunk) % ring.size()];
      std::copy_n(expected.begin() + static_cast<std::ptrdiff_t>(2 * first), room.size(), room.begin());
      ++in_use;
      ASSERT_TRUE(samples->push(SampleRun{room.data(), first, chunk}));
      first += chunk;
    }
  });
  std::size_t taken = 0;
  bool wrong = false;
  while (!layer.at_end()) {
    if (layer.waits()) {
      std::this_thread::yield();
      continue;
    }
    const std::uint64_t frame = layer.cursor() / 2;
    const StereoFrame got = layer.take_frame().value();
    wrong = wrong || got.left != expected[2 * frame] || got.right != expected[2 * frame + 1];
    ++taken;
  }
  EXPECT_FALSE(wrong);
  EXPECT_EQ(taken, frames);
}

TEST(MixerLayer, ALoopingLayerWrapsSeamlesslyAndIsNeverExhausted) {
  MixerLayer layer(counting_frames(4), 1, 3);
  EXPECT_EQ(next_left(layer), 3.0f);
  EXPECT_EQ(next_left(layer), 1.0f);
  EXPECT_EQ(next_left(layer), 2.0f);
  EXPECT_EQ(next_left(layer), 3.0f);
  EXPECT_EQ(next_left(layer), 1.0f);
  EXPECT_FALSE(layer.is_exhausted());
}

TEST(MixerLayer, SeekUsesTheSameWrapping) {
  MixerLayer layer(counting_frames(40), 10, 0);
  layer.seek_to_frame(50);
  EXPECT_EQ(next_left(layer), 20.0f);
  layer.seek_to_frame(7);
  EXPECT_EQ(next_left(layer), 7.0f);
}

TEST(MixerLayer, SamplesThatAreNotFiniteComeOutAsSilence) {
  MixerLayer layer({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}, std::nullopt, 0);
  const StereoFrame frame = layer.take_frame().value();
  EXPECT_EQ(frame.left, 0.0f);
  EXPECT_EQ(frame.right, 0.0f);
}

}  // namespace
}  // namespace ostrel::track::mixer
