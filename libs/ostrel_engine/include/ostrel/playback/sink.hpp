#pragma once
// A playback sink: a queue of sources played one after another, with pause, seek,
// speed, volume and a stop flag. The user-interface thread holds the `Sink`; its
// audio side is a source of the mix bus. The two share only atomic cells and a
// lock-free queue, so neither waits for the other.
//
// Settings made before a source is appended apply to its very first block: set the
// volume, speed and seek first, then append.

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

#include "ostrel/playback/float_cell.hpp"
#include "ostrel/playback/source.hpp"

namespace ostrel::playback {

namespace detail {
struct SinkState;
}

class Sink {
 public:
  explicit Sink(std::shared_ptr<detail::SinkState> state) : state_(std::move(state)) {}
  Sink(Sink&&) noexcept = default;
  Sink& operator=(Sink&& other) noexcept;
  // Dropping the sink stops it.
  ~Sink();

  // Queues the source after those already held (converted to the bus format here).
  // False, dropping it, when the sink is stopped, gone from the bus, or holds as
  // many sources as it can.
  bool append(std::unique_ptr<Source> source);

  void pause();
  void resume();
  bool is_paused() const;

  // A gain; a value that is not a number counts as 1 and a negative one as 0.
  void set_volume(float volume);
  float volume() const;

  // Held playable (`playable_speed`).
  void set_speed(float speed);
  float speed() const;

  // Asks the current source (or, when none plays yet, the next one to start) to
  // move to the time; it happens before the audio thread reads it again.
  void seek(Duration time);

  // Raises the stop flag: the audio side ends and everything it holds is freed.
  void stop();
  bool is_stopped() const;

  // Sources appended and not yet finished.
  std::size_t len() const;

 private:
  std::shared_ptr<detail::SinkState> state_;
};

// A new sink and the source that plays it, to be added to a mix bus.
std::pair<Sink, std::unique_ptr<Source>> make_sink();

}  // namespace ostrel::playback
