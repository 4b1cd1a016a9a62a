#include "kestrune/brackets.hpp"

#include "kestrune/chars.hpp"

namespace kestrune::brackets {

namespace {

struct Kind {
  char32_t open;
  char32_t close;
};

constexpr Kind kinds[] = {{U'(', U')'}, {U'[', U']'}, {U'{', U'}'}};

// Works on characters and on UTF-8 bytes alike: brackets are ASCII, and an ASCII
// byte never occurs inside a longer character.
template <typename Sequence>
std::optional<BracketPair> pair_at(Sequence text, std::size_t position) {
  if (position >= text.size()) return std::nullopt;
  const auto c = static_cast<char32_t>(text[position]);
  for (const Kind& kind : kinds) {
    if (c != kind.open && c != kind.close) continue;
    const bool opening = c == kind.open;
    std::size_t depth = 1;
    std::size_t i = position;
    while (opening ? i + 1 < text.size() : i > 0) {
      i = opening ? i + 1 : i - 1;
      const auto other = static_cast<char32_t>(text[i]);
      if (other == c) ++depth;
      else if (other == (opening ? kind.close : kind.open) && --depth == 0) {
        return opening ? BracketPair{position, i} : BracketPair{i, position};
      }
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<BracketPair> bracket_at(std::u32string_view characters, std::size_t position) {
  return pair_at(characters, position);
}

std::optional<BracketPair> find_matching_bracket_bytes(std::string_view text, std::size_t caret_byte) {
  if (auto found = pair_at(text, caret_byte)) return found;
  // The character before the caret is a bracket only when it is one ASCII byte.
  if (caret_byte > 0) return pair_at(text, caret_byte - 1);
  return std::nullopt;
}

std::optional<BracketPair> find_matching_bracket(std::string_view text, std::size_t caret) {
  const auto found = find_matching_bracket_bytes(text, chars::locate(text, caret).byte);
  if (!found) return std::nullopt;
  return BracketPair{chars::to_index(text, found->first), chars::to_index(text, found->second)};
}

}  // namespace kestrune::brackets
