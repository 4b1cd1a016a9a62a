/*
 * Turns samples into a row of frames, each with a level and, where the sound repeats steadily, a
 * pitch. Channels are averaged into one signal, which is averaged down towards 11025 samples a
 * second and measured in windows one hop apart. A window's likeness to itself at each lag forms a
 * curve, and a peak of that curve gives the pitch. Levels are scaled last, because the loudest
 * frame must be known first.
 */
#include "tavrin/sample_profile.hpp"

#include <algorithm>
#include <cmath>

#include "tamsel/saturate.hpp"

namespace tavrin {

namespace {

constexpr float analysis_rate = 11025.0f;
constexpr float hop_seconds = 0.02f;
constexpr std::size_t frame_window = 512;
constexpr std::size_t most_frames = 1536;
constexpr float lowest_pitch = 70.0f;
constexpr float highest_pitch = 1000.0f;
constexpr std::size_t longest_lag = 256;
constexpr float voiced_peak = 0.7f;
constexpr float chosen_share = 0.9f;
constexpr float silent_share = 0.05f;
constexpr float silent_level = 0.003f;
constexpr float flat_curve = 1.1920929e-7f;

struct Peak {
  std::size_t lag = 0;
  float value = 0.0f;
  float offset = 0.0f;  // the parabola's vertex from the lag
};

// Peaks at the lags strictly inside the searched range, in order of lag.
std::vector<Peak> peaks_of(std::span<const float> nsdf, std::size_t first_lag) {
  std::vector<Peak> peaks;
  for (std::size_t i = 1; i + 1 < nsdf.size(); ++i) {
    const float before = nsdf[i - 1];
    const float at = nsdf[i];
    const float after = nsdf[i + 1];
    // A flat top of two equal values counts once, at its first lag; NaN gives no peak.
    if (!(at > 0.0f && at > before && at >= after)) continue;
    const float curve = before - 2.0f * at + after;
    // Values 0.5, 0.9, 0.7 give a curve of -0.6 and an offset near 0.17, towards the higher
    // neighbour; a nearly straight run would divide by almost zero.
    const float offset = std::abs(curve) > flat_curve ? (before - after) * 0.5f / curve : 0.0f;
    peaks.push_back({first_lag + i, at, offset});
  }
  return peaks;
}

float root_mean_square(std::span<const float> window) {
  float sum = 0.0f;
  for (const float x : window) sum += x * x;
  return window.empty() ? 0.0f : std::sqrt(sum / static_cast<float>(window.size()));
}

// Levels that are not finite (a file's samples can be NaN or infinite) are left
// out; 0 when none is.
float loudest_of(const std::vector<ProfileFrame>& frames) {
  float loudest = 0.0f;
  for (const ProfileFrame& frame : frames) {
    if (std::isfinite(frame.level)) loudest = std::max(loudest, frame.level);
  }
  return loudest;
}

// A frame without a finite level is drawn as silence rather than handing NaN to
// the sheet.
void normalize_levels(std::vector<ProfileFrame>& frames) {
  const float loudest = loudest_of(frames);
  // With a loudest level of 0.5, frames below 0.025 lose their pitch; the fixed floor does the
  // same in very quiet samples.
  const float silent = std::max(silent_share * loudest, silent_level);
  for (ProfileFrame& frame : frames) {
    if (!std::isfinite(frame.level)) frame.level = 0.0f;
    if (frame.level < silent) frame = {false, 0.0f, frame.level};
    frame.level = loudest > 0.0f ? frame.level / loudest : 0.0f;
  }
}

}  // namespace

namespace sample_profile {

std::vector<float> average_chunks(std::span<const float> samples, std::size_t n) {
  // A count of 0 acts as 1. A shorter last run is divided by its own length: 1, 3, 5 in twos gives
  // 2, 5.
  const std::size_t run = std::max<std::size_t>(n, 1);
  std::vector<float> means;
  means.reserve((samples.size() + run - 1) / run);
  for (std::size_t first = 0; first < samples.size(); first += run) {
    const std::size_t end = std::min(first + run, samples.size());
    float sum = 0.0f;
    for (std::size_t i = first; i < end; ++i) sum += samples[i];
    means.push_back(sum / static_cast<float>(end - first));
  }
  return means;
}

// The result lies between -1 and 1 whatever the loudness: 1, -1, 1, -1 gives 1 at lag 2 and -1 at
// lag 1.
float normalized_square_difference(std::span<const float> signal, std::size_t lag) {
  if (lag >= signal.size()) return 0.0f;
  float correlation = 0.0f;
  float squares = 0.0f;
  for (std::size_t j = 0; j + lag < signal.size(); ++j) {
    correlation += signal[j] * signal[j + lag];
    squares += signal[j] * signal[j] + signal[j + lag] * signal[j + lag];
  }
  return squares <= flat_curve ? 0.0f : 2.0f * correlation / squares;
}

std::optional<float> detect_semitone(std::span<const float> window, float rate) {
  // A peak needs both neighbours, so the range has a lag to spare at each end: at 11025 it is 10
  // to 159 for peaks at 11 to 158.
  const std::size_t first_lag = std::max<std::size_t>(tamsel::saturate_cast<std::size_t>(std::floor(rate / highest_pitch)), 2) - 1;
  const std::size_t last_lag =
      std::min<std::size_t>(tamsel::saturate_cast<std::size_t>(std::ceil(rate / lowest_pitch)) + 1, longest_lag);
  std::vector<float> nsdf;
  nsdf.reserve(last_lag - first_lag + 1);
  for (std::size_t lag = first_lag; lag <= last_lag; ++lag) nsdf.push_back(normalized_square_difference(window, lag));

  const std::vector<Peak> peaks = peaks_of(nsdf, first_lag);
  float highest = 0.0f;
  for (const Peak& peak : peaks) highest = std::max(highest, peak.value);
  if (peaks.empty() || highest < voiced_peak) return std::nullopt;
  // A periodic sound peaks again at multiples of its period: with 0.95 at lag 50 and 0.97 at lag
  // 100, the highest would land an octave low. The highest peak itself passes, so the search finds
  // one.
  const Peak chosen = *std::find_if(peaks.begin(), peaks.end(), [&](const Peak& p) { return p.value >= chosen_share * highest; });
  const float frequency = rate / (static_cast<float>(chosen.lag) + chosen.offset);
  return 12.0f * std::log2(frequency / 440.0f);
}

}  // namespace sample_profile

SampleProfile SampleProfile::analyze(std::span<const float> samples, std::size_t channels, std::uint32_t sample_rate) {
  // Every frame's position and pitch is measured against the rate.
  if (sample_rate == 0) return {};
  const auto rate = static_cast<float>(sample_rate);
  const std::size_t factor = std::max<std::size_t>(tamsel::saturate_cast<std::size_t>(std::round(rate / analysis_rate)), 1);
  const std::vector<float> signal =
      sample_profile::average_chunks(sample_profile::average_chunks(samples, channels), factor);
  const float reduced_rate = rate / static_cast<float>(factor);
  // A long signal widens the hop instead of adding ever more frames; the 1 keeps the divisions by
  // hop below valid.
  const std::size_t hop = std::max({tamsel::saturate_cast<std::size_t>(hop_seconds * reduced_rate),
                                    signal.size() / most_frames, std::size_t{1}});

  SampleProfile profile;
  // The hop counts reduced samples, each made of factor input frames: at 48000, 4 * 240 / 48000 is
  // 0.02 seconds.
  profile.step = static_cast<float>(factor * hop) / rate;
  const std::size_t count = (signal.size() + hop - 1) / hop;
  profile.frames.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::span<const float> window =
        std::span(signal).subspan(k * hop, std::min(frame_window, signal.size() - k * hop));
    ProfileFrame frame{false, 0.0f, root_mean_square(window)};
    // Shorter windows at the signal's end get a level but no pitch, as long lags would have few
    // pairs left to compare.
    if (window.size() == frame_window) {
      if (const auto semitone = sample_profile::detect_semitone(window, reduced_rate)) frame = {true, *semitone, frame.level};
    }
    profile.frames.push_back(frame);
  }
  normalize_levels(profile.frames);
  return profile;
}

}  // namespace tavrin
