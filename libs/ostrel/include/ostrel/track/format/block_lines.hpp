#pragma once
// The walk over the body lines of one `##` item, and the form in which an item
// hands a line error to the section document library.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "ostrel/track/format/parse_error.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::format {

// A failed result with a `Line` error.
inline std::unexpected<ParseError> fail_at(std::size_t line, std::string message) {
  return std::unexpected(err(line, std::move(message)));
}

// Calls `apply(text, line)` for every body line that is not blank, trimmed of
// white space at both ends; lines count from 1, blank ones included. The first
// error that `apply` returns ends the walk and is returned.
template <class Apply,
          class Error = typename std::invoke_result_t<Apply&, std::string_view, std::size_t>::error_type>
std::expected<void, Error> for_each_body_line(const quillet::TextLines& lines, Apply&& apply) {
  std::size_t line = 0;
  for (const std::string_view raw : lines) {
    ++line;
    const std::string_view text = tamsel::trim(raw);
    if (text.empty()) continue;
    if (auto status = apply(text, line); !status) return std::unexpected(std::move(status.error()));
  }
  return {};
}

// Writes one body line. A line that begins with `#` would read back as a
// heading; one space in front keeps it a body line, and the walk above trims
// the space away again.
inline void append_body_line(std::string& out, std::string_view text) {
  if (text.starts_with('#')) out += ' ';
  out += text;
  out += '\n';
}

// A line error of a block body as the section list holds it at the document line:
// the list names that line, so the message leaves out the line within the block and
// the user reads one true line number.
struct BlockLineError {
  ParseError error;

  std::string message() const {
    if (const auto* line = std::get_if<ParseError::Line>(&error.value())) return line->message;
    return error.message();
  }
};

// Moved to the document line by the section list; an error without a line is passed
// on as it is.
inline quillet::ParseError error_at_block_line(ParseError error) {
  const auto line = error.line();
  if (!line) return quillet::ParseError::Section{quillet::AnyError(std::move(error))};
  return quillet::ParseError::SectionAt{*line, quillet::AnyError(BlockLineError{std::move(error)})};
}

}  // namespace ostrel::track::format
