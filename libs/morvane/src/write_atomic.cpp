#include "morvane/write_atomic.hpp"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_descriptor.hpp"

namespace morvane {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Writes every byte from the offset on, resuming after interruptions and short writes.
std::expected<void, std::error_code> write_all(int descriptor, std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(last_error());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return {};
}

// The file a write lands in: a symbolic link is followed to the file it names, so
// saving through a link updates that file and keeps the link.
std::filesystem::path landing_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) {
    return path;
  }
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? path : resolved;
}

// The mode the new file gets from its first byte on: the target's when it exists,
// so a private file is never readable by others during a save; else the usual mode
// of a new file, which the process's umask narrows.
mode_t new_file_mode(const std::filesystem::path& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    return status.st_mode & 07777;
  }
  return 0666;
}

// A stale temporary file is removed first and the new one made exclusively, so the
// write never goes through a link planted under the temporary name.
std::expected<FileDescriptor, std::error_code> create_fresh(const std::filesystem::path& path, mode_t mode,
                                                            bool exact_mode) {
  ::unlink(path.c_str());
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
  if (!file.valid()) {
    return std::unexpected(last_error());
  }
  // The umask may have narrowed a copied mode; the target's own mode is put back
  // before any data is written (a failure is not fatal: the file is narrower).
  if (exact_mode) {
    ::fchmod(file.get(), mode);
  }
  return file;
}

// Makes the rename itself last across a power loss; a folder that cannot be opened
// or flushed leaves the write done all the same.
void flush_folder(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.valid()) {
    ::fsync(descriptor.get());
  }
}

}  // namespace

std::filesystem::path atomic_write_temporary(const std::filesystem::path& path) {
  return std::filesystem::path(path.native() + ".new");
}

std::expected<void, std::error_code> write_atomic(const std::filesystem::path& path,
                                                  std::string_view bytes) {
  auto file = AtomicFile::create(path);
  if (!file) {
    return std::unexpected(file.error());
  }
  if (auto written = file->write_at(0, bytes); !written) {
    return written;
  }
  return file->commit();
}

std::expected<AtomicFile, std::error_code> AtomicFile::create(const std::filesystem::path& path) {
  std::filesystem::path target = landing_file(path);
  std::filesystem::path temporary = atomic_write_temporary(target);
  struct stat status {};
  const bool exists = ::stat(target.c_str(), &status) == 0;
  auto file = create_fresh(temporary, new_file_mode(target), exists);
  if (!file) {
    return std::unexpected(file.error());
  }
  return AtomicFile(std::move(target), std::move(temporary), file->release());
}

AtomicFile::AtomicFile(std::filesystem::path target, std::filesystem::path temporary, int descriptor)
    : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
  if (descriptor_ >= 0) {
    ::close(std::exchange(descriptor_, -1));
    ::unlink(temporary_.c_str());
  }
}

std::expected<void, std::error_code> AtomicFile::write_at(std::uint64_t offset, std::string_view bytes) {
  auto written = write_all(descriptor_, offset, bytes);
  // The disk starts on each piece as it comes rather than on the whole file at the
  // commit's flush, which then has little left to wait for. Only a hint: where it
  // fails, the flush writes everything all the same.
  if (written) {
    ::sync_file_range(descriptor_, static_cast<off_t>(offset), static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
  }
  return written;
}

std::expected<void, std::error_code> AtomicFile::commit() {
  FileDescriptor file(std::exchange(descriptor_, -1));
  const auto fail = [&] {
    const std::error_code error = last_error();
    file.close();
    ::unlink(temporary_.c_str());
    return std::unexpected(error);
  };
  if (::fsync(file.get()) != 0) {
    return fail();
  }
  if (file.close() != 0) {
    return fail();
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return fail();
  }
  flush_folder(target_);
  return {};
}

}  // namespace morvane
