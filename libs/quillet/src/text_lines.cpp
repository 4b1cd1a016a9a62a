#include "quillet/text_lines.hpp"

#include "tamsel/unicode.hpp"

namespace quillet {

TextLines TextLines::viewing(std::string_view text, std::size_t count) {
  TextLines lines;
  if (text.ends_with('\n') && text.find('\r') == std::string_view::npos) {
    lines.viewed_ = text;
    lines.count_ = count;
    return lines;
  }
  // Carriage returns are cut off line by line, and a last line without a line
  // feed gets one: the text is copied as it is cut, in one allocation.
  lines.owned_.reserve(text.size() + 1);
  for_each_line(text, [&lines](std::string_view line) {
    lines.push_back(line);
    return true;
  });
  return lines;
}

std::string_view TextLines::back() const {
  const std::string_view lines = text();
  const std::string_view text = lines.substr(0, lines.size() - 1);
  const std::size_t feed = text.rfind('\n');
  return feed == std::string_view::npos ? text : text.substr(feed + 1);
}

std::size_t TextLines::trim_blank_edges() {
  const std::string_view text = this->text();
  std::size_t start = 0;
  std::size_t leading = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    if (!tamsel::is_blank(text.substr(start, feed - start))) break;
    start = feed + 1;
    ++leading;
  }
  std::size_t end = text.size();  // just past the line feed of the last line kept
  std::size_t trailing = 0;
  while (end > start) {
    const std::size_t previous = end >= 2 ? text.rfind('\n', end - 2) : std::string_view::npos;
    const std::size_t line_start = previous == std::string_view::npos ? 0 : previous + 1;
    if (!tamsel::is_blank(text.substr(line_start, end - 1 - line_start))) break;
    end = line_start;
    ++trailing;
  }
  count_ -= leading + trailing;
  // Viewed lines are trimmed by viewing less of the text.
  if (!viewed_.empty()) {
    viewed_ = viewed_.substr(start, end - start);
  } else {
    owned_.erase(end);
    owned_.erase(0, start);
  }
  return leading;
}

}  // namespace quillet
