/*
 * Opens the file first, then checks type and size on the open descriptor, reads it in chunks and
 * checks the encoding last. Because the checks ask the descriptor and not the path, they hold for
 * the very file that is read, even if the path is replaced meanwhile.
 */
#include "vexil/read_text_file.hpp"

#include "tamsel/unicode.hpp"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexil {

namespace {

// Owns the descriptor and closes it on every return path; copying is deleted because two owners
// would close it twice.
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path)
      // Without O_NONBLOCK, opening a FIFO that nobody writes to waits for ever.
      : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
  ~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool valid() const { return descriptor_ >= 0; }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

std::unexpected<Error> failure(Error::Kind kind) { return std::unexpected(Error{.kind = kind, .key = {}}); }

}  // namespace

std::expected<std::string, Error> read_text_file(const std::filesystem::path& path, std::size_t limit) {
  const OpenFile file(path);
  if (!file.valid()) return failure(Error::Kind::OpenFailed);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return failure(Error::Kind::ReadFailed);
  if (!S_ISREG(status.st_mode)) return failure(Error::Kind::NotRegularFile);
  if (static_cast<std::size_t>(status.st_size) > limit) return failure(Error::Kind::TooLarge);

  std::string bytes;
  std::array<char, 8192> buffer{};
  while (true) {
    const ssize_t length = ::read(file.get(), buffer.data(), buffer.size());
    if (length < 0) {
      // A signal interrupted the read before any data came, so it is tried again.
      if (errno == EINTR) continue;
      return failure(Error::Kind::ReadFailed);
    }
    if (length == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(length) > limit) return failure(Error::Kind::TooLarge);
    bytes.append(buffer.data(), static_cast<std::size_t>(length));
  }
  // Checked on the whole text, since a character may straddle two chunks.
  if (!tamsel::is_valid_utf8(bytes)) return failure(Error::Kind::ReadFailed);
  return bytes;
}

}  // namespace vexil
