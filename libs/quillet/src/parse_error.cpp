/*
 * Builds parse errors, puts them into words and moves their line numbers. An error is one of
 * several kinds, and each function picks its answer by kind. An error inside an import holds the
 * whole inner error, so messages chain from the importing text inwards.
 */
#include "quillet/parse_error.hpp"

#include <algorithm>

#include "quillet/concat.hpp"
#include "tamsel/overloaded.hpp"

namespace quillet {

ParseError ParseError::import(std::string path, ParseError source) {
  // An error cannot hold another of its own type by value, hence the pointer; copies share the
  // inner error, which is const.
  return Import{std::move(path), std::make_shared<const ParseError>(std::move(source))};
}

std::string ParseError::message() const {
  return std::visit(
      tamsel::Overloaded{
          [](const SubheaderWithoutHeader&) { return std::string("subheader without an enclosing header"); },
          [](const StrayLine& stray) { return concat({"line outside any section: ", stray.line}); },
          [](const Section& section) { return section.source.message(); },
          [](const SectionAt& at) { return concat({"line ", std::to_string(at.line), ": ", at.source.message()}); },
          [](const Import& import) { return concat({"in import ", import.path, ": ", import.source->message()}); },
      },
      kind);
}

std::optional<AnyError> ParseError::source() const {
  // A Section has the same message as the error it holds, so the chain goes straight to what lies
  // beneath that error.
  return std::visit(
      tamsel::Overloaded{
          [](const Section& section) { return section.source.source(); },
          [](const SectionAt& at) { return std::optional<AnyError>(at.source); },
          [](const Import& import) { return std::optional<AnyError>(*import.source); },
          [](const auto&) { return std::optional<AnyError>(); },
      },
      kind);
}

ParseError ParseError::shifted(std::size_t start_line) const {
  // A line 0 on a body that starts at line 0 stays at 0 instead of wrapping around.
  if (const auto* at = get_if<SectionAt>()) return SectionAt{std::max<std::size_t>(start_line + at->line, 1) - 1, at->source};
  return *this;
}

}  // namespace quillet
