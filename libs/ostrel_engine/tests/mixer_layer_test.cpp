#include <gtest/gtest.h>

#include <algorithm>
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

// Samples whose length comes only when the render's thread opens them: until then
// the layer waits, neither ended nor looping, and a seek meanwhile is where it is
// placed once they are open.
TEST(MixerLayer, ALayerNotOpenedYetWaitsAndIsPlacedOnceItsLengthComes) {
  for (const bool seeks_first : {false, true}) {
    for (const StartCase& c : start_cases) {
      auto samples = LayerSamples::to_be_opened();
      MixerLayer layer(samples, c.loop_start, seeks_first ? 7 : c.start_frame);
      if (seeks_first) layer.seek_to_frame(c.start_frame);
      EXPECT_TRUE(layer.waits()) << c.start_frame;
      EXPECT_FALSE(layer.at_end());
      EXPECT_FALSE(layer.is_exhausted());
      EXPECT_FALSE(layer.loops());
      const std::vector<float> frames = counting_frames(40);
      samples->open(frames.size());
      std::ranges::copy(frames, samples->room(0, frames.size()).begin());
      samples->publish(0, frames.size());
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

constexpr std::size_t chunk_frames = LayerSamples::chunk_samples / 2;

// Samples of `frames` counting frames, opened, none published.
std::shared_ptr<LayerSamples> counting_samples_to_render(std::size_t frames) {
  auto samples = LayerSamples::to_be_rendered(2 * frames);
  std::ranges::copy(counting_frames(frames), samples->room(0, 2 * frames).begin());
  return samples;
}

void publish_chunk(LayerSamples& samples, std::size_t chunk) {
  samples.publish(chunk * LayerSamples::chunk_samples, LayerSamples::chunk_samples);
}

// Rendered from the middle first: the layer plays wherever its chunks are published
// and waits wherever they are not, after a seek and at a loop's wrap too.
TEST(MixerLayer, ALayerWaitsAtEveryChunkNotPublishedWhereverItLies) {
  const std::size_t frames = 4 * chunk_frames + 10;  // a last chunk that is not whole
  auto samples = counting_samples_to_render(frames);
  MixerLayer layer(samples, 2 * chunk_frames, 2 * chunk_frames);
  EXPECT_TRUE(layer.waits());
  publish_chunk(*samples, 2);
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), static_cast<float>(2 * chunk_frames));
  layer.seek_to_frame(3 * chunk_frames - 1);
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), static_cast<float>(3 * chunk_frames - 1));
  EXPECT_TRUE(layer.waits());  // the next chunk is not published
  layer.seek_to_frame(0);
  EXPECT_TRUE(layer.waits());
  publish_chunk(*samples, 0);
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), 0.0f);
  // Nothing written publishes nothing, not even the last chunk, which is not whole.
  samples->publish(2 * frames, 0);
  samples->publish(4 * LayerSamples::chunk_samples, 0);
  layer.seek_to_frame(frames - 1);
  EXPECT_TRUE(layer.waits());
  // The last chunk, shorter than the others, and the one before it.
  samples->publish(4 * LayerSamples::chunk_samples, 20);
  publish_chunk(*samples, 3);
  layer.seek_to_frame(frames - 1);
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), static_cast<float>(frames - 1));
  // At its end the layer wraps to its loop start, published: it does not wait.
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), static_cast<float>(2 * chunk_frames));
  EXPECT_FALSE(samples->complete());
  publish_chunk(*samples, 1);
  EXPECT_TRUE(samples->complete());
}

TEST(MixerLayer, ALoopingLayerWaitsAtItsWrapWhenTheLoopStartIsNotPublished) {
  const std::size_t frames = 3 * chunk_frames;
  auto samples = counting_samples_to_render(frames);
  MixerLayer layer(samples, 0, frames - 1);
  publish_chunk(*samples, 2);
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), static_cast<float>(frames - 1));
  EXPECT_TRUE(layer.waits());
  publish_chunk(*samples, 0);
  ASSERT_FALSE(layer.waits());
  EXPECT_EQ(next_left(layer), 0.0f);
}

// The renderer publishes chunks from the middle on, then those before, while the
// mixer's side reads: every frame it takes is the one written there.
TEST(MixerLayer, FramesReadWhilePublishedOutOfOrderAreTheOnesWritten) {
  const std::size_t chunks = 64;
  const std::size_t frames = chunks * chunk_frames;
  auto samples = LayerSamples::to_be_rendered(2 * frames);
  const std::vector<float> expected = counting_frames(frames);
  MixerLayer layer(samples, std::nullopt, frames / 2);
  std::jthread renderer([&] {
    for (std::size_t i = 0; i < chunks; ++i) {
      const std::size_t chunk = (chunks / 2 + i) % chunks;
      const std::size_t first = chunk * LayerSamples::chunk_samples;
      const std::span<float> room = samples->room(first, LayerSamples::chunk_samples);
      std::copy_n(expected.begin() + static_cast<std::ptrdiff_t>(first), room.size(), room.begin());
      samples->publish(first, LayerSamples::chunk_samples);
    }
  });
  std::size_t taken = 0;
  bool wrong = false;
  for (bool second_half = true;;) {
    if (layer.waits()) {
      std::this_thread::yield();
      continue;
    }
    const std::uint64_t frame = layer.cursor() / 2;
    const std::optional<StereoFrame> got = layer.take_frame();
    if (!got) {
      if (!second_half) break;
      second_half = false;
      layer.seek_to_frame(0);
      continue;
    }
    wrong = wrong || got->left != expected[2 * frame] || got->right != expected[2 * frame + 1];
    ++taken;
  }
  EXPECT_FALSE(wrong);
  EXPECT_EQ(taken, frames + frames / 2);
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
