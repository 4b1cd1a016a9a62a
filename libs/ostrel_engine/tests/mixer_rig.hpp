#pragma once
// A song mixer built from plain buffers and pulled by hand, frame by frame, for the
// mixer's tests.

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "ostrel/playback/retire_queue.hpp"
#include "ostrel/track/mixer/master_mix.hpp"

namespace ostrel::testing {

using track::mixer::MasterMix;
using track::mixer::MixerLayer;
using track::mixer::MixSenders;
using track::mixer::MixStart;
using track::mixer::SharedMix;
using track::mixer::StereoFrame;

inline MixStart mix_start(std::uint64_t start_frame, std::optional<track::mixer::LoopRegion> loop_region = std::nullopt,
                          std::optional<std::uint64_t> handover_frame = std::nullopt) {
  MixStart start;
  start.start_frame = start_frame;
  start.loop_region = loop_region;
  start.handover_frame = handover_frame;
  return start;
}

// `frames` frames of (left, right).
inline std::vector<float> constant_frames(std::size_t frames, float left, float right) {
  std::vector<float> samples(frames * 2);
  for (std::size_t k = 0; k < frames; ++k) {
    samples[2 * k] = left;
    samples[2 * k + 1] = right;
  }
  return samples;
}

// A sine of the amplitude on both channels.
inline std::vector<float> stereo_sine(std::size_t frames, double hz, float amplitude = 1.0f) {
  std::vector<float> samples(frames * 2);
  for (std::size_t k = 0; k < frames; ++k) {
    const auto x = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(k) / 44100.0));
    samples[2 * k] = x;
    samples[2 * k + 1] = x;
  }
  return samples;
}

struct MixRig {
  std::shared_ptr<SharedMix> shared;
  MixSenders senders;
  std::unique_ptr<MasterMix> mix;
  playback::RetireQueue retired;

  // One layer per buffer at volume 1, pan 0 and no lowpass, unless the shared state
  // is given.
  static MixRig over(std::vector<std::vector<float>> buffers, MixStart start = {},
                     std::shared_ptr<SharedMix> shared = nullptr) {
    if (!shared) shared = SharedMix::create(std::vector<float>(buffers.size(), 1.0f), {}, {}, 1.0f);
    std::vector<MixerLayer> layers;
    for (auto& buffer : buffers) layers.emplace_back(std::move(buffer), std::nullopt, start.start_frame);
    return with_layers(std::move(layers), start, std::move(shared));
  }

  static MixRig with_layers(std::vector<MixerLayer> layers, MixStart start, std::shared_ptr<SharedMix> shared) {
    auto [senders, receivers] = track::mixer::mix_channels();
    auto mix = std::make_unique<MasterMix>(std::move(layers), shared, start, std::move(receivers));
    return MixRig{std::move(shared), std::move(senders), std::move(mix), {}};
  }

  // The next frame, or none once the stream has ended.
  std::optional<StereoFrame> frame() {
    std::array<float, 2> out{};
    if (mix->read(out, retired) < 2) return std::nullopt;
    return StereoFrame{out[0], out[1]};
  }

  std::vector<StereoFrame> frames(std::size_t count) {
    std::vector<StereoFrame> out;
    for (std::size_t i = 0; i < count; ++i) {
      const auto next = frame();
      if (!next) break;
      out.push_back(*next);
    }
    return out;
  }
};

}  // namespace ostrel::testing
