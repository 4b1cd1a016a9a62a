#pragma once
// The file paths that a document can hold between its double quotes.

#include <expected>
#include <string>
#include <string_view>

namespace ostrel::song {

// The path itself when a document can hold it; a path with a double quote or a
// line break in it would be written as a line that reads back as another path
// or not at all, and is refused with a message saying why.
std::expected<std::string, std::string> writable_file_path(std::string_view path);

}  // namespace ostrel::song
