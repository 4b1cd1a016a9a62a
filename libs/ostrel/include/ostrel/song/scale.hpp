#pragma once
// Selections of the slots of a tuning: scales and the equal grids they sit on.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

#include "ostrel/song/tuning.hpp"

namespace ostrel::song {

struct Scale {
  // Slot indices within one period; an empty scale selects every slot.
  std::vector<std::size_t> slots;

  // Whether the slot of a pitch (taken modulo the period) is in the scale.
  bool contains(std::int32_t slot, std::size_t slots_per_period) const;
  // The nearest pitch whose slot is in the scale, across period boundaries;
  // a pitch halfway between two goes down.
  std::int32_t snap(std::int32_t pitch, std::size_t slots_per_period) const;

  // The item of a # Scales block (read and written in track/multisong/scale);
  // a failing line is handed on with its block line, which the section list
  // moves to the document line.
  static std::expected<Scale, quillet::ParseError> parse(const quillet::TextLines& lines);
  // One line of the slots in ascending order; an empty scale writes an empty line.
  void serialize(std::string& out) const;

  bool operator==(const Scale&) const = default;
};

// A tuning split into an equal grid and a scale on it.
struct GridAndScale {
  Tuning grid;
  std::vector<std::size_t> slots;

  // The grid slot of a scale degree; degrees beyond the scale continue in the
  // next periods.
  std::int32_t pitch(std::int32_t degree) const;

  bool operator==(const GridAndScale&) const = default;
};

}  // namespace ostrel::song
