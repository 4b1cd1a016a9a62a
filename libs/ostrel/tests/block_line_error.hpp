#pragma once
// The track line error inside the error an item reader hands to the section
// list at a block line.

#include <string>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "quillet/parse_error.hpp"

namespace ostrel::testing {

// The held `format::ParseError` when the error is a `SectionAt` at the same
// line as the held error; otherwise a `Document` error naming what was found.
inline track::format::ParseError block_line_error(const quillet::ParseError& error) {
  const auto* at = error.get_if<quillet::ParseError::SectionAt>();
  if (at == nullptr) return track::format::document_err("not at a block line: " + error.message());
  const auto* held = at->source.get_if<track::format::BlockLineError>();
  if (held == nullptr || held->error.line() != at->line) {
    return track::format::document_err("no line error at line " + std::to_string(at->line) + ": " + error.message());
  }
  return held->error;
}

}  // namespace ostrel::testing
