#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "mixer_rig.hpp"
#include "ostrel/track/mixer/layer_samples.hpp"
#include "signal_measure.hpp"

namespace ostrel::track::mixer {
namespace {

using testing::MixRig;

// A stretch of a layer: frames of a sine, or of silence.
struct Segment {
  std::size_t frames = 0;
  bool sounds = false;
};

// The layer's frames whole: the sines of its sounding segments, zeros elsewhere.
std::vector<float> whole_frames(const std::vector<Segment>& segments, double hz) {
  std::vector<float> samples;
  for (const Segment& segment : segments) {
    const std::vector<float> part = segment.sounds ? testing::stereo_sine(segment.frames, hz, 0.3f)
                                                   : std::vector<float>(2 * segment.frames, 0.0f);
    samples.insert(samples.end(), part.begin(), part.end());
  }
  return samples;
}

// The same frames through a lane, as the renderer hands them over: chunks of the
// sounding segments and one run without samples for each silent one.
std::shared_ptr<LayerSamples> streamed_lane(const std::vector<Segment>& segments, const std::vector<float>& whole) {
  auto lane = LayerSamples::streamed({});
  lane->open(whole.size() / 2);
  std::uint64_t first = 0;
  for (const Segment& segment : segments) {
    if (!segment.sounds) {
      EXPECT_TRUE(lane->push(SampleRun{nullptr, first, segment.frames}));
      first += segment.frames;
      continue;
    }
    for (const std::uint64_t end = first + segment.frames; first < end;) {
      const std::uint64_t count = std::min<std::uint64_t>(LayerSamples::chunk_frames, end - first);
      EXPECT_TRUE(lane->push(SampleRun{whole.data() + 2 * first, first, count}));
      first += count;
    }
  }
  return lane;
}

std::shared_ptr<SharedMix> shared_of(std::size_t layers) {
  std::vector<float> volumes(layers, 0.8f);
  std::vector<float> pans(layers, -0.4f);
  std::vector<float> cutoffs(layers, 0.0f);
  cutoffs[0] = 900.0f;  // the first layer's lowpass rings on into its silences
  return SharedMix::create(volumes, pans, cutoffs, 0.9f);
}

struct TwoMixes {
  // The frames the streamed lanes point into.
  std::vector<std::vector<float>> frames;
  MixRig whole;
  MixRig streamed;
};

TwoMixes mixes_of(const std::vector<std::vector<Segment>>& layers) {
  std::vector<MixerLayer> whole_layers;
  std::vector<MixerLayer> streamed_layers;
  std::vector<std::vector<float>> kept;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    std::vector<float> whole = whole_frames(layers[i], 200.0 + 150.0 * static_cast<double>(i));
    streamed_layers.emplace_back(streamed_lane(layers[i], whole), std::nullopt, 0);
    whole_layers.emplace_back(whole, std::nullopt, 0);
    kept.push_back(std::move(whole));
  }
  return {std::move(kept), MixRig::with_layers(std::move(whole_layers), {}, shared_of(layers.size())),
          MixRig::with_layers(std::move(streamed_layers), {}, shared_of(layers.size()))};
}

// Frames pulled in blocks of an odd size, as a device pulls them.
std::vector<float> pulled(MixRig& rig, std::size_t frames) {
  std::vector<float> out(2 * frames, 0.0f);
  constexpr std::size_t block = 97;
  for (std::size_t done = 0; done < frames;) {
    const std::size_t count = std::min(block, frames - done);
    const std::size_t got = rig.mix->read(std::span(out).subspan(2 * done, 2 * count), rig.retired) / 2;
    done += got;
    if (got < count) {
      out.resize(2 * done);
      break;
    }
  }
  return out;
}

// Streamed, a silent stretch of a layer is passed over rather than read; what is
// heard, metered and where every layer stands stay those of the frames read one by
// one: lowpass tails ringing into silence, layers ending at any frame, a layer
// silent from its start and one that never sounds.
TEST(LaneSchedule, PassingOverSilenceSoundsBitForBitAsReadingItWhole) {
  const std::vector<std::vector<Segment>> layers = {
      {{300, true}, {1500, false}, {700, true}, {10, false}},
      {{2000, false}, {333, true}},
      {{51, true}, {1, false}, {600, true}, {2900, false}},
      {{4000, false}},
      {{1234, true}},
  };
  TwoMixes mixes = mixes_of(layers);
  const std::vector<float> whole = pulled(mixes.whole, 5000);
  const std::vector<float> streamed = pulled(mixes.streamed, 5000);
  EXPECT_EQ(whole.size(), 2u * 4000u);
  EXPECT_TRUE(testing::same_bits(whole, streamed));
  for (std::size_t i = 0; i < layers.size(); ++i) {
    EXPECT_EQ(mixes.whole.mix->layers()[i].cursor(), mixes.streamed.mix->layers()[i].cursor()) << i;
    EXPECT_EQ(mixes.whole.shared->layer_levels(i), mixes.streamed.shared->layer_levels(i)) << i;
  }
}

// A control moved while its layer is silent glides meanwhile: by the layer's next
// sound it has all but reached the value it would have reached had the layer been
// read frame by frame.
TEST(LaneSchedule, AControlMovedWhileItsLayerIsSilentHasGlidedByItsNextSound) {
  const std::vector<std::vector<Segment>> layers = {{{3000, false}, {500, true}}, {{3500, false}}};
  TwoMixes mixes = mixes_of(layers);
  for (MixRig* rig : {&mixes.whole, &mixes.streamed}) {
    (void)pulled(*rig, 100);
    rig->shared->set_layer_volume(0, 0.2f);
    rig->shared->set_layer_pan(0, 0.7f);
  }
  const std::vector<float> whole = pulled(mixes.whole, 3400);
  const std::vector<float> streamed = pulled(mixes.streamed, 3400);
  ASSERT_EQ(whole.size(), streamed.size());
  float largest = 0.0f;
  for (std::size_t i = 0; i < whole.size(); ++i) largest = std::max(largest, std::abs(whole[i] - streamed[i]));
  EXPECT_LT(largest, 1e-5f);
  EXPECT_NEAR(mixes.streamed.mix->slots()[0].volume(), mixes.whole.mix->slots()[0].volume(), 1e-5f);
}

}  // namespace
}  // namespace ostrel::track::mixer
