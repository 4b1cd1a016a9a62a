#pragma once
// Watches one folder, not its subfolders, for changes of its entries and reports
// each change to a callback on a thread of its own (Linux inotify). Watching stops
// when the notifier is dropped.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

namespace morvane::watch {

enum class ChangeKind {
  Created,   // a new entry
  Modified,  // content or attributes written, or an entry renamed into this name
  Removed,   // an entry deleted or renamed away, or the folder itself gone
  Other,     // the watch ended (folder unmounted or removed)
};

struct Change {
  ChangeKind kind = ChangeKind::Other;
  // The entry concerned (folder / name), or the folder itself.
  std::vector<std::filesystem::path> paths;
};

// An error notification carries the system error; a lost queue of events is one.
using Notification = std::expected<Change, std::error_code>;
using NotificationCallback = std::function<void(const Notification&)>;

class FolderNotifier {
 public:
  // Starts watching; the error when the folder cannot be watched (missing, not a
  // folder, no rights, no thread).
  static std::expected<FolderNotifier, std::error_code> watch(const std::filesystem::path& folder,
                                                              NotificationCallback callback);

  FolderNotifier(FolderNotifier&&) noexcept;
  FolderNotifier& operator=(FolderNotifier&&) noexcept;
  ~FolderNotifier();

 private:
  class Running;
  explicit FolderNotifier(std::unique_ptr<Running> running);

  std::unique_ptr<Running> running_;
};

}  // namespace morvane::watch
