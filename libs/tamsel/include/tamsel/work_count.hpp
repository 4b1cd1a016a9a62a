#pragma once
// Work that runs on another thread for the user-interface thread is counted here:
// how many pieces are under way, and how many have ended. A loop that waits for
// their results (the window's frame loop) looks while any is under way and tells,
// by comparing one count, whether any ended since it last took results in, without
// asking every kind of work. Counting is lock-free and never waits.

#include <cstddef>
#include <cstdint>

namespace tamsel::work {

// Held by one piece of work from its start, on the thread that starts it, to its
// end, after its result is where its owner takes it from: `end` or its destruction
// there counts the end, once. A moved-from one counts nothing.
class Underway {
 public:
  Underway();
  ~Underway();
  Underway(Underway&& other) noexcept;
  Underway& operator=(Underway&& other) noexcept;
  Underway(const Underway&) = delete;
  Underway& operator=(const Underway&) = delete;

  void end();

 private:
  bool counted_ = true;
};

// How many pieces of work are under way now.
std::size_t underway();
// How many have ended in this process.
std::uint64_t ends();

}  // namespace tamsel::work
