/*
 * Stores a path only after it passes the check, so a refused one leaves the sample unchanged.
 */
#include "ostrel/song/sample.hpp"

#include "ostrel/song/file_path.hpp"

namespace ostrel::song {

std::expected<void, std::string> Sample::set_file(std::string_view path) {
  auto checked = writable_file_path(path);
  if (!checked) return std::unexpected(std::move(checked.error()));
  file = std::move(*checked);
  return {};
}

}  // namespace ostrel::song
