/*
 * Reads a scale as slot numbers spread over any number of lines and writes them back on one line.
 * Parsing leaves the slots in rising order without repeats, whatever order they were written in.
 */
#include "ostrel/track/multisong/scale.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "quillet/concat.hpp"

namespace ostrel::track::multisong {

std::expected<std::size_t, format::ParseError> parse_slot_index(std::string_view word, std::size_t line) {
  // The upper limit is the largest std::size_t, so the cast below loses nothing. Whether the
  // tuning has such a slot is not checked here.
  const auto slot = format::read_unsigned(word, std::numeric_limits<std::size_t>::max());
  if (!slot) {
    return format::fail_at(line, quillet::concat({"'", word,
                                                  "' is not a slot index: a scale selects whole slots of its "
                                                  "tuning's grid, written as counting numbers"}));
  }
  return static_cast<std::size_t>(*slot);
}

}  // namespace ostrel::track::multisong

namespace ostrel::song {

std::expected<Scale, quillet::ParseError> Scale::parse(const quillet::TextLines& lines) {
  Scale scale;
  const auto read = track::format::for_each_body_line(
      lines, [&](std::string_view text, std::size_t line) -> std::expected<void, track::format::ParseError> {
        track::format::WordStream words(text);
        while (const auto word = words.next()) {
          const auto slot = track::multisong::parse_slot_index(*word, line);
          if (!slot) return std::unexpected(slot.error());
          scale.slots.push_back(*slot);
        }
        return {};
      });
  if (!read) return std::unexpected(track::format::error_at_block_line(read.error()));
  // Sorting has to come first, because unique drops only equal neighbours. The lines `7 0 4` and
  // `4 2` gather 7 0 4 4 2, sort to 0 2 4 4 7 and end as 0 2 4 7.
  std::ranges::sort(scale.slots);
  const auto repeats = std::ranges::unique(scale.slots);
  scale.slots.erase(repeats.begin(), repeats.end());
  return scale;
}

void Scale::serialize(std::string& out) const {
  // The space goes before each slot but the first, so none trails; an empty scale writes just the
  // newline.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i != 0) out += ' ';
    out += std::to_string(slots[i]);
  }
  out += '\n';
}

}  // namespace ostrel::song
