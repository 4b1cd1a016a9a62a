#pragma once
// The formant singer: a glottal source shaped by three gliding formant resonators
// and two presence resonators, mixed with filtered frication noise.

#include <cstddef>
#include <expected>
#include <span>
#include <vector>

#include "orvox/sing/note.hpp"
#include "orvox/sing/sing_error.hpp"
#include "orvox/voice.hpp"

namespace orvox::sing {

// The rates the singer works at: its resonators and its fixed lengths hold
// between them, and a phrase at a wilder rate would be noise or NaN.
inline constexpr float lowest_sample_rate = 1000.0f;
inline constexpr float highest_sample_rate = 384000.0f;
// The longest phrase sung in one go; a longer one would only fill the memory.
inline constexpr double longest_phrase_seconds = 600.0;

// "sample rate of {} Hz is outside 1000 to 384000 Hz" for a rate out of bounds.
std::expected<void, SingError> check_rate(float sample_rate);
// "sung phrase of {} s is longer than 600 s" for too long a phrase of `seconds`.
std::expected<void, SingError> check_length(double seconds);

// How many samples `sing` gives for the notes, without singing them, or the error it
// fails with.
std::expected<std::size_t, SingError> sung_samples(std::span<const Note> notes, float sample_rate);

// Mono samples at the sample rate, faded in over 12 ms and out over 20 ms and
// scaled to a peak of 0.9. Notes shorter than one sample are skipped but still
// shape their neighbours' transitions; a list without a sample's worth of notes
// sings nothing. A rate out of bounds or a phrase longer than
// `longest_phrase_seconds` (notes of negative or not finite length count 0) fails.
std::expected<std::vector<float>, SingError> sing(std::span<const Note> notes, const voice::Voice& voice,
                                                  float sample_rate);

}  // namespace orvox::sing
