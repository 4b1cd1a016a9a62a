/*
 * Keeps the list of word suggestions for the word at the caret. refresh looks up candidates and
 * decides whether they are shown, accept puts the selected one into the text, and ghost gives the
 * rest of a word for display after the typed part. Suppression hides the list whatever the text
 * holds.
 */
#include "kestrune/suggest.hpp"

#include "kestrune/chars.hpp"

#include <algorithm>

namespace kestrune::suggest {

void Suggest::refresh(std::string_view text, std::size_t caret, const completion::WordIndex& words) {
  // Checked here as well as in refresh_at, which saves locating the caret when nothing will be
  // shown.
  if (suppressed) {
    shown = false;
    return;
  }
  refresh_at(text, chars::locate(text, caret), words);
}

void Suggest::refresh_at(std::string_view text, chars::Located caret, const completion::WordIndex& words) {
  if (suppressed) {
    shown = false;
    return;
  }
  const completion::WordAt at = completion::word_at(text, caret);
  if (at.start == at.end) {
    shown = false;
    return;
  }
  const std::string word(text.substr(at.byte_start, at.byte_end - at.byte_start));
  completion::WordList found = words.matches(word);
  completion::next_step(found, word);
  if (found.size() > max_candidates) found.resize(max_candidates);
  if (found.empty()) {
    shown = false;
    candidates.clear();
    return;
  }
  // A newly opened list starts at the top. While it stays open the selected index is kept, but
  // limited to the new size: index 4 becomes 2 when three candidates remain.
  if (!shown) selected = 0;
  selected = std::min(selected, found.size() - 1);
  candidates = std::move(found);
  typed_word = word;
  shown = true;
}

std::optional<std::size_t> Suggest::accept(std::string& text, std::size_t caret) {
  const auto [start, end] = completion::current_word(text, caret);
  // Also covers an empty list; the text is then left untouched.
  if (selected >= candidates.size()) return std::nullopt;
  const std::string& word = candidates[selected].word;
  const std::size_t from = completion::char_to_byte(text, start);
  const std::size_t to = completion::char_to_byte(text, end);
  text.replace(from, to - from, word);
  shown = false;
  // The new caret position in characters, just after the inserted word.
  return start + chars::count(word);
}

std::optional<std::string> Suggest::ghost() const {
  if (!shown) return std::nullopt;
  return completion::remainder(candidates, typed_word);
}

}  // namespace kestrune::suggest
