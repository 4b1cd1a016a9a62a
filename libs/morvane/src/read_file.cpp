#include "morvane/read_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>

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

namespace {

// An open regular file and the size it had when opened.
struct OpenedFile {
  FileDescriptor input;
  std::size_t size = 0;
};

std::expected<OpenedFile, std::error_code> open_regular(const std::filesystem::path& file, std::size_t limit,
                                                        bool refuse_larger) {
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
  if (auto readable = check_readable(info, refuse_larger ? limit : SIZE_MAX); !readable) {
    return std::unexpected(readable.error());
  }
  return OpenedFile{std::move(input), static_cast<std::size_t>(info.st_size)};
}

// Reads up to one byte past the limit, so a file over it shows as such. The bytes
// go straight into room taken once for the size the file had when opened, one byte
// more to see its end; a file that grows meanwhile gets room in doubling steps.
std::expected<std::string, std::error_code> read_up_to(const OpenedFile& file, std::size_t limit) {
  const std::size_t most = limit == SIZE_MAX ? limit : limit + 1;
  std::string bytes(std::min(file.size, limit) + 1, '\0');
  std::size_t filled = 0;
  while (filled < most) {
    if (filled == bytes.size()) {
      bytes.resize(bytes.size() > most / 2 ? most : bytes.size() * 2);
    }
    const ssize_t got = ::read(file.input.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return last_error();
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::expected<std::string, std::error_code> read_file(const std::filesystem::path& file, std::size_t limit) {
  auto opened = open_regular(file, limit, true);
  if (!opened) {
    return std::unexpected(opened.error());
  }
  auto bytes = read_up_to(*opened, limit);
  // A file that grows while it is read stays under the same limit.
  if (bytes && bytes->size() > limit) {
    return std::unexpected(make_error_code(ReadRefusal::TooLarge));
  }
  return bytes;
}

std::expected<FileStart, std::error_code> read_file_start(const std::filesystem::path& file, std::size_t limit) {
  auto opened = open_regular(file, limit, false);
  if (!opened) {
    return std::unexpected(opened.error());
  }
  auto bytes = read_up_to(*opened, limit);
  if (!bytes) {
    return std::unexpected(bytes.error());
  }
  const bool whole = bytes->size() <= limit;
  if (!whole) {
    bytes->resize(limit);
  }
  return FileStart{std::move(*bytes), whole};
}

}  // namespace morvane
