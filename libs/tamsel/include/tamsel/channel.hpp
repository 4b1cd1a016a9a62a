#pragma once
// A queue between threads that may wait: a mutex and a deque, one receiving end and
// any number of sending ends. The receiver learns when every sender is gone, so a
// worker that ends without a word is told apart from one that has not answered yet.
// Not for the audio thread, which must never lock.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tamsel {

template <class T>
class ChannelSender;
template <class T>
class ChannelReceiver;

namespace detail {

template <class T>
struct ChannelState {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<T> items;
  std::size_t senders = 0;
  bool receiver_alive = true;
};

}  // namespace detail

template <class T>
class ChannelSender {
 public:
  explicit ChannelSender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  ChannelSender(const ChannelSender& other) : ChannelSender(other.state_) {}
  ChannelSender(ChannelSender&& other) noexcept = default;
  ChannelSender& operator=(ChannelSender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~ChannelSender() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      --state_->senders;
    }
    state_->changed.notify_all();
  }

  // False, dropping the item, when the receiver is gone.
  bool send(T item) const {
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return false;
      state_->items.push_back(std::move(item));
    }
    state_->changed.notify_all();
    return true;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

// What a look at the channel found.
enum class ChannelStatus { Received, Empty, Closed };

template <class T>
class ChannelReceiver {
 public:
  explicit ChannelReceiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  ChannelReceiver(ChannelReceiver&&) noexcept = default;
  ChannelReceiver& operator=(ChannelReceiver&&) noexcept = default;
  ~ChannelReceiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
  }

  // The oldest item without waiting; `Closed` once the queue is empty and every
  // sender has gone.
  ChannelStatus try_receive(std::optional<T>& out) {
    std::lock_guard lock(state_->mutex);
    return take(out);
  }

  // Waits for an item or for the last sender to go.
  ChannelStatus receive(std::optional<T>& out) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return !state_->items.empty() || state_->senders == 0; });
    return take(out);
  }

 private:
  ChannelStatus take(std::optional<T>& out) {
    if (state_->items.empty()) return state_->senders == 0 ? ChannelStatus::Closed : ChannelStatus::Empty;
    out.emplace(std::move(state_->items.front()));
    state_->items.pop_front();
    return ChannelStatus::Received;
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {ChannelSender<T>(state), ChannelReceiver<T>(state)};
}

}  // namespace tamsel
