#pragma once
// Flushes a file being written to the disk on a thread of its own, now and then as
// it grows, so that the flush that must come before the file is put in place has
// only its last bytes left to wait for instead of all of them.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>

namespace morvane {

class BackgroundFlush {
 public:
  // The thread's name, as tools that watch the process's threads see it.
  static constexpr const char* thread_name = "file flush";

  // The most files flushed so at once: the stems of a song are written side by
  // side, and a thread for each would only queue on the same disk.
  static constexpr std::size_t most_at_once = 4;

  // Flushes `descriptor`, which must stay open until this is stopped or dropped;
  // none when as many files are flushed already or no thread can be had.
  static std::unique_ptr<BackgroundFlush> start(int descriptor);
  ~BackgroundFlush();
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

  // Asks for a flush of what was written so far and returns at once; asks made
  // while a flush is under way are answered by one more once it ends.
  void request();
  // Waits for the flush under way, starts no other, and returns the first error of
  // the flushes: the system tells of a failed write to one flush alone, so the one
  // that puts the file in place would not hear of it.
  std::error_code stop();

 private:
  explicit BackgroundFlush(int descriptor);
  void serve(const std::stop_token& stopping);

  const int descriptor_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool requested_ = false;
  std::error_code error_;
  // Last, so that it stops before what it uses goes.
  std::jthread thread_;
};

}  // namespace morvane
