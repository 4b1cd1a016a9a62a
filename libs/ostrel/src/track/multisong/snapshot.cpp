/*
 * Reads a snapshot from `<param> <value>` lines into a map and writes one line per entry, in the
 * map's order.
 */
#include "ostrel/track/multisong/snapshot.hpp"

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "quillet/concat.hpp"

namespace ostrel::track::multisong::snapshot {

std::expected<Snapshot, quillet::ParseError> Snapshot::parse(const quillet::TextLines& lines) {
  Snapshot snapshot;
  const auto read = format::for_each_body_line(
      lines, [&](std::string_view text, std::size_t line) -> std::expected<void, format::ParseError> {
        const auto [name, rest] = format::split_first_word(text);
        // Caught apart from a bad number so that a lone name gets a message about the missing
        // value.
        if (rest.empty()) return format::fail_at(line, "snapshot entry needs '<param> <value>'");
        const auto value = format::read_float(tamsel::trim(rest));
        if (!value) return format::fail_at(line, quillet::concat({"invalid snapshot value '", rest, "'"}));
        // The last value wins: `cutoff 0.2` followed by `cutoff 0.8` leaves 0.8. Names aren't
        // checked and values are stored without limits.
        snapshot.values.insert_or_assign(std::string(name), *value);
        return {};
      });
  if (!read) return std::unexpected(format::error_at_block_line(read.error()));
  return snapshot;
}

void Snapshot::serialize(std::string& out) const {
  for (const auto& [name, value] : values) format::append_body_line(out, quillet::concat({name, " ", format::plain_float(value)}));
}

}  // namespace ostrel::track::multisong::snapshot
