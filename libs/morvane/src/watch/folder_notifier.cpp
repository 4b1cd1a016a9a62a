/*
 * Watches one folder through inotify and reports its events to a callback from a thread of its
 * own. That thread sleeps until the event queue or a wake-up descriptor is ready, then turns what
 * it reads into changes with a path. Errors go through the same callback, and apart from a queue
 * overflow they end the watching. Destroying the notifier joins the thread, so the callback must
 * not do that itself.
 */
#include "morvane/watch/folder_notifier.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "../file_descriptor.hpp"

namespace morvane::watch {

namespace {

constexpr std::uint32_t watched_events = IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_MOVED_TO |
                                         IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF |
                                         IN_MOVE_SELF | IN_ONLYDIR;

std::error_code last_error() { return {errno, std::system_category()}; }

ChangeKind kind_of(std::uint32_t mask) {
  if ((mask & IN_CREATE) != 0) {
    return ChangeKind::Created;
  }
  // A file renamed into the folder counts as modified, since a save by way of a temporary file and
  // a rename shows up like this.
  if ((mask & (IN_MODIFY | IN_ATTRIB | IN_MOVED_TO)) != 0) {
    return ChangeKind::Modified;
  }
  if ((mask & (IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
    return ChangeKind::Removed;
  }
  return ChangeKind::Other;
}

}  // namespace

// The inotify queue, the wake-up used to stop, and the thread that reads them.
class FolderNotifier::Running {
 public:
  Running(std::filesystem::path folder, FileDescriptor queue, FileDescriptor wake,
          NotificationCallback callback)
      : folder_(std::move(folder)),
        queue_(std::move(queue)),
        wake_(std::move(wake)),
        callback_(std::move(callback)) {}

  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // The poll has no timeout, so without this write the join could wait for ever. If the thread
  // never started there is nothing to join.
  ~Running() {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      (void)::write(wake_.get(), &one, sizeof one);
      thread_.join();
    }
  }

  void start() { thread_ = std::jthread([this] { run(); }); }

 private:
  void run() {
    std::array<pollfd, 2> waits{{{queue_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}}};
    while (true) {
      if (::poll(waits.data(), waits.size(), -1) < 0) {
        if (errno == EINTR) {
          continue;
        }
        callback_(std::unexpected(last_error()));
        return;
      }
      // Checked before the queue, so a stop is not held up by events still waiting.
      if (waits[1].revents != 0) {
        return;
      }
      if ((waits[0].revents & POLLIN) != 0) {
        if (!drain()) {
          return;
        }
      } else if (waits[0].revents != 0) {
        // An error state with nothing to read would make every later poll return at once, so the
        // loop ends here.
        callback_(std::unexpected(std::make_error_code(std::errc::io_error)));
        return;
      }
    }
  }

  // Reads what the queue holds now; false after an error that ends watching.
  bool drain() {
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    const ssize_t length = ::read(queue_.get(), buffer.data(), buffer.size());
    if (length < 0) {
      // Nothing to read yet, or a signal came first: the next poll simply waits again.
      if (errno == EAGAIN || errno == EINTR) {
        return true;
      }
      callback_(std::unexpected(last_error()));
      return false;
    }
    std::size_t offset = 0;
    while (offset + sizeof(inotify_event) <= static_cast<std::size_t>(length)) {
      inotify_event header{};
      std::memcpy(&header, buffer.data() + offset, sizeof header);
      const char* name = buffer.data() + offset + sizeof header;
      // The name is padded with null bytes up to the header's length. With a 16-byte header and a
      // length of 16, "a.txt" gives a view of 5 characters while the offset moves on by 32.
      report(header.mask, std::string_view(name, ::strnlen(name, header.len)));
      offset += sizeof header + header.len;
    }
    return true;
  }

  void report(std::uint32_t mask, std::string_view name) {
    // Events were dropped, so the caller can't know what changed; watching goes on all the same.
    if ((mask & IN_Q_OVERFLOW) != 0) {
      callback_(std::unexpected(std::make_error_code(std::errc::no_buffer_space)));
      return;
    }
    // An event without a name is about the watched folder itself.
    callback_(Change{kind_of(mask), {name.empty() ? folder_ : folder_ / name}});
  }

  std::filesystem::path folder_;
  FileDescriptor queue_;
  FileDescriptor wake_;
  NotificationCallback callback_;
  std::jthread thread_;
};

std::expected<FolderNotifier, std::error_code> FolderNotifier::watch(
    const std::filesystem::path& folder, NotificationCallback callback) {
  FileDescriptor queue(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!queue.valid()) {
    return std::unexpected(last_error());
  }
  if (::inotify_add_watch(queue.get(), folder.c_str(), watched_events) < 0) {
    return std::unexpected(last_error());
  }
  FileDescriptor wake(::eventfd(0, EFD_CLOEXEC));
  if (!wake.valid()) {
    return std::unexpected(last_error());
  }
  auto running =
      std::make_unique<Running>(folder, std::move(queue), std::move(wake), std::move(callback));
  // Starting a thread throws when the system has none to give; the caller gets that as an error
  // value like the others.
  try {
    running->start();
  } catch (const std::system_error& error) {
    return std::unexpected(error.code());
  }
  return FolderNotifier(std::move(running));
}

FolderNotifier::FolderNotifier(std::unique_ptr<Running> running) : running_(std::move(running)) {}
// Moving passes on only the pointer, so the object the thread works on keeps its address.
FolderNotifier::FolderNotifier(FolderNotifier&&) noexcept = default;
FolderNotifier& FolderNotifier::operator=(FolderNotifier&&) noexcept = default;
FolderNotifier::~FolderNotifier() = default;

}  // namespace morvane::watch
