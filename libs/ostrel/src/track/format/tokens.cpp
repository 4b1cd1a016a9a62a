#include "ostrel/track/format/tokens.hpp"

#include "tamsel/unicode.hpp"

namespace ostrel::track::format {

namespace {

// Bytes before the first Unicode white-space character of the text, all of them
// when it has none: the word a text that does not start with white space begins
// with, as `tamsel::split_white_space` cuts it. ASCII bytes are told apart at once;
// a byte of a malformed sequence is never white space. Inline, as the inner loop of
// every word taken.
inline std::size_t leading_word_length(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (tamsel::is_ascii_white_space(byte)) return at;
      continue;
    }
    const auto decoded = tamsel::decode_utf8(text, at);
    if (decoded && tamsel::is_white_space(decoded->value)) return at;
  }
  return text.size();
}

}  // namespace

WordStream::WordStream(std::string_view text) : rest_(tamsel::trim_start(text)) {}

std::optional<std::string_view> WordStream::next() {
  const auto word = peek();
  if (!word) return word;
  // The ASCII spaces between words are stepped over here; other white space is
  // left to the general trim.
  std::size_t at = word->size();
  while (at < rest_.size() && tamsel::is_ascii_white_space(static_cast<unsigned char>(rest_[at]))) ++at;
  rest_.remove_prefix(at);
  if (!rest_.empty() && static_cast<unsigned char>(rest_[0]) >= 0x80) rest_ = tamsel::trim_start(rest_);
  return word;
}

std::optional<std::string_view> WordStream::peek() const {
  if (empty()) return std::nullopt;
  return rest_.substr(0, leading_word_length(rest_));
}

std::string WordStream::take_rest_joined() {
  std::string joined;
  while (const auto word = next()) {
    if (!joined.empty()) joined += ' ';
    joined += *word;
  }
  return joined;
}

FirstWord split_first_word(std::string_view line) {
  const std::size_t end = leading_word_length(line);
  if (end == line.size()) return {line, {}};
  // The white-space character that ends the word, one byte when it is ASCII.
  const std::size_t space = static_cast<unsigned char>(line[end]) < 0x80 ? 1 : tamsel::decode_utf8(line, end)->length;
  return {line.substr(0, end), line.substr(end + space)};
}

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool starts_directive(std::string_view line, std::size_t at) {
  return line[at] == '@' && at + 1 < line.size() && is_ascii_letter(line[at + 1]);
}

}  // namespace

std::vector<std::string_view> split_directives(std::string_view line) {
  std::vector<std::string_view> directives;
  // Each directive is cut off where the next one starts, or at the end of the line.
  std::size_t begin = std::string_view::npos;  // just past the `@` of the directive being read
  const auto cut = [&](std::size_t end) {
    if (begin == std::string_view::npos) return;
    const auto text = tamsel::trim(line.substr(begin, end - begin));
    if (!text.empty()) directives.push_back(text);
  };
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (!starts_directive(line, at)) continue;
    cut(at);
    begin = at + 1;
  }
  cut(line.size());
  return directives;
}

std::pair<std::string_view, std::string_view> split_keyword(std::string_view directive) {
  const std::string_view keyword = directive.substr(0, leading_word_length(directive));
  if (keyword.empty()) return {{}, tamsel::trim(directive)};
  return {keyword, tamsel::trim(directive.substr(keyword.size()))};
}

}  // namespace ostrel::track::format
