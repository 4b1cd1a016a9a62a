#pragma once
// A named set of param values that playback can recall: one `## <name>` block
// of `# Snapshots`, one `<param> <value>` line per entry.

#include <expected>
#include <map>
#include <span>
#include <string>

#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace ostrel::track::multisong::snapshot {

struct Snapshot {
  std::map<std::string, float> values;  // one entry per param, a later line winning

  // A failing line is handed on with its block line, which the section list
  // moves to the document line.
  static std::expected<Snapshot, quillet::ParseError> parse(const quillet::TextLines& lines);
  // The entries in ascending byte order of their names.
  void serialize(std::string& out) const;

  bool operator==(const Snapshot&) const = default;
};

}  // namespace ostrel::track::multisong::snapshot
