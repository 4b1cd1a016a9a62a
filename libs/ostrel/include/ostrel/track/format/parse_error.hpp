#pragma once
// The one error of the track line grammars and of reading import sources.

#include <cstddef>
#include <expected>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <variant>

namespace ostrel::track::format {

// An operating-system read failure: its kind and the text shown to the user.
struct IoError {
  std::error_code code;
  std::string text;

  bool operator==(const IoError&) const = default;
};

class ParseError {
 public:
  // Something wrong with one line; `line` counts from 1 within the lines the
  // reporting reader was given (a block body, a song line list...).
  struct Line {
    std::size_t line = 0;
    std::string message;
    bool operator==(const Line&) const = default;
  };
  // A check over a whole document.
  struct Document {
    std::string message;
    bool operator==(const Document&) const = default;
  };
  struct ImportRead {
    std::string path;
    IoError error;
    bool operator==(const ImportRead&) const = default;
  };
  struct ImportDownload {
    std::string url;
    std::string message;
    bool operator==(const ImportDownload&) const = default;
  };
  using Value = std::variant<Line, Document, ImportRead, ImportDownload>;

  ParseError(Line value) : value_(std::move(value)) {}
  ParseError(Document value) : value_(std::move(value)) {}
  ParseError(ImportRead value) : value_(std::move(value)) {}
  ParseError(ImportDownload value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }

  // The text shown to the user.
  std::string message() const;
  // The variant name with its fields, for logs and test failures.
  std::string debug() const;
  // The line of a `Line` error; none for the other variants.
  std::optional<std::size_t> line() const;
  // The I/O error behind an `ImportRead`, the only variant with a cause.
  const IoError* source() const;

  bool operator==(const ParseError&) const = default;

 private:
  Value value_;
};

std::ostream& operator<<(std::ostream& out, const ParseError& error);

// A `Line` error at `line`.
ParseError err(std::size_t line, std::string message);
// The same, as the failed result of a line reader.
std::unexpected<ParseError> fail(std::size_t line, std::string message);
// A `Document` error.
ParseError document_err(std::string message);

}  // namespace ostrel::track::format
