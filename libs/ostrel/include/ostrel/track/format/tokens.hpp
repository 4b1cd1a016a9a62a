#pragma once
// The words of a trimmed line, taken one at a time, and the cutting of a line
// into its `@` directives.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::track::format {

// The remaining words of a line, found one at a time as they are taken, so a
// line costs no list of its words. The words view the caller's text, which must
// outlive the stream.
class WordStream {
 public:
  // The words are the runs of the text between Unicode white space.
  explicit WordStream(std::string_view text);

  // Takes the next word; none when the stream is exhausted.
  std::optional<std::string_view> next();
  // Looks at the next word without taking it.
  std::optional<std::string_view> peek() const;
  bool empty() const { return rest_.empty(); }
  // Takes every remaining word and joins them with single spaces.
  std::string take_rest_joined();

 private:
  std::string_view rest_;  // from the next word to the end of the text
};

// A trimmed line cut at its first Unicode white-space character: the first
// word, and everything after that character as it stands (leading white space
// kept; empty when the line is a single word).
struct FirstWord {
  std::string_view word;
  std::string_view rest;
};
FirstWord split_first_word(std::string_view line);

// The text after each `@` that is directly followed by an ASCII letter, up to
// the next such `@`, trimmed; empty texts and text before the first start are
// dropped.
std::vector<std::string_view> split_directives(std::string_view line);

// The keyword of a directive's text, which runs from its start to the first
// white space (empty when the text starts with white space), and the trimmed
// rest after it.
std::pair<std::string_view, std::string_view> split_keyword(std::string_view directive);

}  // namespace ostrel::track::format
