/*
 * Lets a path through only if it can stand between double quotes on one document line; otherwise
 * the caller gets a message that says which character stopped it.
 */
#include "ostrel/song/file_path.hpp"

namespace ostrel::song {

std::expected<std::string, std::string> writable_file_path(std::string_view path) {
  if (path.find('"') != std::string_view::npos) {
    return std::unexpected("the file path '" + std::string(path) +
                           "' holds a double quote, which a document cannot keep in a quoted path");
  }
  if (path.find_first_of("\n\r") != std::string_view::npos) {
    return std::unexpected(std::string("a file path with a line break cannot be kept in a document"));
  }
  return std::string(path);
}

}  // namespace ostrel::song
