/*
 * Reads a whole text file into memory, or says why it can't. The path is checked before it is
 * opened and the descriptor again afterwards, then the bytes are gathered in blocks and tested as
 * UTF-8 at the end. Both the reported size and the bytes really read are held to
 * max_text_file_bytes.
 */
#include "ostrel/track/format/source/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "tamsel/unicode.hpp"

namespace ostrel::track::format::source {
namespace {

IoError os_error(int number) {
  const std::error_code code(number, std::system_category());
  return IoError{code, code.message()};
}

IoError io_error(std::errc kind, std::string text) { return IoError{std::make_error_code(kind), std::move(text)}; }

std::expected<void, IoError> check_regular(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return std::unexpected(os_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected(io_error(std::errc::invalid_argument, "not a regular file"));
  // A file of exactly the limit passes. Directories and other non-regular files are gone by now,
  // so the size is that of real content.
  if (static_cast<std::size_t>(info.st_size) > max_text_file_bytes) {
    return std::unexpected(io_error(std::errc::file_too_large, "file too large to read as a document"));
  }
  return {};
}

// Closes the descriptor when reading ends, however it ends.
class OpenFile {
 public:
  // Takes over the descriptor, which must be open. Copying is deleted because two owners would
  // close the same number twice.
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { ::close(descriptor_); }
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// The hint only reserves memory; the end of the text is where read returns 0, so a file that
// shrinks or grows after fstat is still read correctly.
std::expected<std::string, IoError> read_all(int descriptor, std::size_t size_hint) {
  std::string text;
  text.reserve(size_hint);
  char buffer[1 << 16];
  while (true) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    // A signal arrived before any data did, so nothing is lost by asking again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::unexpected(os_error(errno));
    if (count == 0) return text;
    // A file that grows while it is read stays under the same limit.
    if (text.size() + static_cast<std::size_t>(count) > max_text_file_bytes) {
      return std::unexpected(io_error(std::errc::file_too_large, "file too large to read as a document"));
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

std::expected<std::string, IoError> read_text_file(const std::filesystem::path& path) {
  // The system call would stop at a NUL byte and read some other file.
  if (path.native().find('\0') != std::string::npos) {
    return std::unexpected(io_error(std::errc::invalid_argument, "file name contains a NUL byte"));
  }
  struct stat info {};
  // Looking before opening turns away a FIFO or device without opening it.
  if (::stat(path.c_str(), &info) != 0) return std::unexpected(os_error(errno));
  if (auto regular = check_regular(info); !regular) return std::unexpected(std::move(regular.error()));

  // Checked again on the open file, in case the path was swapped in between.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return std::unexpected(os_error(errno));
  const OpenFile file(descriptor);
  // This overwrites info, so the size passed to read_all belongs to the file that is open.
  if (::fstat(file.descriptor(), &info) != 0) return std::unexpected(os_error(errno));
  if (auto regular = check_regular(info); !regular) return std::unexpected(std::move(regular.error()));

  auto text = read_all(file.descriptor(), static_cast<std::size_t>(info.st_size));
  // The test waits for the whole text because a multi-byte character may be split between two
  // blocks.
  if (text && !tamsel::is_valid_utf8(*text)) {
    return std::unexpected(io_error(std::errc::illegal_byte_sequence, "stream did not contain valid UTF-8"));
  }
  return text;
}

}  // namespace ostrel::track::format::source
