#pragma once
// Word completion: what a word is, the word at a caret, the words of a text ranked
// by how often they occur, and the candidates offered for a typed word.

#include "kestrune/chars.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::completion {

struct WordCount {
  std::string word;
  std::size_t count = 0;
  bool operator==(const WordCount&) const = default;
};

// Highest count first, then ascending words (byte order).
using WordList = std::vector<WordCount>;
bool ranks_before(const WordCount& a, const WordCount& b);

// Letters and digits of every script, and the underscore.
bool is_word_char(char32_t character);

// The run of word characters around a position (clamped to the text), as a
// character range; empty between two separators.
std::pair<std::size_t, std::size_t> current_word(std::string_view text, std::size_t position);

// The same for a position whose byte offset is known, with the word's byte range.
struct WordAt {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t byte_start = 0;
  std::size_t byte_end = 0;
};
WordAt word_at(std::string_view text, chars::Located position);

// The byte offset of a character index; the byte length at or past the end.
std::size_t char_to_byte(std::string_view text, std::size_t index);

// Calls `visit` with every word of the text of at least three characters, in order.
template <typename Visit>
void for_each_word(std::string_view text, Visit visit);

WordList collect_words(std::string_view text);

// The entries that extend `word` (byte prefix, case-sensitive): longer words, or the
// word itself when it occurs more than once; in list order.
std::vector<const WordCount*> matches(const WordList& words, std::string_view word);

// Drops `word` itself, then every candidate that extends another remaining one.
void next_step(WordList& candidates, std::string_view word);

// The word characters directly before a position.
std::string current_prefix(std::string_view text, std::size_t position);

// The rest of the single candidate after the prefix, when there is exactly one that
// extends it.
std::optional<std::string> remainder(const WordList& candidates, std::string_view prefix);

// The word lists of a text kept up to date as the text changes, without collecting
// every word again: a new version recounts only the lines that differ from the
// version it indexed last.
class WordIndex {
 public:
  WordIndex() = default;
  explicit WordIndex(std::string_view text) { sync(text); }

  void rebuild(std::string_view text);
  void sync(std::string_view text);

  // Equal to `collect_words` of the text.
  WordList list() const;
  // Equal to `matches(collect_words(text), word)`, as owned entries.
  WordList matches(std::string_view word) const;
  bool empty() const { return counts_.empty(); }

 private:
  void count_words(std::string_view text, int step);
  void update(std::string_view before, std::string_view after);

  std::string text_;  // the version the counts describe

  // Ascending words, so the words that extend a prefix are one range.
  std::map<std::string, std::size_t, std::less<>> counts_;
};

}  // namespace kestrune::completion

#include "kestrune/chars.hpp"

namespace kestrune::completion {

template <typename Visit>
void for_each_word(std::string_view text, Visit visit) {
  std::size_t word_start = 0;
  std::size_t word_chars = 0;
  for (std::size_t byte = 0; byte <= text.size();) {
    const bool at_end = byte == text.size();
    const chars::CharAt c = at_end ? chars::CharAt{U' ', 1} : chars::char_at(text, byte);
    if (is_word_char(c.value)) {
      if (word_chars == 0) word_start = byte;
      ++word_chars;
    } else {
      if (word_chars >= 3) visit(text.substr(word_start, byte - word_start));
      word_chars = 0;
    }
    byte += c.length;
  }
}

}  // namespace kestrune::completion
