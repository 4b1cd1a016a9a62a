/*
 * Reads the lines of an Imports section strictly: a path, then an alias and a refresh flag in
 * either order, each at most once. One function reads a single line, a second adds line numbers
 * and gathers the imports, and a third refuses nested blocks and runs the same parse just for its
 * error. The first error ends the reading.
 */
#include "quillet/imports.hpp"

#include "quillet/concat.hpp"
#include "tamsel/overloaded.hpp"
#include "tamsel/unicode.hpp"

namespace quillet::imports {

std::string ImportsError::message() const {
  return std::visit(
      tamsel::Overloaded{
          [](const UnknownToken& e) { return concat({"unknown token '", e.token, "' in import line '", e.line, "'"}); },
          [](const MissingAlias& e) { return concat({"'as' needs an alias after it in import line '", e.line, "'"}); },
          [](const Repeated& e) { return concat({"'", e.token, "' given twice in import line '", e.line, "'"}); },
          [](const Block& e) {
            return concat({"'# Imports' takes no '## ", e.title, "' block, only 'path [as Alias] [refresh]' lines"});
          },
      },
      kind);
}

std::expected<std::optional<Import>, ImportsError> parse_section_line(std::string_view line) {
  const std::string_view trimmed = tamsel::trim(line);
  const auto words = tamsel::split_white_space(trimmed);
  if (words.empty()) return std::nullopt;
  const auto fail = [&](auto error) { return std::unexpected(ImportsError{std::move(error)}); };
  Import import{std::string(words[0]), std::nullopt, false};
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // The word after "as" is taken unseen: "a as refresh" names the alias refresh and sets no
    // flag.
    if (word == "as") {
      if (import.alias) return fail(ImportsError::Repeated{"as", std::string(trimmed)});
      if (i + 1 == words.size()) return fail(ImportsError::MissingAlias{std::string(trimmed)});
      import.alias = std::string(words[++i]);
    } else if (word == "refresh") {
      if (import.refresh) return fail(ImportsError::Repeated{"refresh", std::string(trimmed)});
      import.refresh = true;
    } else {
      return fail(ImportsError::UnknownToken{std::string(word), std::string(trimmed)});
    }
  }
  return import;
}

std::expected<void, ParseError> check_imports_section(const TextLines& lines, std::size_t first_line,
                                                      std::optional<std::size_t> first_instance_line,
                                                      std::span<const Instance> instances) {
  if (!instances.empty()) {
    return std::unexpected(ParseError::from_section_maybe_at(
        first_instance_line, ImportsError{ImportsError::Block{instances.front().title}}));
  }
  auto imports = parse_imports_section(lines, first_line);
  if (!imports) return std::unexpected(std::move(imports.error()));
  return {};
}

std::expected<std::vector<Import>, ParseError> parse_imports_section(const TextLines& lines,
                                                                     std::size_t first_line) {
  std::vector<Import> imports;
  // The caller's first line already lies past dropped blank lines, so counting up from it gives
  // document lines: with 5, a bad third line is reported at 7. Blank lines inside count too.
  std::size_t line_number = first_line;
  for (const std::string_view line : lines) {
    auto parsed = parse_section_line(line);
    if (!parsed) return std::unexpected(ParseError::from_section_maybe_at(line_number, std::move(parsed.error())));
    ++line_number;
    if (*parsed) imports.push_back(std::move(**parsed));
  }
  return imports;
}

}  // namespace quillet::imports
