#include <algorithm>
#include <cmath>

#include "interpolate.hpp"
#include "ostrel/track/player/resample.hpp"

namespace ostrel::track::player::resample {
namespace {

// Frames longer than this at a loop's seam are not cross-faded.
constexpr double longest_crossfade = 220.0;

double wrapped_into_loop(double position, double loop_start, double loop_end, double loop_length) {
  return loop_start + std::fmod(position - loop_end, loop_length);
}

// How far into the seam fade before the loop end a position lies, 0 to 1.
double seam_weight(double position, double loop_end, double crossfade) {
  if (crossfade < 1.0) return 0.0;
  return std::clamp((position - (loop_end - crossfade)) / crossfade, 0.0, 1.0);
}

}  // namespace

std::optional<float> LoopedResample::next() {
  if (index >= count) return std::nullopt;
  const std::size_t n = index++;
  double position = 0.0;
  double weight = 0.0;
  if (n < sustain) {
    position = static_cast<double>(n) * rate;
    if (position >= loop_end) {
      position = wrapped_into_loop(position, static_cast<double>(loop_start), loop_end, loop_length);
    }
    weight = seam_weight(position, loop_end, crossfade);
  } else {
    // Released: the sample plays on past the loop to its end.
    const auto since_release = static_cast<double>(n - sustain);
    position = release_position + since_release * rate;
    weight = std::max(0.0, 1.0 - since_release / release_fade) * release_weight;
  }
  const std::span<const float> range = played_range(samples, offset, length);
  double value = interpolated(range, position);
  if (weight > 0.0) {
    // Near the loop end the voice fades into the material just before the loop
    // start, so the jump back is seamless.
    const double before_loop = interpolated(range, position - loop_length);
    value += (before_loop - value) * weight;
  }
  return static_cast<float>(value) * gain_at(gain_curve, n, count) * volume;
}

Resampled resample_looped_with_volume(SharedSamples samples, std::size_t offset, std::size_t length, float rate,
                                      float volume, synth::RepeatedCurve gain_curve,
                                      std::pair<std::size_t, std::size_t> loop, std::size_t sustain) {
  Resample plain = resample_with_volume(std::move(samples), offset, length, rate, volume, std::move(gain_curve));
  auto [start, end] = loop;
  if (plain.count == 0 || end > plain.length || start >= end) return {std::move(plain)};
  // A loop from the very first frame has no material before it to fade into;
  // after the first pass it starts a little later instead, and its first frames
  // become the material the seam fades into.
  if (start == 0) start = static_cast<std::size_t>(std::min(longest_crossfade, static_cast<double>(end) / 3.0));

  LoopedResample looped{std::move(plain.gain_curve), std::move(plain.samples), plain.offset, plain.length, rate};
  looped.volume = volume;
  looped.loop_start = start;
  looped.loop_end = static_cast<double>(end);
  looped.loop_length = static_cast<double>(end - start);
  looped.crossfade = std::min({0.5 * looped.loop_length, longest_crossfade, static_cast<double>(start)});
  looped.release_fade = std::max(1.0, looped.crossfade / looped.rate);
  looped.sustain = std::min(sustain, max_voice_samples);
  looped.release_position = static_cast<double>(looped.sustain) * looped.rate;
  if (looped.release_position >= looped.loop_end) {
    looped.release_position =
        wrapped_into_loop(looped.release_position, static_cast<double>(start), looped.loop_end, looped.loop_length);
  }
  looped.release_weight = seam_weight(looped.release_position, looped.loop_end, looped.crossfade);
  const double rest = std::max(0.0, static_cast<double>(looped.length) - looped.release_position);
  looped.count =
      std::max<std::size_t>(1, looped.sustain + output_samples(rest, looped.rate, max_voice_samples - looped.sustain));
  return {std::move(looped)};
}

std::optional<float> Resampled::next() {
  return std::visit([](auto& voice) { return voice.next(); }, voice);
}

}  // namespace ostrel::track::player::resample
