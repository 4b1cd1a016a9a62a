#pragma once
// Notices when another program writes a document's file: a watcher of the file's
// folder raises a shared flag that the user-interface thread reads and clears once
// per frame.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include "morvane/watch/folder_notifier.hpp"

namespace morvane::watch {

// True when the notification should make the owner look at the file named
// `file_name` again: an error (events may be lost), or an entry of that exact name
// created or modified (a rename over it counts). Removals and other files do not.
bool signals_change(const Notification& notification, const std::filesystem::path& file_name);

class Watcher {
 public:
  // None when the path has no file name or its folder (the current one for a bare
  // name) cannot be watched.
  static std::optional<Watcher> create(const std::filesystem::path& file);

  // Raises the flag, so that the next poll looks at the file again.
  void rearm();

  // Reads and clears the flag in one step; a change that comes after stays for the
  // next call.
  bool take_change();

  // The flag itself, shared with the notifier's thread; false when made.
  const std::shared_ptr<std::atomic<bool>>& changed() const { return changed_; }

 private:
  Watcher(FolderNotifier notifier, std::shared_ptr<std::atomic<bool>> changed);

  FolderNotifier notifier_;
  std::shared_ptr<std::atomic<bool>> changed_;
};

}  // namespace morvane::watch
