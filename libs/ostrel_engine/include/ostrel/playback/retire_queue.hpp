#pragma once
// The bin the audio thread retires objects into, emptied on the user-interface thread.

#include <cstddef>
#include <memory>

#include "ostrel/playback/source.hpp"
#include "ostrel/playback/spsc_queue.hpp"

namespace ostrel::playback {

class RetireQueue final : public Retirer {
 public:
  RetireQueue() : RetireQueue(4096) {}
  explicit RetireQueue(std::size_t capacity) : queue_(capacity) {}

  // Audio thread.
  bool try_retire(std::unique_ptr<Disposable>& item) override {
    return queue_.try_push(std::move(item));
  }

  // User-interface thread: frees everything retired so far; how many objects that was.
  std::size_t drain() {
    std::size_t freed = 0;
    while (auto item = queue_.try_pop()) ++freed;
    return freed;
  }

 private:
  SpscQueue<std::unique_ptr<Disposable>> queue_;
};

}  // namespace ostrel::playback
