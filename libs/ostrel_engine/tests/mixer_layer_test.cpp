#include <gtest/gtest.h>

#include <optional>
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

TEST(MixerLayer, StartFramesPlaceTheCursorAndWrapLoopingLayers) {
  struct Case {
    std::optional<std::uint64_t> loop_start;
    std::uint64_t start_frame;
    std::uint64_t cursor;
  };
  const Case cases[] = {
      {std::nullopt, 5, 10},
      {std::nullopt, 50, 80},  // past the end: capped
      {10, 50, 40},            // 10 + (50 - 40)
      {10, 45, 30},
      {10, 3, 6},
      {60, 50, 80},  // a loop start beyond the samples is no loop
      {std::nullopt, std::numeric_limits<std::uint64_t>::max(), 80},
  };
  for (const Case& c : cases) {
    MixerLayer layer(counting_frames(40), c.loop_start, c.start_frame);
    EXPECT_EQ(layer.cursor(), c.cursor) << c.start_frame;
  }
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
