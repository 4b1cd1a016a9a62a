/*
 * Keeps numbered copies of a document, number 1 the newest. Each document has a folder of its own
 * under one root, named by a hash of its normalised absolute path, so files of the same name in
 * different places do not mix. A rotation first makes sure both folders are private to the user,
 * then moves the older copies up by one and writes the document's present content as number 1.
 */
#include "morvane/backup.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "morvane/local_data_folder.hpp"
#include "morvane/normalised_absolute.hpp"
#include "morvane/read_file.hpp"
#include "morvane/write_atomic.hpp"
#include "tamsel/unicode.hpp"

namespace morvane::backup {

namespace {

constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnv_prime = 0x100000001b3ULL;
constexpr mode_t private_folder = 0700;

// A folder of the user's own that nobody else can enter is made private if it is not.
std::expected<void, FolderRefusal> private_folder_at(const std::filesystem::path& folder) {
  // An entry that is there already is no failure yet: what it is and who owns it is checked below.
  if (::mkdir(folder.c_str(), private_folder) != 0 && errno != EEXIST) {
    return std::unexpected(FolderRefusal::Uncreated);
  }
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) {
    return std::unexpected(FolderRefusal::Uncreated);
  }
  // lstat does not follow links, so a symbolic link is refused here even when it leads to a
  // folder.
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
    return std::unexpected(FolderRefusal::Unsafe);
  }
  // Any right for group or others counts: 0755 & 077 is 055, so the folder is set to 0700.
  if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), private_folder) != 0) {
    return std::unexpected(FolderRefusal::Unsafe);
  }
  return {};
}

}  // namespace

std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t hash = fnv_offset;
  for (const char byte : bytes) {
    // Without the cast, a byte above 0x7f could be sign-extended where char is signed and change
    // the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(byte);
    hash *= fnv_prime;
  }
  return hash;
}

std::string folder_name(const std::filesystem::path& document) {
  // Sixteen hexadecimal digits, padded with zeros, and the closing null.
  char digits[17] = {};
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(fnv1a_64(normalised_absolute(document).native())));
  return digits;
}

std::filesystem::path backup_root() {
  if (const std::optional<std::filesystem::path> data = local_data_folder(); data && data->is_absolute()) {
    return *data / "morvane";
  }
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  return (error ? std::filesystem::path("/tmp") : temporary) / "morvane";
}

std::filesystem::path backup_path(const std::filesystem::path& document, std::size_t n) {
  const std::filesystem::path folder = backup_root() / folder_name(document);
  const std::filesystem::path name = document.filename();
  if (name.empty()) {
    return folder / std::to_string(n);
  }
  // The second copy of "song.track" is "song.track.2".
  return folder / (tamsel::to_valid_utf8(name.native()) + "." + std::to_string(n));
}

std::expected<void, FolderRefusal> ensure_backup_dir(const std::filesystem::path& document) {
  const std::filesystem::path root = backup_root();
  std::error_code ignored;
  // The data folder itself is the user's; it is only made when it is missing.
  std::filesystem::create_directories(root.parent_path(), ignored);
  // The root comes first, since mkdir makes one level only.
  if (auto made = private_folder_at(root); !made) {
    return made;
  }
  return private_folder_at(root / folder_name(document));
}

Rotation rotate_backups(const std::filesystem::path& document, std::size_t count) {
  struct stat status {};
  if (count == 0 || ::stat(document.c_str(), &status) != 0) {
    return {Outcome::NoFile, {}};
  }
  if (auto folder = ensure_backup_dir(document); !folder) {
    // Nothing runs between the failed folder call and here, so errno is still its reason.
    const std::error_code reason(errno, std::system_category());
    return folder.error() == FolderRefusal::Unsafe ? Rotation{Outcome::Refused, {}} : Rotation{Outcome::Failed, reason};
  }
  // Runs from the oldest down so that no copy is overwritten before it has moved: with a count of
  // 3, 2 becomes 3, then 1 becomes 2. The old 3 is replaced, and a gap in the numbers is skipped.
  for (std::size_t k = count; k >= 2; --k) {
    std::error_code ignored;
    std::filesystem::rename(backup_path(document, k - 1), backup_path(document, k), ignored);
  }
  const std::expected<std::string, std::error_code> bytes = read_file(document);
  if (!bytes) {
    return {Outcome::Failed, bytes.error()};
  }
  if (auto written = write_atomic(backup_path(document, 1), *bytes); !written) {
    return {Outcome::Failed, written.error()};
  }
  return {Outcome::Kept, {}};
}

}  // namespace morvane::backup
