#include "morvane/read_file.hpp"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_descriptor.hpp"

namespace morvane {

namespace {

class ReadRefusalCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "morvane read"; }
  std::string message(int value) const override {
    switch (static_cast<ReadRefusal>(value)) {
      case ReadRefusal::NotRegularFile:
        return "not a regular file";
      case ReadRefusal::TooLarge:
        return "file too large to open as a document";
    }
    return "unreadable file";
  }
};

std::unexpected<std::error_code> last_error() {
  return std::unexpected(std::error_code(errno, std::system_category()));
}

std::expected<void, std::error_code> check_readable(const struct stat& info, std::size_t limit) {
  if (S_ISDIR(info.st_mode)) {
    return std::unexpected(std::error_code(EISDIR, std::system_category()));
  }
  if (!S_ISREG(info.st_mode)) {
    return std::unexpected(make_error_code(ReadRefusal::NotRegularFile));
  }
  if (static_cast<std::size_t>(info.st_size) > limit) {
    return std::unexpected(make_error_code(ReadRefusal::TooLarge));
  }
  return {};
}

}  // namespace

const std::error_category& read_refusal_category() {
  static const ReadRefusalCategory category;
  return category;
}

std::error_code make_error_code(ReadRefusal refusal) {
  return {static_cast<int>(refusal), read_refusal_category()};
}

std::expected<std::string, std::error_code> read_file(const std::filesystem::path& file, std::size_t limit) {
  if (file.native().find('\0') != std::string::npos) {
    return std::unexpected(std::error_code(EINVAL, std::system_category()));
  }
  // Opening without blocking: a FIFO with no writer would otherwise wait for ever.
  FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!input.valid()) {
    return last_error();
  }
  struct stat info {};
  if (::fstat(input.get(), &info) != 0) {
    return last_error();
  }
  if (auto readable = check_readable(info, limit); !readable) {
    return std::unexpected(readable.error());
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::array<char, 1 << 16> chunk{};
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
    // A file that grows while it is read stays under the same limit.
    if (bytes.size() + static_cast<std::size_t>(length) > limit) {
      return std::unexpected(make_error_code(ReadRefusal::TooLarge));
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(length));
  }
}

}  // namespace morvane
