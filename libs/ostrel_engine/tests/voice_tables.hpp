#pragma once
// The rate and wave tables the voice tests render with.

#include <string_view>

#include "ostrel/song/sound.hpp"
#include "ostrel/synth/voice.hpp"
#include "ostrel/waveform.hpp"

namespace ostrel::synth::voice_tests {

inline constexpr double rate = 44100.0;

inline Wavetable table_of(std::string_view name) { return *waveform::standard_waveform(name, table_size); }

// One table for each harmonic of the sound, in its order.
inline Wavetables tables_of(const song::Sound& sound) {
  Wavetables tables;
  for (const song::Harmonic& harmonic : sound.harmonics) tables.push_back(table_of(harmonic.wave));
  return tables;
}

}  // namespace ostrel::synth::voice_tests
