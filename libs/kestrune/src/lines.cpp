/*
 * Splits text at newlines, joins the pieces again, and indexes where each line starts in both
 * characters and bytes. LineIndex scans the text once, after which a position is turned into a
 * line by binary search and back by lookup. Only '\n' separates lines, so a '\r' stays part of its
 * line.
 */
#include "kestrune/lines.hpp"

#include "kestrune/chars.hpp"

#include <algorithm>

namespace kestrune::lines {

// There is always one piece more than there are newlines: "a\n" gives "a" and "", and empty text
// gives one empty piece. The views point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
}

std::string join(const std::vector<std::string_view>& lines) {
  std::size_t size = lines.empty() ? 0 : lines.size() - 1;
  for (const std::string_view line : lines) size += line.size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += '\n';
    text += lines[i];
  }
  return text;
}

LineIndex::LineIndex(std::string_view text) : byte_count_(text.size()) {
  std::size_t start = 0;
  std::size_t chars_before = 0;
  while (true) {
    // Without a further newline, npos is cut down to the text size, which marks the last line. A
    // newline as the final byte still leads to one more, empty line.
    const std::size_t feed = std::min(text.find('\n', start), text.size());
    const std::size_t length = chars::count(text.substr(start, feed - start));
    char_starts_.push_back(chars_before);
    byte_starts_.push_back(start);
    longest_ = std::max(longest_, length);
    chars_before += length;
    if (feed == text.size()) break;
    ++chars_before;
    start = feed + 1;
  }
  char_count_ = chars_before;
}

std::size_t LineIndex::length(std::size_t line) const {
  // The next line's start minus one leaves out the newline between them.
  const std::size_t next = line + 1 < count() ? char_starts_[line + 1] - 1 : char_count_;
  return next - char_starts_[line];
}

std::size_t LineIndex::byte_end(std::size_t line) const {
  return line + 1 < count() ? byte_starts_[line + 1] - 1 : byte_count_;
}

std::size_t LineIndex::line_of(std::size_t position) const {
  const auto after = std::upper_bound(char_starts_.begin(), char_starts_.end(), position);
  return static_cast<std::size_t>(after - char_starts_.begin()) - 1;
}

std::size_t LineIndex::position(std::size_t line, std::size_t column) const {
  line = std::min(line, count() - 1);
  return start(line) + std::min(column, length(line));
}

}  // namespace kestrune::lines
