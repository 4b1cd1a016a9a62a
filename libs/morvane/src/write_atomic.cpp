#include "morvane/write_atomic.hpp"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_descriptor.hpp"

namespace morvane {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Writes every byte, resuming after interruptions and short writes.
std::expected<void, std::error_code> write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(last_error());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// A stale temporary file is removed first and the new one made exclusively, so the
// write never goes through a link planted under the temporary name.
std::expected<FileDescriptor, std::error_code> create_fresh(const std::filesystem::path& path) {
  ::unlink(path.c_str());
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.valid()) {
    return std::unexpected(last_error());
  }
  return file;
}

void copy_permissions(int descriptor, const std::filesystem::path& from) {
  struct stat status {};
  if (::stat(from.c_str(), &status) == 0) {
    ::fchmod(descriptor, status.st_mode & 07777);
  }
}

std::expected<void, std::error_code> write_and_flush(FileDescriptor& file, std::string_view bytes) {
  if (auto written = write_all(file.get(), bytes); !written) {
    return written;
  }
  if (::fsync(file.get()) != 0) {
    return std::unexpected(last_error());
  }
  return {};
}

std::expected<void, std::error_code> write_through(const std::filesystem::path& temporary,
                                                   const std::filesystem::path& path,
                                                   std::string_view bytes) {
  auto file = create_fresh(temporary);
  if (!file) {
    return std::unexpected(file.error());
  }
  if (auto flushed = write_and_flush(*file, bytes); !flushed) {
    return flushed;
  }
  copy_permissions(file->get(), path);
  if (file->close() != 0) {
    return std::unexpected(last_error());
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    return std::unexpected(last_error());
  }
  return {};
}

}  // namespace

std::filesystem::path atomic_write_temporary(const std::filesystem::path& path) {
  return std::filesystem::path(path.native() + ".new");
}

std::expected<void, std::error_code> write_atomic(const std::filesystem::path& path,
                                                  std::string_view bytes) {
  const std::filesystem::path temporary = atomic_write_temporary(path);
  auto written = write_through(temporary, path, bytes);
  if (!written) {
    ::unlink(temporary.c_str());
  }
  return written;
}

}  // namespace morvane
