#pragma once
// The pitch grid of a layer: frequency ratios of the slots of one period.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace ostrel::song {

struct GridAndScale;

// Where a list of ratios first stops rising: ratios[index] is not above the
// ratio before it.
struct RatioDip {
  std::size_t index = 0;
  float ratio = 0.0f;
  float previous = 0.0f;

  bool operator==(const RatioDip&) const = default;
};

struct Tuning {
  // Frequency ratio of each slot of one period, relative to the first slot.
  std::vector<float> ratios;
  // Frequency ratio from one period to the next (2 = an octave).
  float period = 2.0f;

  // Twelve equal steps per octave, each ratio the float nearest 2^(i/12).
  static Tuning default_tuning();
  // n equal steps per octave (one step when n is 0).
  static Tuning equal(std::size_t n);
  // The ratios divided by the first (by 1 when the first is 0); [1] when empty.
  static Tuning from_ratios(float period, std::vector<float> ratios);
  static std::optional<RatioDip> first_dip(std::span<const float> ratios);

  // The number of slots, at least 1.
  std::size_t slots_per_period() const;
  // The frequency ratio of a (fractional) pitch relative to pitch 0; between
  // two slots the ratio moves geometrically.
  float ratio(float pitch) const;
  // The tuning as n equal steps per octave and a scale on them, when every
  // ratio falls on its own rising step.
  std::optional<GridAndScale> split_grid_and_scale(std::size_t n) const;

  // The item of a # Tunings block (read and written in track/multisong/tuning);
  // a failing line is handed on with its block line, which the section list
  // moves to the document line.
  static std::expected<Tuning, quillet::ParseError> parse(const quillet::TextLines& lines);
  void serialize(std::string& out) const;

  bool operator==(const Tuning&) const = default;
};

// base_hz times the ratio of the pitch in the tuning; 0 for a pitch that is not
// a number.
float pitch_to_frequency_in(const Tuning& tuning, float pitch, float base_hz);

// Divides every ratio by the first unless the first is 0 or 1; an empty list
// becomes [1].
void normalize_ratios(std::vector<float>& ratios);

}  // namespace ostrel::song
