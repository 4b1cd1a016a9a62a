/*
 * Finds word boundaries, changes the case of a word and swaps a word with its neighbour, in
 * character positions on UTF-8 text. The text is decoded to UTF-32 first, so that an index is a
 * character. The two edits leave the source alone: they build a new text and return it with the
 * range to select, or nothing when there is nothing to change. Skipping groups characters by
 * char_kind, while the edits find their word with completion::is_word_char.
 */
#include "kestrune/wordops.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/completion.hpp"
#include "kestrune/unicode_case.hpp"

#include "tamsel/unicode.hpp"

#include <algorithm>
#include <vector>

namespace kestrune::wordops {

// 0 is white space, 1 letters and digits, 2 everything else. Only equality matters for kinds 1 and
// 2, but 0 is what the skips pass over first.
int char_kind(char32_t c) {
  if (tamsel::is_white_space(c)) return 0;
  if (unicode::is_alphanumeric(c)) return 1;
  return 2;
}

// Passes white space, then one run of a single kind: in "foo.bar" repeated calls from 0 stop at 3,
// 4 and 7. A position past the end is clamped, and trailing white space leads to the end.
std::size_t skip_forward(std::string_view text, std::size_t position) {
  const std::u32string characters = chars::decode(text);
  std::size_t i = std::min(position, characters.size());
  while (i < characters.size() && char_kind(characters[i]) == 0) ++i;
  if (i == characters.size()) return i;
  const int kind = char_kind(characters[i]);
  while (i < characters.size() && char_kind(characters[i]) == kind) ++i;
  return i;
}

// The mirror image, looking at the character before `i`: in "a  bc  " from 7 it passes the spaces
// to 5 and the word to 3.
std::size_t skip_backward(std::string_view text, std::size_t position) {
  const std::u32string characters = chars::decode(text);
  std::size_t i = std::min(position, characters.size());
  while (i > 0 && char_kind(characters[i - 1]) == 0) --i;
  if (i == 0) return 0;
  const int kind = char_kind(characters[i - 1]);
  while (i > 0 && char_kind(characters[i - 1]) == kind) --i;
  return i;
}

// Counts backwards from `position`, which must not exceed the number of characters, as it is not
// checked here.
std::size_t word_run(std::u32string_view characters, std::size_t position) {
  std::size_t count = 0;
  while (count < position && completion::is_word_char(characters[position - 1 - count])) ++count;
  return count;
}

// Equals `position` when no word lies before it, which is how swap notices that there is no
// previous word.
std::size_t gap_run(std::u32string_view characters, std::size_t position) {
  std::size_t count = 0;
  while (count < position && !completion::is_word_char(characters[position - 1 - count])) ++count;
  return count;
}

namespace {

// The word characters after `position`.
std::size_t word_run_forward(std::u32string_view characters, std::size_t position) {
  std::size_t end = position;
  while (end < characters.size() && completion::is_word_char(characters[end])) ++end;
  return end - position;
}

// Character positions, with `hi` one past the last character.
struct Range {
  std::size_t lo;
  std::size_t hi;
};

// The selection, or the word the caret touches; none when the caret touches no word.
std::optional<Range> target_range(std::u32string_view characters, std::size_t anchor, std::size_t head) {
  const std::size_t lo = std::min({anchor, head, characters.size()});
  const std::size_t hi = std::min(std::max(anchor, head), characters.size());
  if (lo != hi) return Range{lo, hi};
  // A caret at a word's edge touches it: in "foo bar", caret 3 gives 0..3 and caret 5 gives 1
  // before and 2 after, so 4..7.
  const std::size_t before = word_run(characters, lo);
  const std::size_t after = word_run_forward(characters, lo);
  if (before == 0 && after == 0) return std::nullopt;
  return Range{lo - before, lo + after};
}

// Returns lower-case words. Other characters separate words and are dropped; an upper-case letter
// starts a word after one that is not upper-case, or when a lower-case one follows.
// "HTTPServer2Go" gives "http", "server2" and "go".
std::vector<std::u32string> split_words(std::u32string_view target) {
  std::vector<std::u32string> words;
  std::u32string current;
  const auto finish = [&] {
    // The check keeps neighbouring separators from producing empty words; the exchange leaves
    // `current` empty for the next one.
    if (!current.empty()) words.push_back(std::exchange(current, {}));
  };
  for (std::size_t i = 0; i < target.size(); ++i) {
    const char32_t c = target[i];
    if (!unicode::is_alphanumeric(c)) {
      finish();
      continue;
    }
    if (i > 0 && unicode::is_uppercase(c)) {
      const bool previous_upper = unicode::is_uppercase(target[i - 1]);
      const bool next_lower = i + 1 < target.size() && unicode::is_lowercase(target[i + 1]);
      if (!previous_upper || next_lower) finish();
    }
    unicode::append_lower(current, c);
  }
  finish();
  return words;
}

std::optional<std::u32string> restyle(std::u32string_view target, CaseStyle style) {
  switch (style) {
    case CaseStyle::Upper: return unicode::to_upper(target);
    case CaseStyle::Lower: return unicode::to_lower(target);
    case CaseStyle::Capitalized: {
      if (target.empty()) return std::nullopt;
      std::u32string result;
      // Only the first character changes, so "fOO" becomes "FOO".
      unicode::append_upper(result, target.front());
      result += target.substr(1);
      return result;
    }
    case CaseStyle::Snake:
    case CaseStyle::Camel: {
      const std::vector<std::u32string> words = split_words(target);
      // A selection of nothing but separators, such as "--", has no words to join.
      if (words.empty()) return std::nullopt;
      // The first word stays in lower case in both styles: "foo_bar" becomes "fooBar" and back.
      std::u32string result = words.front();
      for (std::size_t i = 1; i < words.size(); ++i) {
        if (style == CaseStyle::Snake) {
          result += U'_';
          result += words[i];
        } else {
          unicode::append_upper(result, words[i].front());
          result += std::u32string_view(words[i]).substr(1);
        }
      }
      return result;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Rewrite> change_case(std::string_view text, std::size_t anchor, std::size_t head, CaseStyle style) {
  const std::u32string characters = chars::decode(text);
  const auto range = target_range(characters, anchor, head);
  if (!range) return std::nullopt;
  const std::u32string_view target = std::u32string_view(characters).substr(range->lo, range->hi - range->lo);
  const auto result = restyle(target, style);
  // An unchanged text yields nothing, so the caller gets no edit without effect.
  if (!result || *result == target) return std::nullopt;
  std::u32string rewritten = characters.substr(0, range->lo);
  rewritten += *result;
  rewritten += std::u32string_view(characters).substr(range->hi);
  // The end comes from the new length, which may differ: "say fooBar" with the caret at 6 becomes
  // "say foo_bar" in snake case, with 4..11 as the range.
  return Rewrite{chars::encode(rewritten), range->lo, range->lo + result->size()};
}

// The gap between the two words stays between them: "one, two" with the caret at 1 and `forward`
// becomes "two, one" with the caret at 6.
std::optional<Rewrite> swap(std::string_view text, std::size_t anchor, std::size_t head, bool forward) {
  const std::u32string characters = chars::decode(text);
  const std::u32string_view all(characters);
  const auto range = target_range(characters, anchor, head);
  if (!range) return std::nullopt;
  const std::size_t ws = range->lo;
  const std::size_t we = range->hi;
  const bool selected = std::min(anchor, head) != std::max(anchor, head);
  // Keeps the caret at the same character of the moved word. The range starts at or before the
  // caret, so this does not wrap.
  const std::size_t caret_offset = std::min(head, characters.size()) - ws;

  std::u32string rewritten;
  std::size_t moved_start = 0;
  if (forward) {
    std::size_t gap_end = we;
    while (gap_end < characters.size() && !completion::is_word_char(characters[gap_end])) ++gap_end;
    if (gap_end == characters.size()) return std::nullopt;
    // With part of a word selected the gap can be empty, and the rest of the word is the
    // neighbour: "ab" selected in "abcd" gives "cdab".
    const std::size_t next_end = gap_end + word_run_forward(characters, gap_end);
    rewritten = characters.substr(0, ws);
    rewritten += all.substr(gap_end, next_end - gap_end);
    rewritten += all.substr(we, gap_end - we);
    moved_start = rewritten.size();
    rewritten += all.substr(ws, we - ws);
    rewritten += all.substr(next_end);
  } else {
    const std::size_t gap = gap_run(characters, ws);
    // Only separators, or nothing at all, lie before the range.
    if (gap == ws) return std::nullopt;
    const std::size_t gap_start = ws - gap;
    const std::size_t previous_start = gap_start - word_run(characters, gap_start);
    rewritten = characters.substr(0, previous_start);
    moved_start = rewritten.size();
    rewritten += all.substr(ws, we - ws);
    rewritten += all.substr(gap_start, gap);
    rewritten += all.substr(previous_start, gap_start - previous_start);
    rewritten += all.substr(we);
  }
  if (selected) return Rewrite{chars::encode(rewritten), moved_start, moved_start + (we - ws)};
  const std::size_t caret = moved_start + caret_offset;
  return Rewrite{chars::encode(rewritten), caret, caret};
}

}  // namespace kestrune::wordops
