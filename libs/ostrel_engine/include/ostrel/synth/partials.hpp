#pragma once
// The harmonics of a voice as oscillators of their own: each keeps its phase
// wrapped into one cycle, so that no sample pays for reducing a phase that has
// grown for minutes, and each block of samples runs one harmonic at a time.

#include <cstdint>
#include <span>
#include <vector>

#include "ostrel/song/sound.hpp"
#include "ostrel/synth/wavetable.hpp"

namespace ostrel::synth {

struct Partial {
  enum class Kind { silent, table, pulse };

  Kind kind = Kind::silent;
  const float* table = nullptr;  // of `size` entries, for a table partial
  std::size_t size = 0;
  float weight = 0.0f;
  double multiplier = 1.0;
  float duty = 0.0f;
  // The phase in table entries (in cycles for a pulse), within [0, period); not
  // a number for good once the frequency was not one, which reads the first entry.
  double phase = 0.0;
  double period = 1.0;
};

// What every partial of one block shares. A span of one value holds that value for
// the whole block; else it has one value per sample.
struct PartialBlock {
  std::span<float> sum;                    // zeroed; every partial adds into it
  std::span<const float> frequency;        // Hz
  std::span<const float> duty_progress;    // 0 .. 1, read by the pulses
  float duty_sweep = 0.0f;
  std::uint32_t steps = 0;                 // flat steps per cycle; 0 for none
  double sample_rate = 44100.0;
};

// One partial per harmonic of the sound: a pulse computed directly when its duty
// sweeps, else silent until tables are given.
std::vector<Partial> partials_of(const song::Sound& sound);
// Points each partial that is not a pulse at its table, or leaves it silent.
void use_tables(std::vector<Partial>& partials, const Wavetables* tables);

// Adds each partial's weighted value over the block into its sum, in harmonic
// order, and moves every phase on by the block's frequencies.
void add_partials(std::span<Partial> partials, const PartialBlock& block);

}  // namespace ostrel::synth
