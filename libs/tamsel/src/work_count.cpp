#include "tamsel/work_count.hpp"

#include <atomic>
#include <utility>

namespace tamsel::work {

namespace {

std::atomic<std::size_t> running{0};
std::atomic<std::uint64_t> ended{0};

}  // namespace

Underway::Underway() { running.fetch_add(1); }

Underway::~Underway() { end(); }

Underway::Underway(Underway&& other) noexcept : counted_(std::exchange(other.counted_, false)) {}

Underway& Underway::operator=(Underway&& other) noexcept {
  if (this != &other) {
    end();
    counted_ = std::exchange(other.counted_, false);
  }
  return *this;
}

// The end is counted before the piece leaves the running ones, so a look that sees
// none running has seen every end.
void Underway::end() {
  if (!std::exchange(counted_, false)) return;
  ended.fetch_add(1);
  running.fetch_sub(1);
}

std::size_t underway() { return running.load(); }

std::uint64_t ends() { return ended.load(); }

}  // namespace tamsel::work
