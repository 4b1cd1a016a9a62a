/*
 * Finds and replaces text without regard to case, and holds the search bar's actions that need no
 * drawing. Text is decoded to characters for matching, so positions and lengths are in characters,
 * and replace_range converts them to bytes. jump_to_match works from active_term, which
 * run_replace sets from the query before it jumps.
 */
#include "kestrune/search.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/unicode_case.hpp"

#include <algorithm>

namespace kestrune::search {

namespace {

char32_t ascii_lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// Outside ASCII the lowercase forms are compared as strings, because one character may become
// several. Characters are still paired one to one, so a match is always as long as the term.
bool same_ignoring_case(char32_t a, char32_t b) {
  if (a == b) return true;
  if (a < 0x80 && b < 0x80) return ascii_lower(a) == ascii_lower(b);
  std::u32string lower_a;
  std::u32string lower_b;
  unicode::append_lower(lower_a, a);
  unicode::append_lower(lower_b, b);
  return lower_a == lower_b;
}

// The caller must make sure that term.size() characters remain from `at` on.
bool matches_at(std::u32string_view text, std::size_t at, std::u32string_view term) {
  for (std::size_t k = 0; k < term.size(); ++k) {
    if (!same_ignoring_case(text[at + k], term[k])) return false;
  }
  return true;
}

}  // namespace

// Matches come in ascending order and may overlap: "aa" in "aaa" is found at 0 and 1. An empty
// term matches nothing.
std::vector<std::size_t> find_matches_in(std::u32string_view text, std::u32string_view term) {
  std::vector<std::size_t> found;
  if (term.empty() || term.size() > text.size()) return found;
  for (std::size_t i = 0; i + term.size() <= text.size(); ++i) {
    if (matches_at(text, i, term)) found.push_back(i);
  }
  return found;
}

std::vector<std::size_t> find_matches(std::string_view text, std::string_view term) {
  return find_matches_in(chars::decode(text), chars::decode(term));
}

std::pair<std::string, std::size_t> replace_all(std::string_view text, std::string_view term,
                                                std::string_view replacement) {
  const std::u32string characters = chars::decode(text);
  const std::size_t length = chars::count(term);
  std::u32string result;
  std::size_t copied = 0;
  std::size_t count = 0;
  const std::u32string replaced = chars::decode(replacement);
  for (const std::size_t match : find_matches_in(characters, chars::decode(term))) {
    // Drops a match that overlaps the one just replaced. For "aa" in "aaa", the match at 0 moves
    // `copied` to 2, the match at 1 is skipped, and the last "a" is kept.
    if (match < copied) continue;
    result.append(characters, copied, match - copied);
    result += replaced;
    copied = match + length;
    ++count;
  }
  // Without a match the original bytes are returned, not a decoded and encoded copy.
  if (count == 0) return {std::string(text), 0};
  result.append(characters, copied);
  return {chars::encode(result), count};
}

std::string replace_range(std::string_view text, std::size_t start, std::size_t length,
                          std::string_view replacement) {
  const std::size_t from = chars::to_byte(text, start);
  const std::size_t to = chars::to_byte(text, start + length);
  std::string result(text.substr(0, from));
  result += replacement;
  result += text.substr(to);
  return result;
}

void Search::open(std::string_view text, bool replace) {
  // Opening with empty text keeps the previous query.
  if (!text.empty()) query = text;
  replace_mode = replace;
  is_open = true;
  focus_request = true;
}

std::optional<Selection> Search::jump_to_match(std::string_view text, std::size_t caret, std::size_t anchor,
                                               bool forward) const {
  if (!active_term) return std::nullopt;
  const std::vector<std::size_t> found = find_matches(text, *active_term);
  if (found.empty()) return std::nullopt;
  const std::size_t length = chars::count(*active_term);
  std::size_t match = 0;
  if (forward) {
    const auto after = std::upper_bound(found.begin(), found.end(), caret);
    match = after == found.end() ? found.front() : *after;
  } else {
    // Searching from the lower end of the selection keeps a selected match from finding itself.
    // With matches at 2 and 8 and the second one selected, the result is 2; before the first match
    // it wraps to the last.
    const auto before = std::lower_bound(found.begin(), found.end(), std::min(caret, anchor));
    match = before == found.begin() ? found.back() : *std::prev(before);
  }
  // The caret comes first and the anchor second, which leaves the caret at the end of the match.
  return Selection{match + length, match};
}

// Without a selection nothing is replaced and the call only jumps to a match, so replacing takes
// one step to select and another to replace.
void Search::run_replace(std::string& text, std::size_t caret, std::size_t anchor, SearchOutcome& outcome) {
  active_term = query;
  Selection jump_point{caret, caret};
  if (caret != anchor) {
    const std::size_t start = std::min(caret, anchor);
    const std::size_t length = chars::count(query);
    const std::u32string piece = chars::decode(chars::slice(text, start, start + length));
    // The size test protects matches_at when the text ends before a whole term fits.
    if (piece.size() >= length && matches_at(piece, 0, chars::decode(query))) {
      text = replace_range(text, start, length, replacement);
      // The next search starts behind the inserted text, so replacing "a" with "aa" does not go on
      // to find its own output.
      const std::size_t after = start + chars::count(replacement);
      jump_point = {after, after};
      outcome.changed = true;
    } else {
      jump_point = {caret, anchor};
    }
  }
  // When no match is left, the selection becomes the jump point itself.
  outcome.selection = jump_to_match(text, jump_point.first, jump_point.second, true).value_or(jump_point);
}

}  // namespace kestrune::search
