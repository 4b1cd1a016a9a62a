#pragma once
// The mix state a running song mixer shares with the user-interface thread: live
// volume, pan and lowpass cutoff per layer, the master volume, the meters and the
// play position. Every value is its own atomic cell with one writing side, so
// neither thread ever waits for the other.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/playback/float_cell.hpp"
#include "ostrel/playback/source.hpp"

namespace ostrel::track::mixer {

inline constexpr std::uint32_t mix_rate = 44100;

// The frames start..end repeat for ever; a region that ends at or before its start
// is no region.
struct LoopRegion {
  std::uint64_t start = 0;
  std::uint64_t end = 0;

  bool operator==(const LoopRegion&) const = default;
};

// Where the mixer's frames go from a moment on, for the renderer that streams its
// layers to it: from `position` on, repeating `region` when there is one, the frame
// at `position` being the mixer's `played`-th. A new plan is published whenever the
// mixer moves in a way that cannot be told from the last one: a seek, or a region
// that came, went or moved.
struct MixPlan {
  std::uint64_t epoch = 0;
  std::uint64_t played = 0;
  std::uint64_t position = 0;
  std::optional<LoopRegion> region;
};

// What became of a mixer cued to take over from the one playing at a frame.
enum class CueOutcome : std::uint8_t { Waiting, Taken, Refused };

// Peak and root mean square of a stretch of output.
struct Levels {
  float peak = 0.0f;
  float rms = 0.0f;

  bool operator==(const Levels&) const = default;
};

// The last published levels of a layer or of the master output. Its two cells are
// independent: a reader may see a peak of one publish beside the rms of the next.
class Meter {
 public:
  Levels levels() const { return {peak_.load(), rms_.load()}; }
  void publish(Levels levels) {
    peak_.store(levels.peak);
    rms_.store(levels.rms);
  }

 private:
  playback::FloatCell peak_;
  playback::FloatCell rms_;
};

class SharedMix {
 public:
  // One layer per volume; pans and cutoffs are taken index by index, 0 where their
  // lists are shorter. A cutoff of 0 means the layer has no live lowpass.
  static std::shared_ptr<SharedMix> create(std::span<const float> volumes, std::span<const float> pans,
                                           std::span<const float> cutoffs, float master_volume);

  explicit SharedMix(std::size_t layer_count);
  SharedMix(const SharedMix&) = delete;
  SharedMix& operator=(const SharedMix&) = delete;

  std::size_t layer_count() const { return layers_.size(); }

  // Out-of-range indices are ignored by the setters and answered with these
  // defaults: volume 1, pan 0, cutoff 0, levels (0, 0).
  float layer_volume(std::size_t index) const {
    return index < layers_.size() ? layers_[index].volume.load() : 1.0f;
  }
  // Stores the value as given (callers clamp negatives to 0); one that is not
  // finite is stored as 1.
  void set_layer_volume(std::size_t index, float volume);
  float layer_pan(std::size_t index) const { return index < layers_.size() ? layers_[index].pan.load() : 0.0f; }
  // Held within -1..1; one that is not a number is stored as 0.
  void set_layer_pan(std::size_t index, float pan);
  float layer_cutoff(std::size_t index) const {
    return index < layers_.size() ? layers_[index].cutoff.load() : 0.0f;
  }
  // Only for a layer built with a lowpass (stored cutoff above 0): stores max(hz, 0).
  // A layer whose cutoff is 0 keeps it; a cutoff that is not a number is ignored.
  void set_layer_cutoff(std::size_t index, float hz);

  Levels layer_levels(std::size_t index) const;
  Levels master_levels() const;

  float master_volume() const { return master_volume_.load(); }
  // A value that is not finite is stored as 1.
  void set_master_volume(float volume);

  std::uint64_t position_frames() const;
  // The position in seconds of the 44100 Hz mixer clock.
  playback::Duration position() const;

  bool expects_follower() const { return expects_follower_.load(std::memory_order_relaxed); }
  void set_expects_follower(bool expects);

  // Whether the mixer stands silent at a frame some layer has not rendered yet.
  bool waits_for_render() const { return waits_for_render_.load(std::memory_order_relaxed); }
  // The frames it has stood silent so, in all: each one a miss of the render.
  std::uint64_t render_misses() const { return render_misses_.load(std::memory_order_relaxed); }
  // The frames it has mixed in all, never going back (a seek or a wrap moves the
  // position, not this).
  std::uint64_t played_frames() const { return played_.load(std::memory_order_relaxed); }
  // The plan last published; any thread.
  MixPlan plan() const;

  // A region the user-interface side has the mixer repeat, over the song's own loop:
  // it takes effect at the mixer's next frame. Frames beyond 32 bits (27 hours) are
  // held there; a region that ends at or before its start is none.
  std::optional<LoopRegion> loop_override() const { return unpack(loop_override_.load(std::memory_order_relaxed)); }
  void set_loop_override(std::optional<LoopRegion> region);
  // The region the mixer last wrapped in, since its start or its last seek: frames
  // just after a wrap were heard just before the region's end.
  std::optional<LoopRegion> wrapped_in() const { return unpack(wrapped_in_.load(std::memory_order_relaxed)); }

  // For a mixer cued to take over at a frame: whether it still does when that frame
  // comes (the user-interface side may change its mind until then), and what became
  // of it there.
  bool cue_armed() const { return cue_armed_.load(std::memory_order_relaxed); }
  void set_cue_armed(bool armed) { cue_armed_.store(armed, std::memory_order_relaxed); }
  CueOutcome cue_outcome() const { return cue_outcome_.load(std::memory_order_acquire); }

  // Audio side: the mixer's own writes.
  void set_waits_for_render(bool waits) { waits_for_render_.store(waits, std::memory_order_relaxed); }
  void count_render_miss() { render_misses_.store(render_misses() + 1, std::memory_order_relaxed); }
  void set_played_frames(std::uint64_t frames) { played_.store(frames, std::memory_order_relaxed); }
  // A new plan from the frames played and the position now, with the next epoch.
  void publish_plan(std::uint64_t played, std::uint64_t position, std::optional<LoopRegion> region);
  void set_position_frames(std::uint64_t frames) { position_.store(frames, std::memory_order_relaxed); }
  void set_wrapped_in(std::optional<LoopRegion> region) { wrapped_in_.store(pack(region), std::memory_order_relaxed); }
  void set_cue_outcome(CueOutcome outcome) { cue_outcome_.store(outcome, std::memory_order_release); }
  void publish_layer(std::size_t index, Levels levels);
  void publish_master(Levels levels);

 private:
  struct Layer {
    playback::FloatCell volume{1.0f};
    playback::FloatCell pan{0.0f};
    playback::FloatCell cutoff{0.0f};
    Meter meter;
  };

  // A region in one cell, start in the high half and end in the low one; 0 is none.
  static std::uint64_t pack(std::optional<LoopRegion> region);
  static std::optional<LoopRegion> unpack(std::uint64_t packed);

  std::vector<Layer> layers_;
  Meter master_meter_;
  playback::FloatCell master_volume_{1.0f};
  std::atomic<std::uint64_t> position_{0};
  std::atomic<bool> expects_follower_{false};
  std::atomic<bool> waits_for_render_{false};
  std::atomic<std::uint64_t> render_misses_{0};
  std::atomic<std::uint64_t> played_{0};
  // The plan's cells, written between two steps of `plan_sequence` (odd while they
  // are), so that a reader can tell a plan read whole from one read half-written.
  std::atomic<std::uint64_t> plan_sequence_{0};
  std::atomic<std::uint64_t> plan_played_{0};
  std::atomic<std::uint64_t> plan_position_{0};
  std::atomic<std::uint64_t> plan_region_start_{0};
  std::atomic<std::uint64_t> plan_region_end_{0};
  std::atomic<std::uint64_t> loop_override_{0};
  std::atomic<std::uint64_t> wrapped_in_{0};
  std::atomic<bool> cue_armed_{true};
  std::atomic<CueOutcome> cue_outcome_{CueOutcome::Waiting};
};

}  // namespace ostrel::track::mixer
