#include "chunk_pool.hpp"

#include <new>

namespace ostrel::track::player::song_player {

ChunkPool::ChunkPool(std::size_t budget_chunks) : budget_(budget_chunks) {}

ChunkPool::~ChunkPool() {
  for (float* chunk : spare_) delete[] chunk;
}

void ChunkPool::take(std::size_t count, std::vector<float*>& out) {
  const std::lock_guard lock(mutex_);
  for (; count > 0 && in_use_ < budget_ && out.size() < out.capacity(); --count) {
    if (spare_.empty() && !make_spare()) return;
    out.push_back(spare_.back());
    spare_.pop_back();
    ++in_use_;
  }
}

// The spare list keeps room for every chunk there is, so that giving one back never
// allocates.
bool ChunkPool::make_spare() {
  try {
    spare_.reserve(in_use_ + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  float* chunk = new (std::nothrow) float[chunk_samples];
  if (chunk == nullptr) return false;
  spare_.push_back(chunk);
  return true;
}

// Every chunk was made here, writable; the mixer only read it.
void ChunkPool::give_back(const float* chunk) {
  const std::lock_guard lock(mutex_);
  --in_use_;
  spare_.push_back(const_cast<float*>(chunk));
}

std::size_t ChunkPool::available() const {
  const std::lock_guard lock(mutex_);
  return budget_ - in_use_;
}

std::size_t ChunkPool::in_use() const {
  const std::lock_guard lock(mutex_);
  return in_use_;
}

}  // namespace ostrel::track::player::song_player
