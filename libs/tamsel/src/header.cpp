/*
 * Handles a heading in two steps: `parse_header` works out the title and how many open headings it
 * closes, and `PathChanges::apply` carries that out on the parser's path. `Parser::line` runs both
 * in one go.
 */
#include "tamsel/header.hpp"

#include <algorithm>
#include <utility>

#include "tamsel/unicode.hpp"

namespace tamsel {

// Keeps the parser's address, so the parser must outlive this and stay where it is.
PathChanges::PathChanges(Parser& parser, std::string title, std::size_t drop_count)
    : title(std::move(title)), drop_count(drop_count), parser_(&parser) {}

std::size_t PathChanges::apply() && {
  auto& path = parser_->path;
  path.resize(path.size() - std::min(drop_count, path.size()));
  path.push_back(std::move(title));
  return path.size() - 1;
}

std::expected<std::optional<PathChanges>, DepthError> parse_header(Parser& parser, std::string_view line) {
  // A line of hashes alone finds npos, which the min turns into its length.
  const std::size_t level = std::min(line.find_first_not_of('#'), line.size());
  if (level == 0) return std::nullopt;
  const std::size_t depth = parser.path.size();
  if (depth < level - 1) return std::unexpected(DepthError{});
  // A level-2 line with three open drops 3 - 2 + 1 = 2. At depth 0 and level 1 the subtraction
  // wraps and the + 1 brings it back to 0.
  return PathChanges(parser, std::string(trim(line.substr(level))), depth - level + 1);
}

std::expected<ParsedLine, DepthError> Parser::line(std::string_view text) {
  auto header = parse_header(*this, text);
  if (!header) return std::unexpected(header.error());
  if (!*header) return ParsedLine{ParsedLine::Text{text}};
  return ParsedLine{ParsedLine::Header{std::move(**header).apply()}};
}

}  // namespace tamsel
