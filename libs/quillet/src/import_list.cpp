/*
 * Gathers imports from two notations: lines in the preamble, where unknown words are ignored, and
 * lines of Imports sections, which follow the stricter section grammar. Preamble imports come
 * first, then those of the sections in their order.
 */
#include "quillet/import_list.hpp"

#include <optional>
#include <string_view>

#include "tamsel/unicode.hpp"

namespace quillet::imports {

namespace {

constexpr std::string_view import_prefix = "@import ";

// The words "a.md as x foo as" after the prefix give the path a.md and no alias: foo is skipped
// and the last "as" clears x.
std::optional<Import> parse_import_line(std::string_view line) {
  if (!line.starts_with(import_prefix)) return std::nullopt;
  const auto words = tamsel::split_white_space(line.substr(import_prefix.size()));
  if (words.empty()) return std::nullopt;
  Import import{std::string(words[0]), std::nullopt, false};
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "as") {
      // A trailing "as" clears the alias; otherwise the next word replaces it.
      import.alias = i + 1 < words.size() ? std::optional<std::string>(words[++i]) : std::nullopt;
    } else if (words[i] == "refresh") {
      import.refresh = true;
    }
  }
  return import;
}

}  // namespace

std::vector<Import> parse_imports(const TextLines& preamble) {
  std::vector<Import> imports;
  for (const std::string_view line : preamble) {
    if (auto import = parse_import_line(line)) imports.push_back(std::move(*import));
  }
  return imports;
}

std::vector<Import> imports_of(const TextLines& preamble, std::span<const UnknownSection> unknown) {
  std::vector<Import> imports = parse_imports(preamble);
  for (const UnknownSection& section : unknown) {
    if (section.name != "Imports") continue;
    for (const std::string_view line : section.lines) {
      auto parsed = parse_section_line(line);
      // Blank lines hold no import and malformed ones an error; both are passed over, as this
      // result has no place for errors.
      if (parsed && *parsed) imports.push_back(std::move(**parsed));
    }
  }
  return imports;
}

}  // namespace quillet::imports
