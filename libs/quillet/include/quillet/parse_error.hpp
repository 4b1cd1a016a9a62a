#pragma once
// The one error of document reading.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "quillet/any_error.hpp"

namespace quillet {

class ParseError {
 public:
  struct SubheaderWithoutHeader {};
  struct StrayLine {
    std::string line;
  };
  // An error without a document line (or one whose own text names its block line).
  struct Section {
    AnyError source;
  };
  // An error at a 1-based line.
  struct SectionAt {
    std::size_t line;
    AnyError source;
  };
  // An imported document that failed to read.
  struct Import {
    std::string path;
    std::shared_ptr<const ParseError> source;
  };

  using Kind = std::variant<SubheaderWithoutHeader, StrayLine, Section, SectionAt, Import>;

  // Each variant converts to an error; one constructor per variant (not one from `Kind`)
  // keeps the copy of an error from asking whether an error can hold itself.
  ParseError(SubheaderWithoutHeader variant) : kind(variant) {}
  ParseError(StrayLine variant) : kind(std::move(variant)) {}
  ParseError(Section variant) : kind(std::move(variant)) {}
  ParseError(SectionAt variant) : kind(std::move(variant)) {}
  ParseError(Import variant) : kind(std::move(variant)) {}

  // Boxes an error as `SectionAt` when a line is given, else as `Section`.
  template <ErrorValue E>
  static ParseError from_section_maybe_at(std::optional<std::size_t> line, E error);

  static ParseError import(std::string path, ParseError source);

  std::string message() const;

  // The next link of the cause chain.
  std::optional<AnyError> source() const;

  // Moves a `SectionAt` line counted from 1 at a body's first line to the document line.
  ParseError shifted(std::size_t start_line) const;

  template <class V>
  const V* get_if() const {
    return std::get_if<V>(&kind);
  }

  Kind kind;
};

template <ErrorValue E>
ParseError ParseError::from_section_maybe_at(std::optional<std::size_t> line, E error) {
  if (line) return SectionAt{*line, AnyError(std::move(error))};
  return Section{AnyError(std::move(error))};
}

}  // namespace quillet
