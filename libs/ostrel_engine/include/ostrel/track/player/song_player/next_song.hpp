#pragma once
// What follows the song now playing, from the decision made shortly before its end
// until the end itself.

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ostrel/playback/source.hpp"
#include "ostrel/track/mixer/master_mix.hpp"
#include "ostrel/track/mixer/shared.hpp"
#include "ostrel/track/multisong/jump.hpp"
#include "ostrel/track/player/mixer_build.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "tamsel/channel.hpp"

namespace ostrel::track::player::song_player {

struct OpenedSong;
struct StreamProgress;

// A jump as it is taken: where to, over which transition, at which tempo and beat.
struct JumpPlan {
  std::string target;
  std::optional<multisong::JumpTransition> transition;
  std::optional<float> bpm;
  float skip = 0.0f;

  static JumpPlan of(const multisong::Jump& jump, std::optional<float> bpm);
};

// What the next-song thread sends: the target's layers, when they are rendered
// whole, and, when the jump has one, its transition.
struct RenderedNext {
  mixer_build::LayerBuffers layers;
  std::vector<float> transition;
};
using RenderResult = std::expected<RenderedNext, PlayerError>;

struct NextSong {
  // The next-song thread renders the target (or its transition, while its layers
  // are opened to be streamed).
  struct Rendering {
    tamsel::ChannelReceiver<RenderResult> results;
    JumpPlan plan;
    std::shared_ptr<OpenedSong> streamed;
  };
  // The target's mixer went to the running one, which hands over at the end frame;
  // its streamed layers are rendered ahead of it meanwhile.
  struct Prepared {
    mixer::MixSenders senders;
    std::shared_ptr<mixer::SharedMix> shared;
    std::vector<std::optional<std::size_t>> layer_slots;
    JumpPlan plan;
    std::optional<playback::Duration> song_end;
    std::shared_ptr<OpenedSong> streamed;
    std::shared_ptr<const StreamProgress> progress;
  };
  // The target is entered when the song ends.
  struct Switch {
    JumpPlan plan;
  };
  // Nothing follows.
  struct End {};

  std::variant<Rendering, Prepared, Switch, End> state;
};

// A jump-at taken ahead of its beat: its target renders on a thread of its own and
// then waits inside the running mixer, cued for the jump-at's frame, where the mixer
// switches to it. A condition on a param is tested again on every update until that
// frame, and the cue follows it.
struct CuedJump {
  // The jump-at's index in its song.
  std::size_t jump_at = 0;
  std::uint64_t frame = 0;
  JumpPlan plan;
  std::optional<multisong::JumpCondition> watched;
  // While the target renders.
  std::optional<NextSong::Rendering> rendering;
  // Once the target waits in the mixer. With neither, the target could not be made
  // ready ahead and is entered when the frame has passed.
  std::optional<NextSong::Prepared> prepared;
};

}  // namespace ostrel::track::player::song_player
