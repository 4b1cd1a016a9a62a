#pragma once
// The mix bus: every sound the program makes is added to it, at 2 channels and
// 48000 Hz, and the output device pulls its sum. The sounds played on their own
// (auditions, piano keys) are summed and soft clipped as a song mix is, so a chord
// rounds off instead of clipping hard; a sink's output, a song mix that is clipped
// already, is added as it is. Sources reach it over a lock-free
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

  // User-interface thread. Adds a sound played on its own, already in the bus
  // format; false, dropping it here, when the bus accepts no more sources.
  bool add(std::unique_ptr<playback::Source> source);
  // A new sink whose output is added to the bus; none when the bus is full.
  std::optional<playback::Sink> create_sink();
  // Frees what the audio thread has retired; how many objects that was.
  std::size_t collect();

  // Audio thread: the next interleaved stereo samples of the sum, each finite and
  // within -1..1.
  void pull(std::span<float> out);

 private:
  // Sounds on their own go through the bus's soft clip; mixes arrive clipped.
  enum class Stage { Clipped, Mastered };
  struct Entry {
    std::unique_ptr<playback::Source> source;
    Stage stage = Stage::Clipped;
  };

  bool admit(Entry entry);
  void admit_waiting();
  void mix_block(std::span<float> out);

  playback::SpscQueue<Entry> incoming_;
  playback::RetireQueue retired_;
  std::vector<Entry> slots_;
  std::vector<float> scratch_;
  std::vector<float> sounds_;  // the sum of the sounds on their own, before their clip
};

}  // namespace ostrel::tee
