/*
 * Adds the harmonics of a sound into a block, each read from a wavetable or made as a pulse whose
 * duty moves. The pulses are picked when the partials are created; the others stay silent until
 * tables are assigned. Each partial carries its phase from block to block, counted in table
 * entries for a table and read as a fraction of a cycle for a pulse.
 */
#include "ostrel/synth/partials.hpp"

#include <algorithm>

#include "cycle_read.hpp"

namespace ostrel::synth {
namespace {

// The phase held in `steps` flat steps per cycle: each step reads its start.
double stepped(double phase, double period, std::uint32_t steps) {
  // Negative phases and ones that are not numbers pass through, and never reach the integer cast.
  if (!(phase >= 0.0)) return phase;
  const double per_step = period / static_cast<double>(steps);
  // With a period of 256 and 4 steps, a phase of 100 falls in step 1 and reads 64.
  return static_cast<double>(static_cast<std::int64_t>(phase / per_step)) * per_step;
}

// Moves a phase on by a block's frequencies, one sample at a time, calling
// `add(sample, phase)` before each step.
template <class Add>
void run_phase(Partial& partial, const PartialBlock& block, Add add) {
  double phase = partial.phase;
  const double period = partial.period;
  const std::size_t n = block.sum.size();
  // Phase units per sample for each hertz: 2048 entries, a multiplier of 2 and 48000 samples per
  // second give about 0.0853, so 440 Hz advances about 37.5 entries a sample.
  const double per_hz = partial.multiplier * period / block.sample_rate;
  // A single frequency stands for the whole block. A backward step becomes the forward step that
  // lands on the same phase: a quarter cycle back is three quarters on.
  if (block.frequency.size() == 1) {
    // Within one period, so that one subtraction keeps the phase wrapped.
    const double step = cycle_fraction(per_hz * static_cast<double>(block.frequency[0]) / period) * period;
    for (std::size_t i = 0; i < n; ++i) {
      add(i, phase);
      phase += step;
      if (phase >= period) phase -= period;
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      add(i, phase);
      phase += per_hz * static_cast<double>(block.frequency[i]);
      // A changing frequency may step backwards or over several periods, so one subtraction would
      // not be enough here.
      if (!(phase >= 0.0 && phase < period)) phase = cycle_fraction(phase / period) * period;
    }
  }
  // The next block continues from here, without a jump in the wave.
  partial.phase = phase;
}

void add_table(Partial& partial, const PartialBlock& block) {
  const float* table = partial.table;
  const std::size_t size = partial.size;
  const float weight = partial.weight;
  float* sum = block.sum.data();
  if (block.steps == 0) {
    run_phase(partial, block, [=](std::size_t i, double phase) {
      sum[i] += weight * read_table_at(table, size, phase);
    });
  } else {
    const std::uint32_t steps = block.steps;
    const double period = partial.period;
    run_phase(partial, block, [=](std::size_t i, double phase) {
      sum[i] += weight * read_table_at(table, size, stepped(phase, period, steps));
    });
  }
}

// A pulse of +weight while the phase is below the duty, else -weight. A phase that
// runs backwards counts its fraction below 0, as the unwrapped angle would.
void add_pulse(Partial& partial, const PartialBlock& block) {
  const float weight = partial.weight;
  const std::span<const float> progress = block.duty_progress;
  // The direction is taken from the first frequency and holds for the whole block.
  const bool backwards = partial.multiplier * static_cast<double>(block.frequency[0]) < 0.0;
  run_phase(partial, block, [&](std::size_t i, double cycle) {
    const float q = progress[progress.size() == 1 ? 0 : i];
    // A duty of 0.25 with a sweep of 0.5 reaches 0.5 at half progress.
    const float duty = std::clamp(partial.duty + block.duty_sweep * q, 0.0f, 1.0f);
    const double at = block.steps > 0 ? stepped(cycle, 1.0, block.steps) : cycle;
    const double fraction = backwards && at > 0.0 ? at - 1.0 : at;
    block.sum[i] += fraction < static_cast<double>(duty) ? weight : -weight;
  });
}

}  // namespace

std::vector<Partial> partials_of(const song::Sound& sound) {
  std::vector<Partial> partials;
  partials.reserve(sound.harmonics.size());
  for (const song::Harmonic& harmonic : sound.harmonics) {
    Partial partial;
    // Only a harmonic with a positive duty that sweeps is computed as a pulse; the rest wait for
    // use_tables.
    partial.kind = sound.duty_sweep != 0.0f && harmonic.duty > 0.0f ? Partial::Kind::pulse : Partial::Kind::silent;
    partial.weight = harmonic.weight;
    partial.multiplier = static_cast<double>(harmonic.multiplier);
    partial.duty = harmonic.duty;
    partials.push_back(partial);
  }
  return partials;
}

// Tables are matched to harmonics by index. The partials keep bare pointers into them, so the
// tables must outlive every later add_partials call.
void use_tables(std::vector<Partial>& partials, const Wavetables* tables) {
  for (std::size_t k = 0; k < partials.size(); ++k) {
    Partial& partial = partials[k];
    if (partial.kind == Partial::Kind::pulse) continue;
    // Treating an empty table as missing keeps read_table_at from being called with no entries.
    const bool has_table = tables != nullptr && k < tables->size() && !(*tables)[k].empty();
    partial.kind = has_table ? Partial::Kind::table : Partial::Kind::silent;
    partial.table = has_table ? (*tables)[k].data() : nullptr;
    partial.size = has_table ? (*tables)[k].size() : 0;
    partial.period = has_table ? static_cast<double>(partial.size) : 1.0;
  }
}

void add_partials(std::span<Partial> partials, const PartialBlock& block) {
  for (Partial& partial : partials) {
    if (partial.kind == Partial::Kind::table) add_table(partial, block);
    if (partial.kind == Partial::Kind::pulse) add_pulse(partial, block);
  }
}

}  // namespace ostrel::synth
