#pragma once
// The live mixer of one song: a source of the playback graph (2 channels, 44100 Hz)
// over the song's pre-rendered layers. Per frame it follows each layer's volume, pan
// and lowpass in the shared mix state with smoothing, adds stingers at the frames
// they were sent for, applies the master volume and the soft clip, keeps the meters
// and the position, repeats an optional loop region, and at a chosen frame hands the
// stream over to a follower mixer prepared for the next song. A follower may instead
// be cued for a frame of its own (a jump at a beat): it takes over there, exactly,
// when its shared state still says so at that frame, and is refused otherwise. The
// mix handed over from fades out over a few milliseconds, so that nothing it still
// sounds at the seam is cut off with a click.
//
// It runs on the audio thread and never locks, allocates or frees there: stinger
// slots are made in advance, stingers and followers arrive over lock-free queues,
// and what it drops (a finished stinger, the mixer it handed over from) is retired
// to the user-interface thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ostrel/playback/lockfree_channel.hpp"
#include "ostrel/playback/source.hpp"
#include "ostrel/track/mixer/glide.hpp"
#include "ostrel/track/mixer/lane_schedule.hpp"
#include "ostrel/track/mixer/meter.hpp"
#include "ostrel/track/mixer/mixer_layer.hpp"
#include "ostrel/track/mixer/shared.hpp"

namespace ostrel::track::mixer {

// A rendered buffer (interleaved stereo at 44100 Hz, at its final gain) and the
// mixer frame at which its first frame sounds.
struct PendingStinger final : playback::Disposable {
  PendingStinger(std::vector<float> stinger_samples, std::uint64_t first_frame)
      : samples(std::move(stinger_samples)), start_frame(first_frame) {}

  std::vector<float> samples;
  std::uint64_t start_frame = 0;
};

class MasterMix;

// Stingers sounding at once at most; further ones wait in their queue.
inline constexpr std::size_t stinger_slots = 16;
inline constexpr std::size_t stinger_queue_capacity = 32;
inline constexpr std::size_t follower_queue_capacity = 4;
// About 3 ms at 44100 Hz.
inline constexpr std::size_t handover_fade_frames = 132;

using StingerSender = playback::LockfreeSender<std::unique_ptr<PendingStinger>>;
using StingerReceiver = playback::LockfreeReceiver<std::unique_ptr<PendingStinger>>;
using FollowerSender = playback::LockfreeSender<std::unique_ptr<MasterMix>>;
using FollowerReceiver = playback::LockfreeReceiver<std::unique_ptr<MasterMix>>;

struct MixSenders {
  StingerSender stingers;
  // Followers for the hand-over frame.
  FollowerSender followers;
  // Followers cued for a frame of their own.
  FollowerSender cued;
};

struct MixReceivers {
  StingerReceiver stingers;
  FollowerReceiver followers;
  FollowerReceiver cued;
};

// A fresh pair of channels to one mixer.
std::pair<MixSenders, MixReceivers> mix_channels();

struct MixStart {
  std::uint64_t start_frame = 0;
  std::optional<LoopRegion> loop_region;
  // From this frame on the mixer takes a follower as soon as one arrives.
  std::optional<std::uint64_t> handover_frame;
  // As a follower: takes over when the mixer before it reaches this frame of its
  // own, rather than at that mixer's hand-over frame.
  std::optional<std::uint64_t> cue_frame;
};

class MasterMix final : public playback::Source {
 public:
  // Sets the shared position to the start frame.
  MasterMix(std::vector<MixerLayer> layers, std::shared_ptr<SharedMix> shared, MixStart start,
            MixReceivers receivers);
  ~MasterMix() override;
  MasterMix(const MasterMix&) = delete;
  MasterMix& operator=(const MasterMix&) = delete;

  std::uint16_t channels() const override { return 2; }
  std::uint32_t sample_rate() const override { return mix_rate; }
  // Whole frames; fewer than asked once the stream has ended, which happens when
  // every layer has run out, no follower is expected and no hand-over lies ahead.
  std::size_t read(std::span<float> out, playback::Retirer& retirer) override;
  // Every layer and the position move to the time; lowpass memories are cleared.
  bool try_seek(playback::Duration time) override;

  // The state of the mix now sounding (the follower's once handed over).
  std::uint64_t position() const;
  const SharedMix& shared() const;
  const std::vector<MixerLayer>& layers() const;
  const std::vector<LayerSlot>& slots() const;
  std::optional<LoopRegion> loop_region() const;
  std::size_t sounding_stingers() const;

 private:
  struct ActiveStinger {
    std::unique_ptr<PendingStinger> stinger;
    std::uint64_t delay = 0;
    std::size_t cursor = 0;
    bool finished = false;
  };

  struct State {
    std::vector<MixerLayer> layers;
    std::vector<LayerSlot> slots;
    LaneSchedule schedule;
    std::shared_ptr<SharedMix> shared;
    std::optional<LoopRegion> loop_region;
    std::optional<std::uint64_t> handover_frame;
    std::optional<std::uint64_t> cue_frame;
    MixReceivers receivers;
    // Followers received and waiting for their frame: one cued for a frame of its
    // own, one for the hand-over frame.
    std::unique_ptr<MasterMix> cued;
    std::unique_ptr<MasterMix> follower;
    std::array<ActiveStinger, stinger_slots> stingers;
    std::uint64_t position = 0;
    std::uint64_t played = 0;
    // The region of the plan last published.
    std::optional<LoopRegion> planned_loop;
    std::size_t meter_frames = 0;
    Accumulator master_meter;
    bool waiting = false;
  };

  std::optional<StereoFrame> mix_frame(playback::Retirer& retirer);
  std::optional<StereoFrame> own_frame(playback::Retirer& retirer);
  StereoFrame fading_frame(playback::Retirer& retirer);
  void wrap_or_hand_over(playback::Retirer& retirer);
  void receive_followers();
  static void receive_into(std::unique_ptr<MasterMix>& slot, FollowerReceiver& receiver);
  bool take_cued(playback::Retirer& retirer);
  void take_over(std::unique_ptr<MasterMix> incoming);
  std::optional<LoopRegion> active_loop() const;
  void publish_plan();
  bool has_ended() const;
  bool waits_for_render();
  StereoFrame mix_layers();
  MixLanes lanes();
  void receive_stingers();
  void mix_stingers(StereoFrame& sum, playback::Retirer& retirer);
  StereoFrame master_stage(StereoFrame sum);
  void advance_meters(StereoFrame out);
  void retire_leftovers(playback::Retirer& retirer);

  std::unique_ptr<State> state_;
  // The mixer this one handed over from, fading out, then until it could be retired.
  std::unique_ptr<MasterMix> handed_over_;
  std::size_t fade_left_ = 0;
  bool stingers_to_retire_ = false;
};

}  // namespace ostrel::track::mixer
