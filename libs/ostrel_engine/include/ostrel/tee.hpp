#pragma once
// The mix bus: every sound the program makes is added to it, at 2 channels and
// 48000 Hz, and the output device pulls its sum. Sources reach it over a lock-free
// queue and are kept in slots made in advance; a source that ends is retired to the
// user-interface thread, which frees it in `collect`. The bus never ends: with
// nothing to play it yields silence.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/playback/retire_queue.hpp"
#include "ostrel/playback/sink.hpp"
#include "ostrel/playback/source.hpp"
#include "ostrel/playback/spsc_queue.hpp"

namespace ostrel::tee {

// Sources the bus plays at once at most; more wait in its queue.
inline constexpr std::size_t max_sources = 64;

class MixBus {
 public:
  MixBus();
  MixBus(const MixBus&) = delete;
  MixBus& operator=(const MixBus&) = delete;

  // User-interface thread. Adds a source already in the bus format; false, dropping
  // it here, when the bus accepts no more sources.
  bool add(std::unique_ptr<playback::Source> source);
  // A new sink whose output is added to the bus; none when the bus is full.
  std::optional<playback::Sink> create_sink();
  // Frees what the audio thread has retired; how many objects that was.
  std::size_t collect();

  // Audio thread: the next interleaved stereo samples of the sum, each finite and
  // within -1..1.
  void pull(std::span<float> out);

 private:
  void admit_waiting();
  void mix_block(std::span<float> out);

  playback::SpscQueue<std::unique_ptr<playback::Source>> incoming_;
  playback::RetireQueue retired_;
  std::vector<std::unique_ptr<playback::Source>> slots_;
  std::vector<float> scratch_;
};

}  // namespace ostrel::tee
