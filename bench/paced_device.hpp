#pragma once
// A stand-in for the output device: a thread that pulls the bus a device buffer at a
// time at the pace of real time, at the priority the device's own thread runs at, and
// notes when the first sound after it was armed leaves the device, which is a buffer
// after the block holding it was pulled. It also counts underruns: blocks whose pull
// ended after the block before them had played out, when a device would have run
// dry, and notes the longest pull and the latest wake-up from its wait for a block,
// which tell the mixer's work from a thread kept from running.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include "ostrel/system.hpp"

namespace bench {

inline double milliseconds(std::chrono::steady_clock::duration length) {
  return std::chrono::duration<double, std::milli>(length).count();
}

class PacedDevice {
 public:
  using Clock = std::chrono::steady_clock;

  // When the first sound after `arm` was pulled, and when it left the device.
  struct Heard {
    Clock::time_point pulled;
    Clock::time_point out;
  };

  PacedDevice(ostrel::system::SoundSystem& audio, std::size_t block_frames)
      : block_frames_(block_frames), thread_([this, &audio](std::stop_token stop) { run(audio, stop); }) {}

  void arm() {
    heard_.store(false);
    armed_.store(true);
  }
  std::optional<Heard> heard() const {
    if (!heard_.load()) return std::nullopt;
    return Heard{Clock::time_point(Clock::duration(heard_pulled_.load())),
                 Clock::time_point(Clock::duration(heard_at_.load()))};
  }

  // Counted from here on.
  void restart_counts() { counts_reset_.store(true); }
  std::size_t blocks() const { return blocks_.load(); }
  std::size_t underruns() const { return underruns_.load(); }
  Clock::duration longest_pull() const { return Clock::duration(longest_pull_.load()); }
  Clock::duration mean_pull() const {
    const std::size_t count = blocks_.load();
    return count == 0 ? Clock::duration{} : Clock::duration(pulling_.load() / static_cast<Clock::rep>(count));
  }
  Clock::duration latest_wake() const { return Clock::duration(latest_wake_.load()); }
  // Whether the thread runs at a real-time priority, as the device's would here.
  bool real_time() const { return real_time_.load(); }

 private:
  static Clock::duration frames(std::size_t count) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(static_cast<double>(count) / 48000.0));
  }

  // SDL raises its device thread to its time-critical priority; the sound system's
  // first callback then asks for a real-time one.
  void run_as_the_device_thread() {
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    real_time_.store(ostrel::system::raise_device_thread_priority());
  }

  void run(ostrel::system::SoundSystem& audio, const std::stop_token& stop) {
    run_as_the_device_thread();
    std::vector<float> block(2 * block_frames_);
    for (auto next = Clock::now(); !stop.stop_requested(); next += frames(block_frames_)) {
      std::this_thread::sleep_until(next);
      const auto pulled = Clock::now();
      audio.bus()->pull(block);
      count(next, pulled, Clock::now());
      const auto loud = std::ranges::find_if(block, [](float sample) { return sample != 0.0f; });
      if (loud != block.end() && armed_.load() && !heard_.load()) {
        const auto into_block = static_cast<std::size_t>(loud - block.begin()) / 2;
        heard_pulled_.store(pulled.time_since_epoch().count());
        heard_at_.store((pulled + frames(block_frames_ + into_block)).time_since_epoch().count());
        heard_.store(true);
        armed_.store(false);
      }
    }
  }

  // The block was due at `due`; the device plays the one before it until a block
  // later.
  void count(Clock::time_point due, Clock::time_point woke, Clock::time_point pulled) {
    if (counts_reset_.exchange(false)) {
      blocks_.store(0);
      underruns_.store(0);
      longest_pull_.store(0);
      pulling_.store(0);
      latest_wake_.store(0);
    }
    blocks_.fetch_add(1);
    if (pulled > due + frames(block_frames_)) underruns_.fetch_add(1);
    longest_pull_.store(std::max(longest_pull_.load(), (pulled - woke).count()));
    pulling_.fetch_add((pulled - woke).count());
    latest_wake_.store(std::max(latest_wake_.load(), (woke - due).count()));
  }

  std::size_t block_frames_;
  std::atomic<bool> counts_reset_ = false;
  std::atomic<std::size_t> blocks_ = 0;
  std::atomic<std::size_t> underruns_ = 0;
  std::atomic<Clock::rep> longest_pull_ = 0;
  std::atomic<Clock::rep> pulling_ = 0;
  std::atomic<Clock::rep> latest_wake_ = 0;
  std::atomic<bool> real_time_ = false;
  std::atomic<bool> armed_ = false;
  std::atomic<bool> heard_ = false;
  std::atomic<Clock::rep> heard_pulled_ = 0;
  std::atomic<Clock::rep> heard_at_ = 0;
  std::jthread thread_;
};

}  // namespace bench
