#pragma once
// A named set of param values that playback can recall: one `## <name>` block
// of `# Snapshots`, one `<param> <value>` line per entry.

#include <expected>
#include <map>
#include <span>
#include <string>

#include "quillet/parse_error.hpp"

namespace ostrel::track::multisong::snapshot {

struct Snapshot {
  std::map<std::string, float> values;  // one entry per param, a later line winning

  // A failing line is handed on with its block line only.
  static std::expected<Snapshot, quillet::ParseError> parse(std::span<const std::string> lines);
  // The entries in ascending byte order of their names.
  void serialize(std::string& out) const;

  bool operator==(const Snapshot&) const = default;
};

}  // namespace ostrel::track::multisong::snapshot
