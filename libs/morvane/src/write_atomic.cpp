#include "morvane/write_atomic.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "background_flush.hpp"
#include "file_descriptor.hpp"
#include "tamsel/unicode.hpp"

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

class WriteRefusalCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "morvane write"; }
  std::string message(int value) const override {
    switch (static_cast<WriteRefusal>(value)) {
      case WriteRefusal::NotRegularFile:
        return "not a regular file";
      case WriteRefusal::LinkLoop:
        return "a link that never reaches a file";
    }
    return "not writable";
  }
};

// The disk is started on what was written a piece of about this size at a time: a
// call for every small write costs the writer more than the disk gains from it.
constexpr std::uint64_t writeback_piece = std::uint64_t{1} << 20;

// A file is flushed as it grows once it has had this much written, and again each
// time that much more: each flush asks the disk to empty its cache, too costly for
// smaller pieces, and a file smaller than this has a short flush of its own.
constexpr std::uint64_t flush_piece = std::uint64_t{4} << 20;

// More links than this in a row count as a loop, as the system itself counts them.
constexpr int max_link_hops = 40;

// Where a write lands, and the file there now (none when the path is free).
struct Landing {
  std::filesystem::path path;
  std::optional<struct stat> existing;
};

// What may be replaced: a regular file, or nothing at all. A folder gives the
// system's own error; anything else is a node the write does not own.
std::expected<void, std::error_code> replaceable(const struct stat& status) {
  if (S_ISREG(status.st_mode)) {
    return {};
  }
  if (S_ISDIR(status.st_mode)) {
    return std::unexpected(std::error_code(EISDIR, std::system_category()));
  }
  return std::unexpected(make_error_code(WriteRefusal::NotRegularFile));
}

// The path a symbolic link names, read against the folder the link is in.
std::expected<std::filesystem::path, std::error_code> link_target(const std::filesystem::path& link) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(link, error);
  if (error) {
    return std::unexpected(error);
  }
  return target.is_absolute() ? target : link.parent_path() / target;
}

// The file a write lands in. Links are followed one by one to the path they end at,
// so saving through a link updates that file, or creates a dangling link's target,
// and keeps the link; links that never end are refused.
std::expected<Landing, std::error_code> landing_file(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int hop = 0; hop <= max_link_hops; ++hop) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT) {
        return Landing{std::move(current), std::nullopt};
      }
      return std::unexpected(last_error());
    }
    if (!S_ISLNK(status.st_mode)) {
      if (auto checked = replaceable(status); !checked) {
        return std::unexpected(checked.error());
      }
      return Landing{std::move(current), status};
    }
    auto next = link_target(current);
    if (!next) {
      return std::unexpected(next.error());
    }
    current = std::move(*next);
  }
  return std::unexpected(make_error_code(WriteRefusal::LinkLoop));
}

// The file at the target must still be one the write may replace when the rename
// comes: something else may have been put there while the bytes were written.
std::expected<void, std::error_code> still_replaceable(const std::filesystem::path& target) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) {
    return errno == ENOENT ? std::expected<void, std::error_code>() : std::unexpected(last_error());
  }
  if (S_ISLNK(status.st_mode)) {
    return {};  // renaming over a link replaces the link alone, never what it names
  }
  return replaceable(status);
}

// The mode the new file gets from its first byte on: the target's when it exists,
// so a private file is never readable by others during a save; else the usual mode
// of a new file, which the process's umask narrows.
mode_t new_file_mode(const std::optional<struct stat>& existing) {
  return existing ? existing->st_mode & 07777 : 0666;
}

// A file saved by another user (root saving someone's song) stays theirs: the new
// file takes the old one's owner and group, or its group alone where the process
// may give only that. A failure leaves the file the process's own.
void keep_owner(int descriptor, const struct stat& existing) {
  if (existing.st_uid == ::geteuid() && existing.st_gid == ::getegid()) {
    return;
  }
  if (::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
    (void)::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid);
  }
}

// A stale temporary file is removed first and the new one made exclusively, so the
// write never goes through a link planted under the temporary name.
std::expected<FileDescriptor, std::error_code> create_fresh(const std::filesystem::path& path,
                                                            const std::optional<struct stat>& existing) {
  ::unlink(path.c_str());
  const mode_t mode = new_file_mode(existing);
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
  if (!file.valid()) {
    return std::unexpected(last_error());
  }
  // The umask may have narrowed a copied mode; the target's own mode is put back
  // before any data is written, after the owner, whose change may clear the
  // set-id bits (a failure is not fatal: the file is narrower).
  if (existing) {
    keep_owner(file.get(), *existing);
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

const std::error_category& write_refusal_category() {
  static const WriteRefusalCategory category;
  return category;
}

std::error_code make_error_code(WriteRefusal refusal) { return {static_cast<int>(refusal), write_refusal_category()}; }

std::string write_failure_text(const std::filesystem::path& file, std::error_code error) {
  if (error.category() != write_refusal_category()) {
    return error.message();
  }
  const std::string name = tamsel::to_valid_utf8(file.filename().native());
  return "'" + name + "' is " + error.message();
}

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
  auto landing = landing_file(path);
  if (!landing) {
    return std::unexpected(landing.error());
  }
  std::filesystem::path temporary = atomic_write_temporary(landing->path);
  auto file = create_fresh(temporary, landing->existing);
  if (!file) {
    return std::unexpected(file.error());
  }
  return AtomicFile(std::move(landing->path), std::move(temporary), file->release());
}

AtomicFile::AtomicFile(std::filesystem::path target, std::filesystem::path temporary, int descriptor)
    : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      unstarted_from_(other.unstarted_from_),
      unstarted_to_(other.unstarted_to_),
      unflushed_(other.unflushed_),
      flush_(std::move(other.flush_)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    unstarted_from_ = other.unstarted_from_;
    unstarted_to_ = other.unstarted_to_;
    unflushed_ = other.unflushed_;
    flush_ = std::move(other.flush_);
  }
  return *this;
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
  if (descriptor_ >= 0) {
    stop_flushing();
    ::close(std::exchange(descriptor_, -1));
    ::unlink(temporary_.c_str());
  }
}

std::expected<void, std::error_code> AtomicFile::write_at(std::uint64_t offset, std::string_view bytes) {
  auto written = write_all(descriptor_, offset, bytes);
  if (written) {
    note_written(offset, bytes.size());
    flush_as_written(bytes.size());
  }
  return written;
}

void AtomicFile::note_written(std::uint64_t offset, std::size_t size) {
  if (offset != unstarted_to_) {
    start_writeback();
    unstarted_from_ = offset;
  }
  unstarted_to_ = offset + size;
  if (unstarted_to_ - unstarted_from_ >= writeback_piece) start_writeback();
}

void AtomicFile::start_writeback() {
  // The disk starts on the file as it comes rather than on all of it at the
  // commit's flush, which then has little left to wait for. Only a hint: where it
  // fails, the flush writes everything all the same.
  if (unstarted_to_ > unstarted_from_) {
    ::sync_file_range(descriptor_, static_cast<off_t>(unstarted_from_),
                      static_cast<off_t>(unstarted_to_ - unstarted_from_), SYNC_FILE_RANGE_WRITE);
  }
  unstarted_from_ = unstarted_to_;
}

void AtomicFile::flush_as_written(std::size_t size) {
  unflushed_ += size;
  if (unflushed_ < flush_piece) return;
  unflushed_ = 0;
  // Only a head start: without a thread the flush before the rename does it all.
  if (!flush_) flush_ = BackgroundFlush::start(descriptor_);
  if (flush_) flush_->request();
}

std::error_code AtomicFile::stop_flushing() {
  if (!flush_) return {};
  const std::error_code error = flush_->stop();
  flush_.reset();
  return error;
}

std::expected<void, std::error_code> AtomicFile::commit() {
  const std::error_code flushed = stop_flushing();
  FileDescriptor file(std::exchange(descriptor_, -1));
  const auto fail_with = [&](std::error_code error) {
    file.close();
    ::unlink(temporary_.c_str());
    return std::unexpected(error);
  };
  const auto fail = [&] { return fail_with(last_error()); };
  if (flushed) {
    return fail_with(flushed);
  }
  if (::fsync(file.get()) != 0) {
    return fail();
  }
  if (file.close() != 0) {
    return fail();
  }
  if (auto checked = still_replaceable(target_); !checked) {
    ::unlink(temporary_.c_str());
    return std::unexpected(checked.error());
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return fail();
  }
  flush_folder(target_);
  return {};
}

}  // namespace morvane
