#include "ostrel/track/format/tokens.hpp"

#include "tamsel/unicode.hpp"

namespace ostrel::track::format {

WordStream::WordStream(std::string_view text) : words_(tamsel::split_white_space(text)) {}

std::optional<std::string_view> WordStream::next() {
  if (empty()) return std::nullopt;
  return words_[position_++];
}

std::optional<std::string_view> WordStream::peek() const {
  if (empty()) return std::nullopt;
  return words_[position_];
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
  for (std::size_t at = 0; at < line.size();) {
    const auto decoded = tamsel::decode_utf8(line, at);
    if (decoded && tamsel::is_white_space(decoded->value)) {
      return {line.substr(0, at), line.substr(at + decoded->length)};
    }
    at += decoded ? decoded->length : 1;
  }
  return {line, {}};
}

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool starts_directive(std::string_view line, std::size_t at) {
  return line[at] == '@' && at + 1 < line.size() && is_ascii_letter(line[at + 1]);
}

}  // namespace

std::vector<std::string_view> split_directives(std::string_view line) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (starts_directive(line, at)) starts.push_back(at);
  }
  std::vector<std::string_view> directives;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t begin = starts[i] + 1;
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : line.size();
    const auto text = tamsel::trim(line.substr(begin, end - begin));
    if (!text.empty()) directives.push_back(text);
  }
  return directives;
}

std::pair<std::string_view, std::string_view> split_keyword(std::string_view directive) {
  const auto words = tamsel::split_white_space(directive);
  if (words.empty() || words.front().data() != directive.data()) return {{}, tamsel::trim(directive)};
  const std::string_view keyword = words.front();
  return {keyword, tamsel::trim(directive.substr(keyword.size()))};
}

}  // namespace ostrel::track::format
