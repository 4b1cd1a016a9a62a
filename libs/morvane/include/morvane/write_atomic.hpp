#pragma once
// Replaces a file's content in one step: the bytes go to a temporary file beside
// it (the target's name with ".new" appended), which is flushed to the disk and
// renamed over the target. A failure leaves the old file untouched and no
// temporary file behind.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace morvane {

// The temporary file that a write of `path` goes through.
std::filesystem::path atomic_write_temporary(const std::filesystem::path& path);

// An existing target's permissions are the new file's from its creation on; the
// folder is flushed after the rename; a symbolic link is written through to the
// file it names (the temporary file then sits beside that file). The error is the
// system's for the first step that failed.
std::expected<void, std::error_code> write_atomic(const std::filesystem::path& path,
                                                  std::string_view bytes);

// A file written a piece at a time and put in place as `write_atomic` puts it: the
// pieces go to the temporary file, and `commit` flushes it and renames it over the
// target. Dropped without a commit, it removes the temporary file.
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

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
};

}  // namespace morvane
