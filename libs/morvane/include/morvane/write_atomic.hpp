#pragma once
// Replaces a file's content in one step: the bytes go to a temporary file beside
// it (the target's name with ".new" appended), which is flushed to the disk and
// renamed over the target. A failure leaves the old file untouched and no
// temporary file behind. Only a regular file is ever replaced: a device, a FIFO, a
// socket or a folder at the target, or at the end of the links it names, is left
// alone and the write refused.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace morvane {

class BackgroundFlush;

// The refusals of a write that are not the system's own errors.
enum class WriteRefusal {
  NotRegularFile = 1,  // a device, FIFO or socket, there or at the end of the links
  LinkLoop             // links that lead round and never reach a file
};

const std::error_category& write_refusal_category();
std::error_code make_error_code(WriteRefusal refusal);

// Why a write of the file failed, as the user reads it: a refusal names the file
// ("'song.track' is not a regular file"), any other error is the system's text.
std::string write_failure_text(const std::filesystem::path& file, std::error_code error);

// The temporary file that a write of `path` goes through.
std::filesystem::path atomic_write_temporary(const std::filesystem::path& path);

// An existing target's permissions are the new file's from its creation on, and its
// owner and group too where the process may give them; the folder is flushed after
// the rename; a symbolic link is written through to the path it finally names, an
// existing file or a dangling link's target (the temporary file then sits beside
// that path), so the link stays. The error is a `WriteRefusal` for a target that is
// not a regular file (a folder gives the system's "is a directory"), else the
// system's for the first step that failed.
std::expected<void, std::error_code> write_atomic(const std::filesystem::path& path,
                                                  std::string_view bytes);

// A file written a piece at a time and put in place as `write_atomic` puts it: the
// pieces go to the temporary file, and `commit` flushes it and renames it over the
// target. Dropped without a commit, it removes the temporary file. A file that
// grows past a few megabytes is flushed as it goes, on a thread of its own, and
// its commit fails on any error those flushes met.
class AtomicFile {
 public:
  static std::expected<AtomicFile, std::error_code> create(const std::filesystem::path& path);
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  // Writes every byte, from that byte of the file on.
  std::expected<void, std::error_code> write_at(std::uint64_t offset, std::string_view bytes);
  std::expected<void, std::error_code> commit();

 private:
  AtomicFile(std::filesystem::path target, std::filesystem::path temporary, int descriptor);
  void discard();
  // Notes bytes written, starting the disk on what was written before them once
  // they do not follow it or it has grown to a piece worth starting.
  void note_written(std::uint64_t offset, std::size_t size);
  void start_writeback();
  // Asks for the bytes written to be flushed on a thread of the file's own each
  // time another piece worth it has been written.
  void flush_as_written(std::size_t size);
  // Stops that flushing and returns the first error it met.
  std::error_code stop_flushing();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
  // The bytes written in a row that the disk has not been started on yet.
  std::uint64_t unstarted_from_ = 0;
  std::uint64_t unstarted_to_ = 0;
  // The bytes written since the last flush asked for, and the flushing thread, from
  // the first flush on.
  std::uint64_t unflushed_ = 0;
  std::unique_ptr<BackgroundFlush> flush_;
};

}  // namespace morvane

template <>
struct std::is_error_code_enum<morvane::WriteRefusal> : std::true_type {};
