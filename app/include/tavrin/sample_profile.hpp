#pragma once
// A decoded audio file summarised as a row of short analysis frames, each with its
// loudness and, where the sound is clearly pitched, its pitch: what the sheet draws
// over the notes that play a sample.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavrin {

struct ProfileFrame {
  bool voiced = false;
  float semitone = 0.0f;  // from A4 = 440 Hz; 0 when unvoiced
  float level = 0.0f;     // RMS over the loudest frame's, 0 to 1

  bool operator==(const ProfileFrame&) const = default;
};

struct SampleProfile {
  std::vector<ProfileFrame> frames;  // in time order
  float step = 0.0f;                 // seconds from one frame's start to the next

  // The profile of interleaved samples of `channels` channels (0 counts as 1) at
  // `sample_rate` Hz, decimated to about 11025 Hz, with at most about 1536 frames.
  // A rate of 0 gives no frames and a step of 0.
  static SampleProfile analyze(std::span<const float> samples, std::size_t channels, std::uint32_t sample_rate);

  bool operator==(const SampleProfile&) const = default;
};

namespace sample_profile {

// The mean of each run of `n` samples (0 counts as 1); a last, shorter run is the
// mean of the samples it has.
std::vector<float> average_chunks(std::span<const float> samples, std::size_t n);

// 2 Σ x[j] x[j+τ] / Σ (x[j]² + x[j+τ]²) over the overlap, in 32-bit floats; 0 when
// the lag is not inside the signal or the overlap is silent.
float normalized_square_difference(std::span<const float> signal, std::size_t lag);

// The pitch of one analysis window at `rate` Hz, searched between 70 and 1000 Hz,
// in semitones from A4; none when no peak of the normalised square difference
// reaches 0.7.
std::optional<float> detect_semitone(std::span<const float> window, float rate);

}  // namespace sample_profile

}  // namespace tavrin
