/*
 * Plays queued sources one after another, split into two halves that share one SinkState. Sink is
 * the controlling half: append converts a source to the bus format and queues it, and the other
 * calls set flags and values. SinkSource is the half the audio thread reads: it takes one source
 * at a time, plays it, retires it and counts it as finished. Stopping is final, as nothing here
 * lowers that flag again.
 */
#include "ostrel/playback/sink.hpp"

#include <algorithm>
#include <cmath>

#include "ostrel/playback/convert.hpp"
#include "ostrel/playback/spsc_queue.hpp"

namespace ostrel::playback {

namespace detail {

// Sources a sink holds at most, playing and queued.
constexpr std::size_t sink_capacity = 16;

// Owned jointly by both halves, so it lives until the later of them is gone.
struct SinkState {
  SpscQueue<std::unique_ptr<Source>> appended{sink_capacity};
  // Has its own shared pointer because the resampler of each appended source keeps hold of it; one
  // store changes the speed of them all.
  std::shared_ptr<FloatCell> speed = std::make_shared<FloatCell>(1.0f);
  FloatCell volume{1.0f};
  std::atomic<bool> paused{false};
  std::atomic<bool> stopped{false};
  // Lowered when the audio half is destroyed; from then on append refuses new sources.
  std::atomic<bool> audio_side_alive{true};
  // A seek asks by raising the request count after storing the time; the audio
  // side acts once per count it has not seen.
  std::atomic<std::int64_t> seek_nanoseconds{0};
  std::atomic<std::uint64_t> seek_requests{0};
  // Written by the user-interface thread and the audio thread respectively.
  std::atomic<std::uint64_t> appended_count{0};
  std::atomic<std::uint64_t> finished_count{0};
};

}  // namespace detail

namespace {

using detail::SinkState;

// NaN is caught first, since std::max with NaN as its first argument would return it.
float playable_volume(float volume) {
  if (std::isnan(volume)) return 1.0f;
  return std::max(volume, 0.0f);
}

class SinkSource final : public Source {
 public:
  explicit SinkSource(std::shared_ptr<SinkState> state) : state_(std::move(state)) {}
  ~SinkSource() override { state_->audio_side_alive.store(false, std::memory_order_release); }
  SinkSource(const SinkSource&) = delete;
  SinkSource& operator=(const SinkSource&) = delete;

  std::uint16_t channels() const override { return bus_channels; }
  std::uint32_t sample_rate() const override { return bus_rate; }

  // Returns 0 only once stopped. While paused or out of sources it fills the buffer with silence
  // and reports it full, so that its reader does not take a gap for the end.
  std::size_t read(std::span<float> out, Retirer& retirer) override {
    if (state_->stopped.load(std::memory_order_relaxed)) return 0;
    std::size_t done = 0;
    if (!state_->paused.load(std::memory_order_relaxed)) done = play(out, retirer);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), 0.0f);
    return out.size();
  }

 private:
  std::size_t play(std::span<float> out, Retirer& retirer) {
    std::size_t done = 0;
    // Sources join without a gap: if one ends after 300 of 1024 samples, the next can start at
    // sample 300 of the same buffer.
    while (done < out.size() && take_current(retirer)) {
      apply_seek();
      const std::span<float> rest = out.subspan(done);
      const std::size_t got = current_->read(rest, retirer);
      done += got;
      // A read shorter than asked means the source has ended.
      if (got < rest.size()) finish_current(retirer);
    }
    const float gain = playable_volume(state_->volume.load());
    for (float& sample : out.first(done)) sample *= gain;
    return done;
  }

  // Whether a source is ready to play, taking the next one when none is.
  bool take_current(Retirer& retirer) {
    if (current_) return true;
    // A finished source waits here until it could be retired; the next one starts
    // only once it is gone.
    if (!retire(retirer, spent_)) return false;
    if (auto next = state_->appended.try_pop()) current_ = std::move(*next);
    return current_ != nullptr;
  }

  // Moving the source out first leaves current_ empty even if retiring fails; take_current then
  // tries spent_ again.
  void finish_current(Retirer& retirer) {
    spent_ = std::move(current_);
    retire(retirer, spent_);
    // Only this thread writes the count, so it keeps its own copy and stores it without an atomic
    // increment.
    state_->finished_count.store(++finished_, std::memory_order_relaxed);
  }

  // Requests made between two checks merge: if the count went from 3 to 5, there is one seek, to
  // the latest time. The acquire pairs with the release in Sink::seek, so a seen count guarantees
  // a time at least as new. A source that cannot seek plays on.
  void apply_seek() {
    const std::uint64_t requests = state_->seek_requests.load(std::memory_order_acquire);
    if (requests == seen_seeks_) return;
    seen_seeks_ = requests;
    current_->try_seek(Duration(state_->seek_nanoseconds.load(std::memory_order_relaxed)));
  }

  std::shared_ptr<SinkState> state_;
  std::unique_ptr<Source> current_;
  std::unique_ptr<Source> spent_;
  std::uint64_t finished_ = 0;
  std::uint64_t seen_seeks_ = 0;
};

}  // namespace

// The old audio half may still be in use, so it is told to stop before its state is let go. The
// moved-from sink has no state, and its calls do nothing or return defaults.
Sink& Sink::operator=(Sink&& other) noexcept {
  if (this != &other) {
    stop();
    state_ = std::move(other.state_);
  }
  return *this;
}

Sink::~Sink() { stop(); }

// The source is consumed even when the result is false. Conversion happens here, so the resampler
// is built on the calling thread and not on the audio thread.
bool Sink::append(std::unique_ptr<Source> source) {
  if (!state_ || !source || is_stopped() || !state_->audio_side_alive.load(std::memory_order_acquire)) return false;
  auto converted = to_bus_format(std::move(source), state_->speed);
  const std::uint64_t appended = state_->appended_count.load(std::memory_order_relaxed);
  // Counted before it is queued, so that `len` never misses a source being played.
  state_->appended_count.store(appended + 1, std::memory_order_relaxed);
  if (state_->appended.try_push(std::move(converted))) return true;
  // The queue was full, so the count is put back; no other thread writes it, and a plain store is
  // enough.
  state_->appended_count.store(appended, std::memory_order_relaxed);
  return false;
}

void Sink::pause() {
  if (state_) state_->paused.store(true, std::memory_order_relaxed);
}

void Sink::resume() {
  if (state_) state_->paused.store(false, std::memory_order_relaxed);
}

bool Sink::is_paused() const { return state_ && state_->paused.load(std::memory_order_relaxed); }

void Sink::set_volume(float volume) {
  if (state_) state_->volume.store(playable_volume(volume));
}

float Sink::volume() const { return state_ ? state_->volume.load() : 0.0f; }

void Sink::set_speed(float speed) {
  if (state_) state_->speed->store(playable_speed(speed));
}

float Sink::speed() const { return state_ ? state_->speed->load() : 1.0f; }

void Sink::seek(Duration time) {
  if (!state_) return;
  state_->seek_nanoseconds.store(time.count(), std::memory_order_relaxed);
  state_->seek_requests.fetch_add(1, std::memory_order_release);
}

void Sink::stop() {
  if (state_) state_->stopped.store(true, std::memory_order_relaxed);
}

bool Sink::is_stopped() const { return !state_ || state_->stopped.load(std::memory_order_relaxed); }

std::size_t Sink::len() const {
  if (!state_) return 0;
  const auto finished = state_->finished_count.load(std::memory_order_relaxed);
  const auto appended = state_->appended_count.load(std::memory_order_relaxed);
  // With 5 appended and 3 finished the length is 2, the playing source included. The counts are
  // unsigned, so a finished count that seems ahead gives 0 instead of wrapping to a huge number.
  return appended > finished ? static_cast<std::size_t>(appended - finished) : 0;
}

// The returned source must be kept for reading: once it is destroyed, append fails.
std::pair<Sink, std::unique_ptr<Source>> make_sink() {
  auto state = std::make_shared<SinkState>();
  auto source = std::make_unique<SinkSource>(state);
  return {Sink(std::move(state)), std::move(source)};
}

}  // namespace ostrel::playback
