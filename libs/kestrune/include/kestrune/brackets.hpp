#pragma once
// Matching brackets: ( ), [ ] and { }, each kind counted on its own.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace kestrune::brackets {

// (opening position, closing position).
using BracketPair = std::pair<std::size_t, std::size_t>;

// The pair of the bracket at `position` of a character array.
std::optional<BracketPair> bracket_at(std::u32string_view characters, std::size_t position);
// The bracket just after the caret, else the one just before it (character indexes).
std::optional<BracketPair> find_matching_bracket(std::string_view text, std::size_t caret);
// The same with byte offsets in and out, for callers that convert positions faster.
std::optional<BracketPair> find_matching_bracket_bytes(std::string_view text, std::size_t caret_byte);

}  // namespace kestrune::brackets
