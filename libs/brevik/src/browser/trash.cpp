#include "brevik/browser/trash.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "arbolet/path.hpp"
#include "brevik/browser/listing.hpp"

namespace brevik::browser {

namespace fs = std::filesystem;

namespace {

using Kind = TrashError::Kind;

TrashError error_of(Kind kind, const fs::path& path, std::string detail = {}) {
  return {kind, label_of(path), std::move(detail)};
}

// Links and ".." resolved as far as the path exists, so that two spellings of one
// place compare equal.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? path.lexically_normal() : full;
}

// Where the entry itself is, its folder resolved but a link at its end not
// followed: the place that moving it to the trash empties.
fs::path own_place(const fs::path& path) {
  const fs::path full = fs::absolute(path).lexically_normal();
  if (!full.has_filename()) return resolved(full);
  return resolved(full.parent_path()) / full.filename();
}

bool inside_or_same(const fs::path& inner, const fs::path& outer) {
  const auto [outer_end, inner_end] = std::ranges::mismatch(outer, inner);
  (void)inner_end;
  return outer_end == outer.end() || (std::next(outer_end) == outer.end() && outer_end->empty());
}

std::string percent_encoded(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char character : path) {
    const auto byte = static_cast<unsigned char>(character);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       std::strchr("-._~/", byte) != nullptr;
    if (plain) {
      out += character;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  return out;
}

std::string deletion_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string system_text(int code) { return std::generic_category().message(code); }

bool make_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  ::chmod(folder.c_str(), 0700);
  return fs::is_directory(folder, error);
}

// The folder at the top of the path's file system: where a trash of that device lives.
fs::path mount_top(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return path;
  fs::path top = path;
  while (top.has_parent_path() && top.parent_path() != top) {
    struct stat parent {};
    if (::stat(top.parent_path().c_str(), &parent) != 0 || parent.st_dev != info.st_dev) break;
    top = top.parent_path();
  }
  return top;
}

// Reserves a name in the trash by creating its record, which never replaces one.
std::expected<fs::path, TrashError> reserve(const fs::path& trash, const fs::path& path,
                                            const std::string& recorded_path) {
  const std::string base = path.filename().native();
  const std::string record = "[Trash Info]\nPath=" + percent_encoded(recorded_path) +
                             "\nDeletionDate=" + deletion_date() + "\n";
  for (int number = 1; number < 10'000; ++number) {
    const std::string name = number == 1 ? base : base + "." + std::to_string(number);
    const fs::path info = trash / "info" / (name + ".trashinfo");
    const int descriptor = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return std::unexpected(error_of(Kind::NoTrash, path, system_text(errno)));
    }
    const bool written = ::write(descriptor, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    ::close(descriptor);
    if (!written) {
      ::unlink(info.c_str());
      return std::unexpected(error_of(Kind::NoTrash, path, "could not write the trash record"));
    }
    return fs::path(name);
  }
  return std::unexpected(error_of(Kind::NoTrash, path, "no free name in the trash"));
}

// Moves into one trash folder; EXDEV when the trash is on another file system.
std::expected<fs::path, int> move_into(const fs::path& trash, const fs::path& path, const std::string& recorded_path,
                                       TrashError& failure) {
  if (!make_folder(trash / "files") || !make_folder(trash / "info")) return std::unexpected(ENOENT);
  const auto name = reserve(trash, path, recorded_path);
  if (!name) {
    failure = name.error();
    return std::unexpected(EIO);
  }
  const fs::path target = trash / "files" / *name;
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
  const int code = errno;
  ::unlink((trash / "info" / (name->native() + ".trashinfo")).c_str());
  return std::unexpected(code);
}

}  // namespace

std::string TrashError::message() const {
  switch (kind) {
    case Kind::Root: return name + " is a browsed folder or holds one, and is not deleted";
    case Kind::OpenDocument: return name + " holds a document that is open, and is not deleted";
    case Kind::OpenFile: return name + " is a document that is open, and is not deleted";
    case Kind::Missing: return name + " does not exist";
    case Kind::NoTrash: return "no trash folder for " + name + ": " + detail;
    case Kind::Failed: return "could not move " + name + " to the trash: " + detail;
  }
  return detail;
}

std::expected<void, TrashError> may_delete(const fs::path& path, std::span<const fs::path> roots,
                                           std::span<const fs::path> open_documents) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::unexpected(error_of(Kind::Missing, path));
  const fs::path target = resolved(path);
  for (const fs::path& root : roots) {
    if (inside_or_same(resolved(root), target)) return std::unexpected(error_of(Kind::Root, path));
  }
  // A link is removed itself, never what it points to.
  if (S_ISDIR(info.st_mode)) {
    for (const fs::path& document : open_documents) {
      if (inside_or_same(resolved(document), target)) return std::unexpected(error_of(Kind::OpenDocument, path));
    }
    return {};
  }
  const fs::path own = own_place(path);
  for (const fs::path& document : open_documents) {
    if (own == resolved(document) || own == own_place(document)) return std::unexpected(error_of(Kind::OpenFile, path));
  }
  return {};
}

FileCount count_files_to_remove(const fs::path& path, std::stop_token stop) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(path, error))) return {1, true};
  FileCount count;
  fs::recursive_directory_iterator entry(path, fs::directory_options::skip_permission_denied, error);
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    if (stop.stop_requested() || count.files == most_files_counted) return {count.files, false};
    std::error_code type_error;
    if (!fs::is_directory(entry->symlink_status(type_error))) {
      ++count.files;
    } else if (entry.depth() + 1 >= deepest_folder_counted) {
      entry.disable_recursion_pending();
      count.complete = false;
    }
  }
  return count;
}

std::string delete_question(const fs::path& path, const FileCount& count) {
  const std::string name = label_of(path);
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(path, error))) return "Move " + name + " to the trash?";
  if (count.files == 0 && count.complete) return "Move the empty folder " + name + " to the trash?";
  const std::string files = count.files >= most_files_counted ? "more than " + std::to_string(count.files) + " files"
                            : !count.complete ? "at least " + std::to_string(count.files) + " files"
                            : count.files == 1 ? "the 1 file"
                                               : "the " + std::to_string(count.files) + " files";
  return "Move the folder " + name + " and " + files + " in it to the trash?";
}

std::expected<fs::path, TrashError> home_trash() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && fs::path(data_home).is_absolute()) return fs::path(data_home) / "Trash";
  const char* home = std::getenv("HOME");
  if (home != nullptr && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "Trash";
  return std::unexpected(TrashError{Kind::NoTrash, "", "neither XDG_DATA_HOME nor HOME is set"});
}

std::expected<fs::path, TrashError> move_to_trash(const fs::path& path, std::span<const fs::path> roots,
                                                  std::span<const fs::path> open_documents) {
  if (auto allowed = may_delete(path, roots, open_documents); !allowed) return std::unexpected(allowed.error());
  const fs::path full = fs::absolute(path).lexically_normal();
  const auto home = home_trash();
  if (!home) return std::unexpected(TrashError{Kind::NoTrash, label_of(path), home.error().detail});
  TrashError failure = error_of(Kind::Failed, path);
  auto moved = move_into(*home, full, full.native(), failure);
  if (moved) return *moved;
  if (moved.error() == EXDEV) {
    // The trash of the file's own device, as the trash convention has it.
    const fs::path top = mount_top(full.parent_path());
    const fs::path device_trash = top / (".Trash-" + std::to_string(::getuid()));
    moved = move_into(device_trash, full, full.lexically_relative(top).native(), failure);
    if (moved) return *moved;
  }
  if (failure.kind == Kind::NoTrash) return std::unexpected(failure);
  return std::unexpected(error_of(Kind::Failed, path, system_text(moved.error())));
}

}  // namespace brevik::browser
