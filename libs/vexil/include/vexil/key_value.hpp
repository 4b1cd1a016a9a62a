#pragma once
// Key-value texts: one entry a line, the key before the line's first white space and
// the value after it, both trimmed. Blank lines and lines without white space are
// skipped; there are no comments, and a key may occur only once.

#include "vexil/error.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vexil {

using KeyValueMap = std::unordered_map<std::string, std::string>;

std::expected<KeyValueMap, Error> text_to_key_value_map(std::string_view text);

// The file read as UTF-8 text (see `read_text_file`), then as above.
std::expected<KeyValueMap, Error> file_to_key_value_map(const std::filesystem::path& path);

}  // namespace vexil
