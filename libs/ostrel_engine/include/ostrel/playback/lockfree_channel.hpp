#pragma once
// A one-way channel from the user-interface thread to the audio thread: a sending
// end and a receiving end over one fixed-capacity lock-free queue. The receiver is
// polled without waiting; a send fails once the receiver is gone or the queue is full.

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "ostrel/playback/spsc_queue.hpp"

namespace ostrel::playback {

namespace detail {

template <class T>
struct LockfreeChannelState {
  explicit LockfreeChannelState(std::size_t capacity) : queue(capacity) {}
  SpscQueue<T> queue;
  std::atomic<bool> receiver_alive{true};
};

}  // namespace detail

template <class T>
class LockfreeSender {
 public:
  explicit LockfreeSender(std::shared_ptr<detail::LockfreeChannelState<T>> state) : state_(std::move(state)) {}

  // False when the item could not be queued; it is then dropped on this thread.
  bool send(T item) const {
    if (!state_->receiver_alive.load(std::memory_order_acquire)) return false;
    return state_->queue.try_push(std::move(item));
  }

 private:
  std::shared_ptr<detail::LockfreeChannelState<T>> state_;
};

template <class T>
class LockfreeReceiver {
 public:
  explicit LockfreeReceiver(std::shared_ptr<detail::LockfreeChannelState<T>> state) : state_(std::move(state)) {}
  LockfreeReceiver(LockfreeReceiver&&) noexcept = default;
  LockfreeReceiver& operator=(LockfreeReceiver&&) noexcept = default;
  ~LockfreeReceiver() {
    if (state_) state_->receiver_alive.store(false, std::memory_order_release);
  }

  std::optional<T> try_receive() { return state_->queue.try_pop(); }
  bool has_item() const { return state_->queue.has_item(); }

 private:
  std::shared_ptr<detail::LockfreeChannelState<T>> state_;
};

template <class T>
std::pair<LockfreeSender<T>, LockfreeReceiver<T>> lockfree_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::LockfreeChannelState<T>>(capacity);
  return {LockfreeSender<T>(state), LockfreeReceiver<T>(state)};
}

}  // namespace ostrel::playback
