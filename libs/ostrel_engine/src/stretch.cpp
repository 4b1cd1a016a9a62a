/*
 * Changes the length of interleaved audio while keeping its pitch, by overlapping blocks copied
 * from the input. Output blocks lie half a block apart, and each is read near its output position
 * divided by the factor. The exact start is shifted within a tolerance to where the input best
 * matches the natural continuation of the previous block, so that the crossfaded waves line up.
 */
#include "ostrel/stretch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tamsel/saturate.hpp"

namespace ostrel::stretch {
namespace {

// The interleaved input seen as frames of `channels` samples.
struct Frames {
  std::span<const float> samples;
  // Never 0: stretch raises it to at least 1, because count divides by it.
  std::size_t channels;

  // The division drops an incomplete last frame.
  std::size_t count() const { return samples.size() / channels; }
  std::span<const float> range(std::size_t first, std::size_t frames) const {
    return samples.subspan(first * channels, frames * channels);
  }
};

std::size_t nearest_index(double value) { return tamsel::saturate_cast<std::size_t>(std::round(value)); }

double energy(std::span<const float> block) {
  double sum = 0.0;
  for (const float x : block) sum += static_cast<double>(x) * x;
  return sum;
}

// Normalised cross-correlation of a candidate block with the reference; 0 for a
// silent candidate.
double similarity(std::span<const float> candidate, std::span<const float> reference, double reference_energy) {
  double dot = 0.0;
  double candidate_energy = 0.0;
  for (std::size_t i = 0; i < candidate.size(); ++i) {
    const double x = candidate[i];
    dot += x * reference[i];
    candidate_energy += x * x;
  }
  if (candidate_energy == 0.0) return 0.0;
  // The reference energy must be above zero, which best_start checks before its search.
  return dot / std::sqrt(candidate_energy * reference_energy);
}

// The input start near `nominal` whose first half block best continues the block
// that started at `previous`; `nominal` wins ties and stands when there is no
// audible continuation to match.
std::size_t best_start(const Frames& input, std::size_t previous, std::size_t nominal, std::size_t half,
                       std::size_t last_start, std::size_t tolerance) {
  if (previous + 2 * half > input.count()) return nominal;
  // The second half of the previous block is what the new block's first half will be faded over,
  // so the two should look alike.
  const std::span<const float> reference = input.range(previous + half, half);
  const double reference_energy = energy(reference);
  if (!(reference_energy > 0.0)) return nominal;

  // With nominal 1000 and tolerance 300 the search covers 700 to 1300, cut off at 0 and
  // last_start. Capping the tolerance by last_start keeps the sum below from overflowing on a huge
  // tolerance.
  const std::size_t first = nominal > tolerance ? nominal - tolerance : 0;
  const std::size_t last = std::min(last_start, nominal + std::min(tolerance, last_start));
  std::size_t best = nominal;
  double best_score = -std::numeric_limits<double>::infinity();
  for (std::size_t start = first; start <= last; ++start) {
    const double score = similarity(input.range(start, half), reference, reference_energy);
    // A score that is not a number fails both comparisons and can never be chosen.
    if (score > best_score || (score == best_score && start == nominal)) {
      best = start;
      best_score = score;
    }
  }
  return best;
}

// The rising half of a Hann window of length 2 * half.
std::vector<float> rising_ramp(std::size_t half) {
  // For half = 4 the ramp is 0, 0.146, 0.5, 0.854. Faded against 1 - ramp, the weights of two
  // overlapping blocks add up to 1.
  std::vector<float> ramp(half);
  const double length = static_cast<double>(2 * half);
  for (std::size_t i = 0; i < half; ++i) {
    ramp[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / length));
  }
  return ramp;
}

}  // namespace

std::vector<float> stretch(std::span<const float> samples, std::size_t channels, float factor, std::size_t window,
                           std::size_t tolerance) {
  const Frames input{samples, std::max<std::size_t>(1, channels)};
  const std::size_t frame_count = input.count();
  // The negated comparison also catches a factor that is not a number.
  if (!(factor > 0.0f) || factor == 1.0f || std::isinf(factor) || frame_count < 2) {
    return {samples.begin(), samples.end()};
  }

  // An even length splits into two equal halves, and a length within the input keeps last_start
  // from wrapping below zero: 3 frames with a window of 1024 give a block of 2.
  const std::size_t block = std::max<std::size_t>(2, std::min(window, frame_count) & ~std::size_t{1});
  const std::size_t half = block / 2;
  const std::vector<float> ramp = rising_ramp(half);
  const std::size_t output_frames =
      std::min(nearest_index(static_cast<double>(frame_count) * factor), max_output_samples / input.channels);
  const std::size_t last_start = frame_count - block;
  std::vector<float> output(output_frames * input.channels, 0.0f);

  std::size_t previous = 0;
  for (std::size_t at = 0; at < output_frames; at += half) {
    const bool first_block = at == 0;
    // With a factor of 2, output frame 2000 is looked for around input frame 1000.
    const std::size_t nominal = std::min(nearest_index(static_cast<double>(at) / factor), last_start);
    const std::size_t start = first_block ? nominal : best_start(input, previous, nominal, half, last_start, tolerance);
    // start <= last_start, so the whole block lies inside the input.
    const std::size_t length = std::min(block, output_frames - at);
    const bool followed = at + half < output_frames;
    const std::span<const float> source = input.range(start, length);
    for (std::size_t i = 0; i < length; ++i) {
      // The outer edges have no neighbour to fade against, so the first block starts and the last
      // one ends at full weight.
      const float weight = i < half ? (first_block ? 1.0f : ramp[i]) : (followed ? 1.0f - ramp[i - half] : 1.0f);
      for (std::size_t c = 0; c < input.channels; ++c) {
        output[(at + i) * input.channels + c] += source[i * input.channels + c] * weight;
      }
    }
    previous = start;
  }
  return output;
}

}  // namespace ostrel::stretch
