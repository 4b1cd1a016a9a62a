/*
 * Turns a phoneme into its acoustic target and mixes two targets. Blend::of picks the builder for
 * the phoneme's class, which reads constant rows by enumerator value and passes them to make, the
 * one place where a table target is assembled; the formant shift is applied afterwards, so the
 * tables hold unshifted frequencies. between then moves every number linearly, which is why even a
 * switched-off notch needs a sensible frequency.
 */
#include "orvox/sing/blend.hpp"

#include <cstddef>

#include "tamsel/overloaded.hpp"

namespace orvox::sing {
namespace {

using formant::Formant;
using Formants = std::array<Formant, 3>;

// The table rows fill these fields by position, so reordering them changes the sound without a
// compile error.
struct NoiseBand {
  float highpass;
  float lowpass;
  float peak;
  float peak_bandwidth;
  float peak_gain;
  float level;
};

struct Mix {
  float voicing;
  float aspiration;
  float amplitude;
  float voiced_frication;
};

// The breathy band that vowels, sonorants, f and w share.
constexpr NoiseBand open_band{600.0f, 4500.0f, 1800.0f, 2500.0f, 0.2f, 0.3f};
// Where an unused notch rests, at depth 0. Gliding from a vowel to m then passes 1250 Hz at depth
// 0.5 halfway, instead of sweeping up from 0 Hz.
constexpr float notch_off = 1500.0f;
constexpr Mix voiced{1.0f, 0.0f, 1.0f, 0.0f};

struct Nasal {
  float frequency;  // Hz; 0 leaves the notch off
};

// The values are listed in the field order of Blend and must follow it when a field is added or
// moved.
Blend make(const NoiseBand& band, Nasal nasal, const Formants& formants, const Mix& mix) {
  const bool notch_on = nasal.frequency > 0.0f;
  return {band.highpass,  band.lowpass,   band.peak,
          band.peak_bandwidth, band.peak_gain, band.level,
          notch_on ? nasal.frequency : notch_off, notch_on ? 1.0f : 0.0f,
          formants,       mix.voicing,    mix.aspiration,
          mix.amplitude,  mix.voiced_frication};
}

constexpr Formants vowel_formants(float f1, float f2, float f3) {
  return {Formant{f1, 80.0f, 1.0f}, Formant{f2, 90.0f, 0.9f}, Formant{f3, 120.0f, 0.5f}};
}

constexpr std::array<Formants, vowel::all.size()> vowel_table{
    vowel_formants(800, 1150, 2900), vowel_formants(440, 1950, 2600), vowel_formants(300, 2300, 3000),
    vowel_formants(470, 780, 2500),  vowel_formants(300, 850, 2250),  vowel_formants(500, 1500, 2500),
    vowel_formants(600, 1700, 2500), vowel_formants(450, 1500, 2450), vowel_formants(300, 1750, 2200),
};

struct SonorantRow {
  Formants formants;
  float notch;  // Hz, 0 for none
  float amplitude;
};

// Rows in the order m n l r j q. A row with a notch must also count as nasal in Phoneme::is_nasal,
// or its notch would not follow the formant shift.
constexpr std::array<SonorantRow, phoneme::all_sonorants.size()> sonorant_table{{
    {{Formant{250, 90, 1}, Formant{650, 250, 0.18f}, Formant{2200, 350, 0.05f}}, 1000, 0.65f},
    {{Formant{250, 100, 1}, Formant{1600, 250, 0.15f}, Formant{2600, 350, 0.08f}}, 1800, 0.65f},
    {{Formant{360, 90, 1}, Formant{1300, 150, 0.45f}, Formant{2800, 200, 0.2f}}, 0, 1},
    {{Formant{350, 100, 1}, Formant{1150, 150, 0.5f}, Formant{1600, 180, 0.45f}}, 0, 1},
    {{Formant{300, 90, 1}, Formant{2200, 150, 0.5f}, Formant{2900, 200, 0.25f}}, 0, 1},
    {{Formant{250, 100, 1}, Formant{2000, 300, 0.12f}, Formant{2600, 350, 0.08f}}, 2800, 0.65f},
}};

// Voiceless and voiced consonants differ in F1 and in the widths and gains of F2 and F3.
Formants obstruent_formants(bool voiced_sound, float f2, float f3) {
  if (voiced_sound) return {Formant{180, 80, 1}, Formant{f2, 250, 0.2f}, Formant{f3, 400, 0.1f}};
  return {Formant{250, 120, 0.8f}, Formant{f2, 150, 0.4f}, Formant{f3, 250, 0.15f}};
}

// F1 is absent because it depends on voicing alone; obstruent_formants supplies it.
struct ObstruentRow {
  NoiseBand band;
  float f2;
  float f3;
};

// The voiceless fricatives s c f x y; z w v take the rows of s f y.
constexpr std::array<ObstruentRow, 5> fricative_table{{
    {{4500, 9500, 6500, 1200, 1.2f, 0.7f}, 1750, 2650},
    {{2000, 5500, 2400, 600, 1.4f, 0.8f}, 1950, 2650},
    {open_band, 1000, 2300},
    {{1200, 2600, 1800, 500, 1.0f, 0.4f}, 1400, 2400},
    {{1000, 7000, 5000, 3500, 0.15f, 0.22f}, 1600, 2600},
}};
// Indexed by the fricative's number minus 5, so w, number 6, takes entry 1 and with it row 2, that
// of f.
constexpr std::array<std::size_t, 3> voiced_fricative_rows{0, 2, 4};

// The voiceless stops p t k; b d g take the same rows.
constexpr std::array<ObstruentRow, 3> stop_table{{
    {{300, 2500, 800, 900, 0.8f, 1}, 900, 2300},
    {{3200, 7000, 4500, 1200, 0.8f, 1}, 1800, 2600},
    {{1000, 4500, 1900, 800, 1.2f, 1}, 2200, 2400},
}};

Blend of_vowel(vowel::Vowel v) { return make(open_band, {}, vowel_table[static_cast<std::size_t>(v)], voiced); }

Blend of_sonorant(phoneme::Sonorant s) {
  const SonorantRow& row = sonorant_table[static_cast<std::size_t>(s)];
  return make(open_band, {row.notch}, row.formants, {1.0f, 0.0f, row.amplitude, 0.0f});
}

Blend of_fricative(phoneme::Fricative f) {
  const auto index = static_cast<std::size_t>(f);
  const bool voiced_sound = index >= fricative_table.size();
  const ObstruentRow& row = fricative_table[voiced_sound ? voiced_fricative_rows[index - fricative_table.size()] : index];
  // Voiced fricatives keep a voicing of 0.3 beside full voiced frication; voiceless ones have
  // neither and sound through their noise band.
  const Mix mix = voiced_sound ? Mix{0.3f, 0.0f, 1.0f, 1.0f} : Mix{0.0f, 0.0f, 1.0f, 0.0f};
  return make(row.band, {}, obstruent_formants(voiced_sound, row.f2, row.f3), mix);
}

Blend of_stop(phoneme::Stop s) {
  const auto index = static_cast<std::size_t>(s);
  const bool voiced_sound = index >= stop_table.size();
  // The voiced stops follow the voiceless ones in the same order: d is number 4, and 4 % 3 = 1 is
  // the row of t.
  const ObstruentRow& row = stop_table[index % stop_table.size()];
  // A voiceless stop has amplitude 0, the silent closure, yet keeps its noise band and formants. A
  // voiced one hums on at 0.3.
  const Mix mix = voiced_sound ? Mix{1.0f, 0.0f, 0.3f, 0.0f} : Mix{0.0f, 0.0f, 0.0f, 0.0f};
  return make(row.band, {}, obstruent_formants(voiced_sound, row.f2, row.f3), mix);
}

// Has no row of its own: it borrows the formants of the vowel A and sets voicing and aspiration
// both to 1.
Blend of_aspiration() { return make(open_band, {}, vowel_table[0], {1.0f, 1.0f, 0.8f, 0.0f}); }

// The amount is not held to 0 .. 1; a value outside it runs past the end points.
float toward(float from, float to, float amount) { return from + (to - from) * amount; }

}  // namespace

Blend Blend::of(phoneme::Phoneme phoneme, float formant_shift) {
  Blend blend = std::visit(tamsel::Overloaded{[](vowel::Vowel v) { return of_vowel(v); },
                                              [](phoneme::Sonorant s) { return of_sonorant(s); },
                                              [](phoneme::Fricative f) { return of_fricative(f); },
                                              [](phoneme::Stop s) { return of_stop(s); },
                                              [](phoneme::Aspiration) { return of_aspiration(); }},
                           phoneme.value());
  // Bandwidths and gains stay as they are. With a shift of 1.2, m moves its F1 from 250 to 300 Hz.
  for (Formant& f : blend.formants) f.frequency *= formant_shift;
  // Other phonemes keep the resting frequency of the notch unscaled.
  if (phoneme.is_nasal()) blend.nasal_notch *= formant_shift;
  return blend;
}

// Halfway from a to i, F1 goes from 800 to 550 Hz and F2 from 1150 to 1725 Hz. The fields are
// mixed by hand, so one added to Blend but not here would stay at its default in every glide.
Blend between(const Blend& from, const Blend& to, float amount) {
  const auto mix = [amount](float a, float b) { return toward(a, b, amount); };
  Blend out;
  out.noise_highpass = mix(from.noise_highpass, to.noise_highpass);
  out.noise_lowpass = mix(from.noise_lowpass, to.noise_lowpass);
  out.noise_peak = mix(from.noise_peak, to.noise_peak);
  out.noise_peak_bandwidth = mix(from.noise_peak_bandwidth, to.noise_peak_bandwidth);
  out.noise_peak_gain = mix(from.noise_peak_gain, to.noise_peak_gain);
  out.noise_level = mix(from.noise_level, to.noise_level);
  out.nasal_notch = mix(from.nasal_notch, to.nasal_notch);
  out.nasal_depth = mix(from.nasal_depth, to.nasal_depth);
  for (std::size_t i = 0; i < out.formants.size(); ++i) {
    out.formants[i] = {mix(from.formants[i].frequency, to.formants[i].frequency),
                       mix(from.formants[i].bandwidth, to.formants[i].bandwidth),
                       mix(from.formants[i].gain, to.formants[i].gain)};
  }
  out.voicing = mix(from.voicing, to.voicing);
  out.aspiration = mix(from.aspiration, to.aspiration);
  out.amplitude = mix(from.amplitude, to.amplitude);
  out.voiced_frication = mix(from.voiced_frication, to.voiced_frication);
  return out;
}

}  // namespace orvox::sing
