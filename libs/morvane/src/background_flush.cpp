/*
 * Runs fdatasync on one descriptor from a thread of its own. A request sets a flag under the mutex
 * and wakes that thread; stopping joins it, and only then is the error read, so no lock is needed
 * there.
 */
#include "background_flush.hpp"

#include <atomic>
#include <cerrno>

#include <pthread.h>
#include <unistd.h>

namespace morvane {
namespace {

// The files flushed on threads of their own now.
std::atomic<std::size_t> flushing = 0;

}  // namespace

std::unique_ptr<BackgroundFlush> BackgroundFlush::start(int descriptor) {
  if (flushing.fetch_add(1) >= most_at_once) {
    flushing.fetch_sub(1);
    return nullptr;
  }
  try {
    return std::unique_ptr<BackgroundFlush>(new BackgroundFlush(descriptor));
  } catch (const std::system_error&) {
    // The destructor does not run when the constructor throws, so the slot is given back here.
    flushing.fetch_sub(1);
    return nullptr;
  }
}

BackgroundFlush::BackgroundFlush(int descriptor)
    : descriptor_(descriptor), thread_([this](const std::stop_token& stopping) { serve(stopping); }) {}

BackgroundFlush::~BackgroundFlush() {
  stop();
  flushing.fetch_sub(1);
}

void BackgroundFlush::request() {
  {
    const std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

std::error_code BackgroundFlush::stop() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  return error_;
}

void BackgroundFlush::serve(const std::stop_token& stopping) {
  pthread_setname_np(pthread_self(), thread_name);
  std::unique_lock lock(mutex_);
  // The wait also returns true at a stop if a request is pending, so the stop is checked again and
  // that request dropped.
  while (wake_.wait(lock, stopping, [this] { return requested_; }) && !stopping.stop_requested()) {
    requested_ = false;
    lock.unlock();
    // The data alone: the flush before the rename writes the file's size and times.
    const int flushed = ::fdatasync(descriptor_);
    // Saved before locking, which may change errno.
    const int error = errno;
    lock.lock();
    if (flushed != 0 && !error_) error_ = std::error_code(error, std::system_category());
  }
}

}  // namespace morvane
