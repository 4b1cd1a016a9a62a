#include "morvane/read_file.hpp"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "file_descriptor.hpp"

namespace morvane {

namespace {

std::unexpected<std::error_code> last_error() {
  return std::unexpected(std::error_code(errno, std::system_category()));
}

}  // namespace

std::expected<std::string, std::error_code> read_file(const std::filesystem::path& file) {
  FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!input.valid()) {
    return last_error();
  }
  std::string bytes;
  std::array<char, 4096> chunk{};
  while (true) {
    const ssize_t length = ::read(input.get(), chunk.data(), chunk.size());
    if (length < 0) {
      if (errno == EINTR) {
        continue;
      }
      return last_error();
    }
    if (length == 0) {
      return bytes;
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(length));
  }
}

}  // namespace morvane
