#pragma once
// The `# Imports` section: one import per line, "path [as Alias] [refresh]".

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quillet/blocks.hpp"
#include "quillet/parse_error.hpp"

namespace quillet::imports {

struct Import {
  std::string path;  // as written: a file path, a `std:` bank name or a URL
  std::optional<std::string> alias;
  bool refresh = false;
  friend bool operator==(const Import&, const Import&) = default;
};

// The error of one import line or of the section's shape. `line` is the import line
// trimmed at both ends; `token` is the offending word as written.
struct ImportsError {
  struct UnknownToken {
    std::string token;
    std::string line;
    friend bool operator==(const UnknownToken&, const UnknownToken&) = default;
  };
  struct MissingAlias {
    std::string line;
    friend bool operator==(const MissingAlias&, const MissingAlias&) = default;
  };
  struct Repeated {
    std::string token;
    std::string line;
    friend bool operator==(const Repeated&, const Repeated&) = default;
  };
  struct Block {
    std::string title;
    friend bool operator==(const Block&, const Block&) = default;
  };

  std::variant<UnknownToken, MissingAlias, Repeated, Block> kind;

  std::string message() const;
  friend bool operator==(const ImportsError&, const ImportsError&) = default;
};

// None for a blank line.
std::expected<std::optional<Import>, ImportsError> parse_section_line(std::string_view line);

// Refuses nested blocks and bad lines of one `# Imports` section, with document lines.
std::expected<void, ParseError> check_imports_section(const TextLines& lines, std::size_t first_line,
                                                      std::optional<std::size_t> first_instance_line,
                                                      std::span<const Instance> instances);

// The imports of the lines, the first of which stands on document line `first_line`.
std::expected<std::vector<Import>, ParseError> parse_imports_section(const TextLines& lines,
                                                                     std::size_t first_line);

}  // namespace quillet::imports
