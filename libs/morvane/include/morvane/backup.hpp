#pragma once
// The backups a save keeps of a document's previous file: a private folder per
// document under the per-user data folder (the temporary folder when there is none),
// named by a hash of the document's normalised absolute path.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace morvane::backup {

// FNV-1a, 64 bits, of the bytes.
std::uint64_t fnv1a_64(std::string_view bytes);

// The 16 lower-case hexadecimal digits of the hash of the normalised absolute path.
std::string folder_name(const std::filesystem::path& document);

// The per-user data folder, else the system's temporary folder, then "morvane".
std::filesystem::path backup_root();

// Backup n (1 the newest): "{file name}.{n}" in the document's folder under the root;
// just the number for a path without a file name.
std::filesystem::path backup_path(const std::filesystem::path& document, std::size_t n);

// Why a backup folder is not used.
enum class FolderRefusal {
  Unsafe,    // a symbolic link, not a folder, or another user's
  Uncreated  // it could not be made
};

// Makes the document's backup folder and the "morvane" folder above it, each private
// to the user (mode 0700). A folder that is a symbolic link, or not a folder, or
// belongs to someone else, is refused: anyone who could plant it could read or
// redirect the backups.
std::expected<void, FolderRefusal> ensure_backup_dir(const std::filesystem::path& document);

enum class Outcome {
  Kept,     // the file as it was is backup 1
  NoFile,   // nothing to keep: no count, or the file does not exist yet
  Refused,  // the folder is not safe to use (see ensure_backup_dir)
  Failed    // the folder could not be made or the copy failed
};

// What became of the backup, with the system's reason when it failed.
struct Rotation {
  Outcome outcome = Outcome::NoFile;
  std::error_code error;
};

// Shifts backups k-1 to k, down to 2, then copies the document file to backup 1.
Rotation rotate_backups(const std::filesystem::path& document, std::size_t count);

}  // namespace morvane::backup
