#pragma once
// Deleting what the browser's host was asked to delete: moved to the user's trash (the
// XDG trash folder), so that it can be restored, after the checks that keep one
// confirmation from erasing a music folder or a document that is open.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <stop_token>
#include <string>

namespace brevik::browser {

struct TrashError {
  enum class Kind {
    Root,          // a configured folder, or a folder holding one
    OpenDocument,  // a folder holding a document open in a tab
    OpenFile,      // the file of a document open in a tab, or a link it was opened through
    Missing,       // nothing there
    NoTrash,       // no trash folder could be made
    Failed,        // the move itself failed
  };
  Kind kind = Kind::Failed;
  std::string name;    // the display name of the path
  std::string detail;  // the system's text, for NoTrash and Failed

  // "{name} is a browsed folder and is not deleted" and the like.
  std::string message() const;
  bool operator==(const TrashError&) const = default;
};

// The checks alone: never a root or a folder holding one, never an open document's
// file nor a folder holding one; paths compare after resolving links and "..".
std::expected<void, TrashError> may_delete(const std::filesystem::path& path,
                                           std::span<const std::filesystem::path> roots,
                                           std::span<const std::filesystem::path> open_documents);

// Files a deletion would remove: 1 for a file, every file below a folder (links are
// counted, not followed). The walk is bounded: it stops at `most_files_counted`, goes
// no deeper than `deepest_folder_counted` folders and ends when the token asks; the
// count then says it is not complete.
struct FileCount {
  std::size_t files = 0;
  bool complete = true;
};
inline constexpr std::size_t most_files_counted = 100'000;
inline constexpr int deepest_folder_counted = 64;
FileCount count_files_to_remove(const std::filesystem::path& path, std::stop_token stop = {});

// The question the host asks before deleting: it names the path and, for a folder,
// how many files go with it.
std::string delete_question(const std::filesystem::path& path, const FileCount& count);

// The trash folder of the user: "Trash" in XDG_DATA_HOME when that is absolute, else
// in ~/.local/share.
std::expected<std::filesystem::path, TrashError> home_trash();

// Checks, then moves the path into the trash with a ".trashinfo" record that says
// where it came from; the new path in the trash's "files" folder.
std::expected<std::filesystem::path, TrashError> move_to_trash(const std::filesystem::path& path,
                                                               std::span<const std::filesystem::path> roots,
                                                               std::span<const std::filesystem::path> open_documents);

}  // namespace brevik::browser
