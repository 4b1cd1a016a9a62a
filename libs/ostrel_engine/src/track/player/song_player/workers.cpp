/*
 * Runs each body on its own thread and pairs it with a shared flag raised as the thread's last
 * act, which tells a later start() or reap() which threads can go.
 */
#include "workers.hpp"

#include <system_error>

namespace ostrel::track::player::song_player {

bool NextSongWorkers::start(std::function<void()> body) {
  reap();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  try {
    std::jthread thread([body = std::move(body), finished] {
      try {
        body();
      } catch (...) {
        // Ending without a word tells the player that nothing follows.
      }
      finished->store(true, std::memory_order_release);
    });
    workers_.push_back(Worker{std::move(finished), std::move(thread)});
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void NextSongWorkers::reap() {
  // Erasing a Worker destroys its jthread, which joins it.
  std::erase_if(workers_, [](const Worker& worker) { return worker.finished->load(std::memory_order_acquire); });
}

}  // namespace ostrel::track::player::song_player
