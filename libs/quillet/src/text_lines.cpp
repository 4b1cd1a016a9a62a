#include "quillet/text_lines.hpp"

#include <algorithm>

#include "tamsel/unicode.hpp"

namespace quillet {

void TextLines::append_text(std::string_view text) {
  if (text.empty()) return;
  text_.reserve(text_.size() + text.size() + 1);
  // Without carriage returns every line is the text between line feeds as it
  // stands, so the text goes in at once; with them each line is cut on its own.
  if (text.find('\r') == std::string_view::npos) {
    text_ += text;
    count_ += static_cast<std::size_t>(std::ranges::count(text, '\n'));
    if (text.back() != '\n') {
      text_ += '\n';
      ++count_;
    }
    return;
  }
  for_each_line(text, [this](std::string_view line) {
    push_back(line);
    return true;
  });
}

std::string_view TextLines::back() const {
  const std::string_view text = std::string_view(text_).substr(0, text_.size() - 1);
  const std::size_t feed = text.rfind('\n');
  return feed == std::string_view::npos ? text : text.substr(feed + 1);
}

std::size_t TextLines::trim_blank_edges() {
  const std::string_view text = text_;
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
  text_.erase(end);
  text_.erase(0, start);
  count_ -= leading + trailing;
  return leading;
}

}  // namespace quillet
