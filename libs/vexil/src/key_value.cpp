/*
 * Splits a text into lines and each line into key and value in one pass, and stops at the first
 * repeated key, so a caller gets the whole map or an error. The file variant passes a read error
 * on unchanged.
 */
#include "vexil/key_value.hpp"

#include "vexil/read_text_file.hpp"

#include "tamsel/unicode.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace vexil {

namespace {

// The offset and length of the first white-space character, none when there is none.
std::optional<std::pair<std::size_t, std::size_t>> first_white_space(std::string_view line) {
  for (std::size_t offset = 0; offset < line.size();) {
    const auto decoded = tamsel::decode_utf8(line, offset);
    // A byte that does not decode counts as one non-space byte, so the scan still moves forward.
    const std::size_t length = decoded ? decoded->length : 1;
    if (decoded && tamsel::is_white_space(decoded->value)) return std::pair{offset, length};
    offset += length;
  }
  return std::nullopt;
}

}  // namespace

std::expected<KeyValueMap, Error> text_to_key_value_map(std::string_view text) {
  KeyValueMap map;
  std::size_t start = 0;
  // For "a 1" no newline is found, so end is 3 and start becomes 4, which ends the loop.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto split = first_white_space(line);
    if (!split || tamsel::is_blank(line)) continue;
    // A line that starts with white space splits at offset 0 and gets an empty key.
    std::string key(tamsel::trim(line.substr(0, split->first)));
    std::string value(tamsel::trim(line.substr(split->first + split->second)));
    if (map.contains(key)) return std::unexpected(Error{.kind = Error::Kind::DuplicateKey, .key = key});
    map.emplace(std::move(key), std::move(value));
  }
  return map;
}

std::expected<KeyValueMap, Error> file_to_key_value_map(const std::filesystem::path& path) {
  const auto text = read_text_file(path);
  if (!text) return std::unexpected(text.error());
  return text_to_key_value_map(*text);
}

}  // namespace vexil
