#include "kestrune/completion.hpp"

#include "kestrune/chars.hpp"
#include "kestrune/unicode_case.hpp"

#include <algorithm>
#include <unordered_map>

namespace kestrune::completion {

bool ranks_before(const WordCount& a, const WordCount& b) {
  if (a.count != b.count) return a.count > b.count;
  return a.word < b.word;
}

bool is_word_char(char32_t c) { return c == U'_' || unicode::is_alphanumeric(c); }

namespace {

// The line that holds a byte offset, decoded, with the character index of its start.
struct LineAround {
  std::u32string characters;
  std::size_t first_index;  // of the line's first character in the text
  std::size_t column;       // of the position within the line
};

LineAround line_around(std::string_view text, chars::Located at) {
  const std::size_t begin = at.byte == 0 ? 0 : text.rfind('\n', at.byte - 1) + 1;
  const std::size_t end = std::min(text.find('\n', at.byte), text.size());
  const std::u32string before = chars::decode(text.substr(begin, at.byte - begin));
  LineAround line{before, at.index - before.size(), before.size()};
  line.characters += chars::decode(text.substr(at.byte, end - at.byte));
  return line;
}

}  // namespace

WordAt word_at(std::string_view text, chars::Located at) {
  const LineAround line = line_around(text, at);
  std::size_t start = line.column;
  std::size_t end = line.column;
  while (start > 0 && is_word_char(line.characters[start - 1])) --start;
  while (end < line.characters.size() && is_word_char(line.characters[end])) ++end;
  const std::u32string_view characters(line.characters);
  const std::size_t byte_start = at.byte - chars::encode(characters.substr(start, line.column - start)).size();
  const std::size_t byte_end = at.byte + chars::encode(characters.substr(line.column, end - line.column)).size();
  return {line.first_index + start, line.first_index + end, byte_start, byte_end};
}

std::pair<std::size_t, std::size_t> current_word(std::string_view text, std::size_t position) {
  const WordAt word = word_at(text, chars::locate(text, position));
  return {word.start, word.end};
}

std::size_t char_to_byte(std::string_view text, std::size_t index) { return chars::to_byte(text, index); }

WordList collect_words(std::string_view text) {
  std::unordered_map<std::string_view, std::size_t> counts;
  for_each_word(text, [&](std::string_view word) { ++counts[word]; });
  WordList list;
  list.reserve(counts.size());
  for (const auto& [word, count] : counts) list.push_back({std::string(word), count});
  std::sort(list.begin(), list.end(), ranks_before);
  return list;
}

namespace {

bool extends(std::string_view candidate, std::size_t count, std::string_view word) {
  return candidate.starts_with(word) && (candidate.size() > word.size() || count > 1);
}

}  // namespace

std::vector<const WordCount*> matches(const WordList& words, std::string_view word) {
  std::vector<const WordCount*> kept;
  for (const WordCount& entry : words) {
    if (extends(entry.word, entry.count, word)) kept.push_back(&entry);
  }
  return kept;
}

void next_step(WordList& candidates, std::string_view word) {
  std::erase_if(candidates, [&](const WordCount& c) { return c.word == word; });
  std::vector<std::string> names;
  names.reserve(candidates.size());
  for (const WordCount& c : candidates) names.push_back(c.word);
  std::erase_if(candidates, [&](const WordCount& c) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& other) {
      return c.word != other && c.word.starts_with(other);
    });
  });
}

std::string current_prefix(std::string_view text, std::size_t position) {
  const LineAround line = line_around(text, chars::locate(text, position));
  std::size_t start = line.column;
  while (start > 0 && is_word_char(line.characters[start - 1])) --start;
  return chars::encode(std::u32string_view(line.characters).substr(start, line.column - start));
}

std::optional<std::string> remainder(const WordList& candidates, std::string_view prefix) {
  if (candidates.size() != 1) return std::nullopt;
  const std::string& word = candidates.front().word;
  if (!word.starts_with(prefix) || word.size() <= prefix.size()) return std::nullopt;
  return word.substr(prefix.size());
}

void WordIndex::rebuild(std::string_view text) {
  counts_.clear();
  text_ = text;
  count_words(text, +1);
}

void WordIndex::sync(std::string_view text) {
  if (text == text_) return;
  update(text_, text);
  text_ = text;
}

void WordIndex::count_words(std::string_view text, int step) {
  for_each_word(text, [&](std::string_view word) {
    if (step > 0) {
      auto [entry, inserted] = counts_.try_emplace(std::string(word), 0);
      ++entry->second;
      return;
    }
    const auto entry = counts_.find(word);
    if (entry == counts_.end()) return;
    if (--entry->second == 0) counts_.erase(entry);
  });
}

void WordIndex::update(std::string_view before, std::string_view after) {
  const std::size_t prefix = chars::common_prefix(before, after);
  const std::size_t suffix = chars::common_suffix(before, after);
  // A line feed never belongs to a word, so recounting the whole lines that the
  // change touched keeps every count right.
  const std::size_t begin = prefix == 0 ? 0 : before.rfind('\n', prefix - 1) + 1;
  const auto line_end = [&](std::string_view text) {
    return std::min(text.find('\n', text.size() - suffix), text.size());
  };
  count_words(before.substr(begin, line_end(before) - begin), -1);
  count_words(after.substr(begin, line_end(after) - begin), +1);
}

WordList WordIndex::list() const {
  WordList list;
  list.reserve(counts_.size());
  for (const auto& [word, count] : counts_) list.push_back({word, count});
  std::sort(list.begin(), list.end(), ranks_before);
  return list;
}

WordList WordIndex::matches(std::string_view word) const {
  WordList kept;
  for (auto entry = counts_.lower_bound(word); entry != counts_.end() && entry->first.starts_with(word); ++entry) {
    if (extends(entry->first, entry->second, word)) kept.push_back({entry->first, entry->second});
  }
  std::sort(kept.begin(), kept.end(), ranks_before);
  return kept;
}

}  // namespace kestrune::completion
