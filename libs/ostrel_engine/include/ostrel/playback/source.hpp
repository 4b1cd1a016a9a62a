#pragma once
// Sound sources of the playback graph, pulled block by block on the audio thread,
// and the way that thread gives back what it is done with: it never frees memory
// itself, it retires the object to the user-interface thread, which frees it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "tamsel/saturate.hpp"

namespace ostrel::playback {

// Anything the audio thread may hand back to be freed elsewhere.
class Disposable {
 public:
  virtual ~Disposable() = default;

 protected:
  Disposable() = default;
  Disposable(const Disposable&) = default;
  Disposable& operator=(const Disposable&) = default;
};

// Where the audio thread puts what it retires.
class Retirer {
 public:
  virtual ~Retirer() = default;
  // Takes the object and gives true, or leaves it where it is and gives false when
  // there is no room now (the caller keeps it and tries again later).
  virtual bool try_retire(std::unique_ptr<Disposable>& item) = 0;
};

// Typed form of `Retirer::try_retire`: the pointer is empty afterwards on success
// and unchanged on failure.
template <class T>
bool retire(Retirer& retirer, std::unique_ptr<T>& item) {
  if (!item) return true;
  std::unique_ptr<Disposable> box(item.release());
  if (retirer.try_retire(box)) return true;
  item.reset(static_cast<T*>(box.release()));
  return false;
}

using Duration = std::chrono::nanoseconds;

// Seconds as a duration, saturated to its range (a time that is not a number is 0).
inline Duration duration_of_seconds(double seconds) {
  return Duration(tamsel::saturate_cast<std::int64_t>(seconds * 1e9));
}

inline double seconds_of(Duration duration) { return std::chrono::duration<double>(duration).count(); }

// Interleaved 32-bit float samples at a fixed channel count and rate.
class Source : public Disposable {
 public:
  virtual std::uint16_t channels() const = 0;
  virtual std::uint32_t sample_rate() const = 0;
  // Writes up to `out.size()` samples, a whole number of frames is asked for; fewer
  // means the source has ended. Runs on the audio thread: locks, allocates and frees
  // nothing, retiring what it drops.
  virtual std::size_t read(std::span<float> out, Retirer& retirer) = 0;
  // Moves the source to a time from its start; false when it cannot seek.
  virtual bool try_seek(Duration) { return false; }
};

}  // namespace ostrel::playback
