#pragma once
// Which of a mixer's layers it has to touch, stretch by stretch. A stretch is a run
// of frames over which no layer waits, leaves the run of samples it is in, ends or
// wraps; over it a layer that brings silence and whose slot rests (its controls at
// their targets, its lowpass empty) adds exactly nothing, so the mixer reads only
// the layers that sound and moves the others on in one step when the stretch is
// over. Most layers of a large song are silent or finished at any one time, so a
// frame costs what sounds rather than what the song holds. A stretch is at most a
// lane chunk long, so that a control moved while its layer is silent starts to
// glide within a few milliseconds, as it would have had the layer been read.
//
// Audio thread only: the lists are made to their full size up front, so planning
// never allocates.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/track/mixer/glide.hpp"
#include "ostrel/track/mixer/mixer_layer.hpp"

namespace ostrel::track::mixer {

struct MixLanes {
  std::vector<MixerLayer>& layers;
  std::vector<LayerSlot>& slots;
  const SharedMix& shared;
};

class LaneSchedule {
 public:
  // The most frames a stretch lasts.
  static constexpr std::uint64_t longest_stretch = LayerSamples::chunk_frames;

  LaneSchedule() = default;
  explicit LaneSchedule(std::size_t lanes);

  // Whether frames of the planned stretch are left to mix.
  bool planned() const { return left_ > 0; }
  // Plans the next stretch, first moving the resting layers past the frames they
  // sat out. False, with nothing planned, when a layer waits for its render (the
  // one found waiting is asked first next time); unless `waits_are_silence`, when a
  // waiting layer is read as it is, for a stretch of one frame.
  bool plan(MixLanes lanes, bool waits_are_silence);
  // The layers to read this stretch, in layer order.
  std::span<const std::size_t> sounding() const { return sounding_; }
  // Whether, for the planned stretch, every layer has run out; with `past_end`, a
  // looping layer counts as run out too.
  bool all_done(bool past_end) const { return past_end ? all_done_past_end_ : all_done_; }
  // One frame of the stretch has been mixed.
  void mixed_frame() {
    --left_;
    ++rested_;
  }
  // The resting layers catch up with the frames mixed so far; the stretch goes on.
  void catch_up(std::vector<MixerLayer>& layers);
  // The layers were moved (a seek or a wrap): nothing to catch up, plan anew.
  void forget();

 private:
  std::vector<std::size_t> sounding_;
  std::vector<std::size_t> resting_;
  std::optional<std::size_t> waiting_;
  std::uint64_t left_ = 0;
  std::uint64_t rested_ = 0;
  bool all_done_ = false;
  bool all_done_past_end_ = false;
};

}  // namespace ostrel::track::mixer
