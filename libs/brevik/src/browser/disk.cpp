#include "brevik/browser/disk.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace brevik::browser {

namespace fs = std::filesystem;

namespace {

constexpr int last_number = 99;

bool anything_at(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Creates the entry only when nothing stands there; O_EXCL never follows a link,
// so a dangling link cannot make the new file appear somewhere else.
int create_exclusive(const fs::path& path, bool as_folder) {
  if (as_folder) return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return errno;
  ::close(descriptor);
  return 0;
}

}  // namespace

std::optional<fs::path> create_free(const fs::path& folder, std::string_view base, bool as_folder) {
  for (int number = 1; number <= last_number; ++number) {
    const std::string name = number == 1 ? std::string(base) : std::string(base) + " " + std::to_string(number);
    const fs::path candidate = folder / name;
    if (anything_at(candidate)) continue;
    const int failure = create_exclusive(candidate, as_folder);
    if (failure == 0) return candidate;
    // Taken between the look and the creation: the next name may still be free.
    if (failure != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

bool relocate(const fs::path& from, const fs::path& to) {
  if (from.lexically_normal() == to.lexically_normal()) return false;
  if (anything_at(to)) return false;
  // RENAME_NOREPLACE makes the check and the move one step: a file that appears at
  // the target in between is never replaced. File systems without it refuse.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace brevik::browser
