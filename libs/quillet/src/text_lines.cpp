#include "quillet/text_lines.hpp"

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

}  // namespace quillet
