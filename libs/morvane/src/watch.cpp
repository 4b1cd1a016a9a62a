/*
 * Turns the notifications for a folder into one flag about a single file in it. The notifier's
 * callback raises the flag and take_change lowers it, so several changes between two calls are
 * reported once.
 */
#include "morvane/watch.hpp"

#include <algorithm>
#include <utility>

namespace morvane::watch {

bool signals_change(const Notification& notification, const std::filesystem::path& file_name) {
  if (!notification) {
    // An error may mean lost events, so it counts as a change.
    return true;
  }
  if (notification->kind != ChangeKind::Created && notification->kind != ChangeKind::Modified) {
    return false;
  }
  return std::ranges::any_of(notification->paths, [&](const std::filesystem::path& path) {
    return path.filename().native() == file_name.native();
  });
}

std::optional<Watcher> Watcher::create(const std::filesystem::path& file) {
  const std::filesystem::path name = file.filename();
  if (name.empty() || name == "." || name == "..") {
    return std::nullopt;
  }
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  // Shared with the callback, so the flag stays in place when the watcher is moved.
  auto changed = std::make_shared<std::atomic<bool>>(false);
  auto notifier = FolderNotifier::watch(folder, [changed, name](const Notification& notification) {
    if (signals_change(notification, name)) {
      changed->store(true);
    }
  });
  if (!notifier) {
    return std::nullopt;
  }
  return Watcher(std::move(*notifier), std::move(changed));
}

Watcher::Watcher(FolderNotifier notifier, std::shared_ptr<std::atomic<bool>> changed)
    : notifier_(std::move(notifier)), changed_(std::move(changed)) {}

// A watcher that was moved from has no flag any more: it never reports a change.
void Watcher::rearm() {
  if (changed_) {
    changed_->store(true);
  }
}

// Reading and clearing are one step: a change arriving in between is not lost.
bool Watcher::take_change() { return changed_ && changed_->exchange(false); }

}  // namespace morvane::watch
