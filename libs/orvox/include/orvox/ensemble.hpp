#pragma once
// A small choir: copies of one voice with spread formants, tilt, tuning and timing,
// summed and scaled to a peak of 0.9.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "orvox/sing/note.hpp"
#include "orvox/sing/sing_error.hpp"
#include "orvox/voice.hpp"

namespace orvox::ensemble {

// The most singers of one choir: each sings the whole phrase, so the cost grows
// with their number.
inline constexpr std::uint64_t max_voices = 64;
// The most seconds a singer may start late, or a note boundary move.
inline constexpr float longest_spread_seconds = 10.0f;

struct Ensemble {
  voice::Voice voice;
  std::uint64_t voices = 1;
  float formant_spread = 0.0f;  // share of the formant shift between the lowest and the middle singer
  float detune_cents = 0.0f;    // largest detune of a singer
  float tilt_spread = 0.0f;
  float onset_spread = 0.0f;   // seconds: the latest a singer may start
  float timing_jitter = 0.0f;  // seconds: the most a boundary between notes may move

  bool operator==(const Ensemble&) const = default;
};

// The voice of singer `index` (before the singer clamps it).
voice::Voice member_voice(const Ensemble& ensemble, std::uint64_t index);
// The notes as singer `index` sings them: detuned, with its inner boundaries moved.
std::vector<sing::Note> member_notes(std::span<const sing::Note> notes, const Ensemble& ensemble, std::uint64_t index);
// The sample at which singer `index` starts.
std::size_t member_onset(const Ensemble& ensemble, std::uint64_t index, float sample_rate);

// How many samples `sing_ensemble` gives for the notes, without singing them, or
// the error it fails with.
std::expected<std::size_t, sing::SingError> ensemble_samples(std::span<const sing::Note> notes,
                                                             const Ensemble& ensemble, float sample_rate);

// With fewer than two voices, exactly the single voice's song. More than
// `max_voices` singers, an onset spread or timing jitter that is negative, not
// finite or above `longest_spread_seconds`, and the errors of `sing::sing`
// (also for the whole choir's length, late singers included) fail.
std::expected<std::vector<float>, sing::SingError> sing_ensemble(std::span<const sing::Note> notes,
                                                                 const Ensemble& ensemble, float sample_rate);

}  // namespace orvox::ensemble
