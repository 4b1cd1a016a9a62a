#pragma once
// Replaces a file's content in one step: the bytes go to a temporary file beside
// it (the target's name with ".new" appended), which is flushed to the disk and
// renamed over the target. A failure leaves the old file untouched and no
// temporary file behind.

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

}  // namespace morvane
