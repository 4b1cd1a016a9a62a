#pragma once
// The chunks of samples that a player's streamed layers hand to the mixer, up to a
// budget for all its songs together: however many layers sound at once, what is
// rendered ahead never holds more. Chunks come back once the mixer has played them
// and are kept for the next ones. Only the render's threads use it.

#include <cstddef>
#include <mutex>
#include <vector>

#include "ostrel/track/mixer/layer_samples.hpp"

namespace ostrel::track::player::song_player {

class ChunkPool {
 public:
  static constexpr std::size_t chunk_samples = 2 * mixer::LayerSamples::chunk_frames;
  // 128 MiB of samples.
  static constexpr std::size_t default_budget = 65536;

  explicit ChunkPool(std::size_t budget_chunks = default_budget);
  ~ChunkPool();
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;

  // Adds up to `count` chunks to `out`, as many as it has room reserved for; fewer
  // once the budget, or memory, runs out.
  void take(std::size_t count, std::vector<float*>& out);
  void give_back(const float* chunk);
  // The chunks that may still be taken.
  std::size_t available() const;
  std::size_t in_use() const;

 private:
  bool make_spare();

  mutable std::mutex mutex_;
  const std::size_t budget_;
  std::size_t in_use_ = 0;
  std::vector<float*> spare_;
};

}  // namespace ostrel::track::player::song_player
