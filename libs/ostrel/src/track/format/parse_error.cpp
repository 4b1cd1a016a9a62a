/*
 * Holds the text forms, accessors and builders of the parse error, whose value is one of four
 * alternatives: a numbered line, the whole document, a failed import read or a failed import
 * download. Both text forms visit the stored variant with one lambda per alternative, so adding an
 * alternative means adding a lambda to each.
 */
#include "ostrel/track/format/parse_error.hpp"

#include "tamsel/overloaded.hpp"

namespace ostrel::track::format {

std::string ParseError::message() const {
  return std::visit(
      tamsel::Overloaded{
          [](const Line& e) { return "line " + std::to_string(e.line) + ": " + e.message; },
          [](const Document& e) { return e.message; },
          [](const ImportRead& e) { return "import '" + e.path + "': read error: " + e.error.text; },
          [](const ImportDownload& e) { return "import download '" + e.url + "': " + e.message; },
      },
      value_);
}

std::string ParseError::debug() const {
  return std::visit(
      tamsel::Overloaded{
          [](const Line& e) { return "Line { line: " + std::to_string(e.line) + ", message: \"" + e.message + "\" }"; },
          [](const Document& e) { return "Document { message: \"" + e.message + "\" }"; },
          [](const ImportRead& e) {
            return "ImportRead { path: \"" + e.path + "\", error: \"" + e.error.text + "\" (" +
                   e.error.code.category().name() + " " + std::to_string(e.error.code.value()) + ") }";
          },
          [](const ImportDownload& e) {
            return "ImportDownload { url: \"" + e.url + "\", message: \"" + e.message + "\" }";
          },
      },
      value_);
}

// Only the line alternative carries a number; the other three give none, so a caller has to handle
// the empty result.
std::optional<std::size_t> ParseError::line() const {
  if (const auto* line_error = std::get_if<Line>(&value_)) return line_error->line;
  return std::nullopt;
}

// The pointer leads into this error's own variant: it is null for the other alternatives and must
// not outlive the error.
const IoError* ParseError::source() const {
  if (const auto* read_error = std::get_if<ImportRead>(&value_)) return &read_error->error;
  return nullptr;
}

std::ostream& operator<<(std::ostream& out, const ParseError& error) { return out << error.debug(); }

ParseError err(std::size_t line, std::string message) { return ParseError::Line{line, std::move(message)}; }

// The wrapped form converts to an `expected` of any value type, so readers with different results
// can return it directly.
std::unexpected<ParseError> fail(std::size_t line, std::string message) {
  return std::unexpected(err(line, std::move(message)));
}

ParseError document_err(std::string message) { return ParseError::Document{std::move(message)}; }

}  // namespace ostrel::track::format
