#pragma once
// The render threads of one player (the next song's, and the rest of a song that plays): each runs its body to the end, whatever it
// throws, and is joined once it has finished, or when the player goes.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace ostrel::track::player::song_player {

class NextSongWorkers {
 public:
  // A thread that cannot be started runs nothing; its body is dropped and the
  // answer is false.
  bool start(std::function<void()> body);
  // Joins the threads that have finished, which takes no time.
  void reap();
  std::size_t running() const { return workers_.size(); }

 private:
  struct Worker {
    std::shared_ptr<std::atomic<bool>> finished;
    std::jthread thread;
  };
  std::vector<Worker> workers_;
};

}  // namespace ostrel::track::player::song_player
