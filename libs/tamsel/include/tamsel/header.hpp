#pragma once
// Recognises `#` heading lines and keeps the path of the headings that are open.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamsel {

// A heading more than one level deeper than the open path allows.
struct DepthError {
  friend bool operator==(const DepthError&, const DepthError&) = default;
};

// The classification of one line.
struct ParsedLine {
  // A heading; `index` is its level - 1, its position in the path.
  struct Header {
    std::size_t index;
    friend bool operator==(const Header&, const Header&) = default;
  };
  // Any other line, unchanged (a view into the input).
  struct Text {
    std::string_view line;
    friend bool operator==(const Text&, const Text&) = default;
  };
  std::variant<Header, Text> value;
  friend bool operator==(const ParsedLine&, const ParsedLine&) = default;
};

class PathChanges;

// Entry 0 of `path` is the current level-1 title, entry k the open heading of level k + 1.
struct Parser {
  std::vector<std::string> path;

  // Classifies the line and, for a heading, updates the path at once.
  std::expected<ParsedLine, DepthError> line(std::string_view text);
};

// The pending effect of one heading line on a parser.
class PathChanges {
 public:
  PathChanges(Parser& parser, std::string title, std::size_t drop_count);

  // Drops `drop_count` titles, pushes the title and returns its index in the path.
  std::size_t apply() &&;

  std::string title;
  std::size_t drop_count;

 private:
  Parser* parser_;
};

// None when the line does not begin with `#`; the parser itself is left unchanged.
std::expected<std::optional<PathChanges>, DepthError> parse_header(Parser& parser, std::string_view line);

}  // namespace tamsel
