/*
 * Computes text edits without touching the input: each function takes the old text and character
 * positions and returns new text, a position or both. Since strings are cut by bytes, positions
 * are first located as a byte and character pair, and results are counted back into characters.
 * The line helpers bound the word moves and the reindenting, and the deletions build on the word
 * moves.
 */
#include "kestrune/edits.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/wordops.hpp"

#include <algorithm>
#include <vector>

namespace kestrune::edits {

// The new caret is built from the located index, not from the caller's caret, so it matches the
// byte where the text really went in.
Edit insert(std::string_view text, std::size_t caret, std::string_view inserted) {
  const chars::Located at = chars::locate(text, caret);
  std::string result(text);
  result.insert(at.byte, inserted);
  return {std::move(result), at.index + chars::count(inserted)};
}

std::string remove_chars(std::string_view text, std::size_t from, std::size_t to) {
  const std::size_t begin = chars::to_byte(text, from);
  // A reversed range collapses to an empty one, so from > to removes nothing instead of wrapping
  // the length.
  const std::size_t end = std::max(begin, chars::to_byte(text, to));
  std::string result(text);
  result.erase(begin, end - begin);
  return result;
}

// Searches back from the byte before the position, so a position on a line feed belongs to the
// line that feed ends. In "ab\ncd", position 4 finds the feed at byte 2, counts one character
// after it and returns 3.
std::size_t line_start_char(std::string_view text, std::size_t position) {
  const chars::Located at = chars::locate(text, position);
  // Without this the subtraction below would wrap around.
  if (at.byte == 0) return 0;
  const std::size_t feed = text.rfind('\n', at.byte - 1);
  if (feed == std::string_view::npos) return 0;
  return at.index - chars::count(text.substr(feed + 1, at.byte - feed - 1));
}

std::size_t line_end_char(std::string_view text, std::size_t position) {
  const chars::Located at = chars::locate(text, position);
  // The last line has no feed; min turns npos into the text size.
  const std::size_t feed = std::min(text.find('\n', at.byte), text.size());
  return at.index + chars::count(text.substr(at.byte, feed - at.byte));
}

Edit newline_indent(std::string_view text, std::size_t caret) {
  const chars::Located at = chars::locate(text, caret);
  // When no feed is found, npos + 1 wraps to 0, the start of the text.
  const std::size_t start = at.byte == 0 ? 0 : text.rfind('\n', at.byte - 1) + 1;
  // Stopping at the caret copies only the indent before it: with the caret at 2 in "    x", the
  // new line gets two spaces in front of the two that follow the caret.
  std::size_t end = start;
  while (end < at.byte && (text[end] == ' ' || text[end] == '\t')) ++end;
  std::string inserted = "\n";
  inserted += text.substr(start, end - start);
  return insert(text, at.index, inserted);
}

namespace {

struct Touched {
  std::size_t offset;  // character offset of the line in the old text
  std::size_t count;   // characters added or removed before it
};

// Maps an old position to the new text. Records ascend by offset, so the walk can stop at the
// first line past the position. A selection edge exactly at a line start stays there, so the
// selection takes in the added indent, while a bare caret moves with the text. Indenting "a\nb" by
// 4 with selection 0..3 gives 0 and 3 + 8 = 11.
std::size_t adjusted(std::size_t position, const std::vector<Touched>& records, bool selection, bool indent) {
  std::size_t p = position;
  for (const Touched& record : records) {
    if (position < record.offset || (selection && position == record.offset)) break;
    if (indent) p += record.count;
    else p -= std::min(position - record.offset, record.count);
  }
  return p;
}

}  // namespace

Reindented reindent(std::string_view text, std::size_t anchor, std::size_t head, std::size_t width, bool indent) {
  const std::size_t lo = std::min(anchor, head);
  std::size_t hi = std::max(anchor, head);
  const std::size_t first = line_start_char(text, lo);
  // A selection that ends right at a line start does not include that line: 0..2 in "a\nb\n"
  // changes only the first line. Stepping back puts hi on the feed before it.
  if (lo < hi && hi != 0 && line_start_char(text, hi) == hi) --hi;
  const std::size_t last = line_start_char(text, hi);

  std::string result;
  result.reserve(text.size() + width);
  std::vector<Touched> records;
  std::size_t offset = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = std::min(feed, text.size());
    std::string_view piece = text.substr(start, end - start);
    if (offset >= first && offset <= last) {
      if (indent) {
        result.append(width, ' ');
        records.push_back({offset, width});
      } else {
        // Takes away at most width leading spaces; tabs stop the count and stay.
        std::size_t spaces = 0;
        while (spaces < width && spaces < piece.size() && piece[spaces] == ' ') ++spaces;
        piece.remove_prefix(spaces);
        if (spaces != 0) records.push_back({offset, spaces});
      }
    }
    result += piece;
    // Counts the original range, because piece may have lost its spaces and the records hold
    // offsets in the old text. The 1 is for the feed.
    offset += chars::count(text.substr(start, end - start)) + 1;
    if (feed == std::string_view::npos) break;
    result += '\n';
    start = feed + 1;
  }
  const bool selection = anchor != head;
  return {std::move(result), adjusted(anchor, records, selection, indent), adjusted(head, records, selection, indent)};
}

Reindented indent(std::string_view text, std::size_t anchor, std::size_t head, std::size_t width) {
  return reindent(text, anchor, head, width, true);
}

Reindented dedent(std::string_view text, std::size_t anchor, std::size_t head, std::size_t width) {
  return reindent(text, anchor, head, width, false);
}

// Stays within the caret's line unless the caret is already at its end. Then it steps over the
// feed, and over further empty lines, and continues in the next line with text. From 1 in "a\n\nb"
// the word skip starts at 3.
std::size_t word_boundary_forward(std::string_view text, std::size_t caret) {
  std::size_t p = chars::locate(text, caret).index;
  while (true) {
    const std::size_t e = line_end_char(text, p);
    if (p < e) return std::min(e, wordops::skip_forward(text, p));
    if (chars::to_byte(text, e) >= text.size()) return e;
    p = e + 1;
  }
}

std::size_t word_boundary_backward(std::string_view text, std::size_t caret) {
  std::size_t p = chars::locate(text, caret).index;
  while (true) {
    const std::size_t s = line_start_char(text, p);
    // The word skip may go past the line start, so it is held there.
    if (s < p) return std::max(s, wordops::skip_backward(text, p));
    if (p == 0) return 0;
    p = s - 1;
  }
}

// Removes up to the next word boundary, not always the whole rest of the line; at a line end this
// takes the feed too.
Edit delete_to_line_end(std::string_view text, std::size_t caret) {
  const std::size_t c = chars::locate(text, caret).index;
  const std::size_t e = word_boundary_forward(text, c);
  return {remove_chars(text, c, e), c};
}

Edit delete_to_line_start(std::string_view text, std::size_t caret) {
  const std::size_t c = chars::locate(text, caret).index;
  const std::size_t b = word_boundary_backward(text, c);
  return {remove_chars(text, b, c), b};
}

// Returns the half-open range of characters in after that differ from before. A pure deletion
// gives an empty range: "abc" to "ac" yields 1..1.
std::pair<std::size_t, std::size_t> changed_range(std::string_view before, std::string_view after) {
  const std::u32string old_chars = chars::decode(before);
  const std::u32string new_chars = chars::decode(after);
  const std::size_t shorter = std::min(old_chars.size(), new_chars.size());
  std::size_t prefix = 0;
  while (prefix < shorter && old_chars[prefix] == new_chars[prefix]) ++prefix;
  std::size_t suffix = 0;
  // Limiting the suffix to what the prefix left stops repeated characters from counting twice:
  // "aa" to "aaa" has prefix 2, suffix 0 and range 2..3.
  while (suffix < shorter - prefix &&
         old_chars[old_chars.size() - 1 - suffix] == new_chars[new_chars.size() - 1 - suffix]) {
    ++suffix;
  }
  return {prefix, new_chars.size() - suffix};
}

}  // namespace kestrune::edits
