/*
 * Gives the file's parent folder or, without one, the current folder; the path is empty when that
 * cannot be read.
 */
#include "morvane/document.hpp"

#include <system_error>

namespace morvane {

std::filesystem::path dialog_directory_of(const std::optional<std::filesystem::path>& file) {
  if (file && file->has_parent_path()) {
    return file->parent_path();
  }
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::filesystem::path() : current;
}

}  // namespace morvane
