#pragma once
// Word operations: character kinds and word-wise skipping, the five case styles of
// the selection or of the word at the caret, and swapping a word with its neighbour.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::wordops {

enum class CaseStyle { Upper = 0, Lower = 1, Capitalized = 2, Snake = 3, Camel = 4 };

// 0 white space, 1 alphanumeric, 2 anything else (punctuation, symbols, the underscore).
int char_kind(char32_t character);

// Past white space, then past one run of characters of the same kind.
std::size_t skip_forward(std::string_view text, std::size_t position);
std::size_t skip_backward(std::string_view text, std::size_t position);

// A rewritten text and the range that the edit leaves selected.
struct Rewrite {
  std::string text;
  std::size_t first = 0;
  std::size_t second = 0;
  bool operator==(const Rewrite&) const = default;
};

// None when there is no word to change or the style changes nothing.
std::optional<Rewrite> change_case(std::string_view text, std::size_t anchor, std::size_t head, CaseStyle style);
std::optional<Rewrite> swap(std::string_view text, std::size_t anchor, std::size_t head, bool forward);

// Counted backwards from `position`: the word characters (letters, digits, the
// underscore) directly before it, and the other characters directly before it.
std::size_t word_run(std::u32string_view characters, std::size_t position);
std::size_t gap_run(std::u32string_view characters, std::size_t position);

}  // namespace kestrune::wordops
