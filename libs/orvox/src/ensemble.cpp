/*
 * Sings a phrase as a choir by singing it once per singer with small deviations and adding up the
 * results. The deviations are hashed from the singer index, with no stored random state, so the
 * counting pass in ensemble_samples and the singing pass in sing_ensemble see the same notes and
 * onsets. The first pass also checks the limits and gives the buffer length the second relies on.
 * Fewer than two voices skip this and sing the phrase plainly.
 */
#include "orvox/ensemble.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "orvox/sing/sing.hpp"
#include "sing/finish.hpp"

namespace orvox::ensemble {
namespace {

// Seeds of the singers' draws; each draw mixes the singer index into its own seed.
constexpr std::uint32_t tilt_seed = 0x61C88645u;
constexpr std::uint32_t detune_seed = 0x61C88646u;
constexpr std::uint32_t onset_seed = 0x61C88644u;
constexpr std::uint32_t timing_seed = 0x61C88642u;

std::uint32_t finalise(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

// A draw in 0 .. 1 and one in -1 .. 1.
double unit(std::uint32_t x) { return static_cast<double>(finalise(x)) * 0x1p-32; }
double signed_unit(std::uint32_t x) { return 2.0 * unit(x) - 1.0; }

// Arithmetic on the singer index is modulo 2^32.
std::uint32_t singer_key(std::uint64_t index, std::uint32_t stride, std::uint32_t seed) {
  // The stride spaces the singers' keys apart. Timing draws add the note number to the key, so at
  // a stride of 65536 the first 65536 notes of one singer stay clear of the next singer's.
  return static_cast<std::uint32_t>(index) * stride - seed;
}

std::expected<void, sing::SingError> check_spread(float seconds, const char* what) {
  // Written as a positive test so that NaN, which fails both comparisons, is refused.
  if (seconds >= 0.0f && seconds <= longest_spread_seconds) return {};
  return std::unexpected(sing::SingError{std::string("ensemble ") + what + " of " + sing::number_text(seconds) +
                                         " s is outside 0 to " + sing::number_text(longest_spread_seconds) + " s"});
}

std::expected<void, sing::SingError> check_choir(const Ensemble& ensemble) {
  if (ensemble.voices > max_voices) {
    return std::unexpected(sing::SingError{"an ensemble has at most " + std::to_string(max_voices) + " singers, not " +
                                           std::to_string(ensemble.voices)});
  }
  if (auto onset = check_spread(ensemble.onset_spread, "onset spread"); !onset) return onset;
  return check_spread(ensemble.timing_jitter, "timing jitter");
}

}  // namespace

voice::Voice member_voice(const Ensemble& ensemble, std::uint64_t index) {
  voice::Voice voice = ensemble.voice;
  // Singers stand evenly from -1 to 1: three get -1, 0 and 1, so a formant_spread of 0.1 gives
  // factors 0.9, 1 and 1.1. A lone voice takes 0, which avoids a division by zero.
  const double position = ensemble.voices > 1 ? 2.0 * static_cast<double>(index) /
                                                        static_cast<double>(ensemble.voices - 1) - 1.0
                                              : 0.0;
  voice.formant_shift = static_cast<float>(voice.formant_shift * (1.0 + ensemble.formant_spread * position));
  voice.tilt = static_cast<float>(voice.tilt + ensemble.tilt_spread * signed_unit(singer_key(index, 256, tilt_seed)));
  return voice;
}

std::vector<sing::Note> member_notes(std::span<const sing::Note> notes, const Ensemble& ensemble, std::uint64_t index) {
  const double detune =
      std::exp2(signed_unit(singer_key(index, 256, detune_seed)) * ensemble.detune_cents / 1200.0);
  // The boundary after note i moves by J(i); the end of the last note stays.
  const auto shift = [&](std::size_t i) {
    if (i + 1 >= notes.size()) return 0.0;
    return signed_unit(singer_key(index, 65536, timing_seed - static_cast<std::uint32_t>(i))) *
           ensemble.timing_jitter;
  };
  std::vector<sing::Note> out(notes.begin(), notes.end());
  double before = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double after = shift(i);
    out[i].from = static_cast<float>(out[i].from * detune);
    out[i].to = static_cast<float>(out[i].to * detune);
    // A note gains the shift of its end and loses that of its start, so the shifts cancel over the
    // phrase: lengths 1 and 1 with J(0) = 0.05 become 1.05 and 0.95. A note squeezed below zero is
    // held at 0, and the phrase grows by the amount cut off. With 0.0 as its first argument
    // std::max also turns NaN into 0.
    out[i].seconds = static_cast<float>(std::max(0.0, out[i].seconds + after - before));
    before = after;
  }
  return out;
}

std::size_t member_onset(const Ensemble& ensemble, std::uint64_t index, float sample_rate) {
  return sing::detail::samples_in(unit(singer_key(index, 256, onset_seed)) * ensemble.onset_spread, sample_rate);
}

std::expected<std::size_t, sing::SingError> ensemble_samples(std::span<const sing::Note> notes,
                                                             const Ensemble& ensemble, float sample_rate) {
  if (ensemble.voices < 2) return sing::sung_samples(notes, sample_rate);
  if (auto checked = check_choir(ensemble); !checked) return std::unexpected(checked.error());
  std::size_t total = 0;
  for (std::uint64_t u = 0; u < ensemble.voices; ++u) {
    const auto own = sing::sung_samples(member_notes(notes, ensemble, u), sample_rate);
    if (!own) return own;
    // A singer without samples must not lengthen the choir by its onset.
    if (*own == 0) continue;
    const std::size_t end = member_onset(ensemble, u, sample_rate) + *own;
    // sung_samples does not know of the late start, so the length is checked again with the onset
    // included.
    if (auto length = sing::check_length(static_cast<double>(end) / sample_rate); !length) {
      return std::unexpected(length.error());
    }
    total = std::max(total, end);
  }
  return total;
}

std::expected<std::vector<float>, sing::SingError> sing_ensemble(std::span<const sing::Note> notes,
                                                                 const Ensemble& ensemble, float sample_rate) {
  if (ensemble.voices < 2) return sing::sing(notes, ensemble.voice, sample_rate);
  const auto total = ensemble_samples(notes, ensemble, sample_rate);
  if (!total) return std::unexpected(total.error());
  std::vector<float> sum(*total, 0.0f);
  for (std::uint64_t u = 0; u < ensemble.voices; ++u) {
    auto sung = sing::sing(member_notes(notes, ensemble, u), member_voice(ensemble, u), sample_rate);
    if (!sung) return sung;
    const std::size_t onset = member_onset(ensemble, u, sample_rate);
    // Stays inside sum as long as sing returns as many samples as sung_samples counted for the
    // same notes.
    for (std::size_t i = 0; i < sung->size(); ++i) sum[onset + i] += (*sung)[i];
  }
  sing::detail::normalise_peak(sum);
  return sum;
}

}  // namespace orvox::ensemble
