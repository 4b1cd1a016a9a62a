#pragma once
// The timed records of the transport that the frame tick advances: stingers being
// rendered for their bar line and a running fade of params towards a mix snapshot.

#include <chrono>
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tavrin/app/background_job.hpp"
#include "tavrin/ui/sheet/model_stamp.hpp"

namespace tavrin {

// A stinger's sound (44100 Hz stereo), or why it could not be rendered.
using StingerSound = std::expected<std::vector<float>, std::string>;

// The stinger of every motif, rendered ahead while the song plays, so that one fired
// just before a bar line still starts on it.
struct PreparedStingers {
  ui::sheet::ModelStamp stamp;  // the model they were rendered from
  std::map<std::string, StingerSound> sounds;
};

// A stinger queued for a beat of the running playback, rendering on a thread of its
// own until the frame hands it to the mixer, which starts it at the beat's frame.
struct PendingStinger {
  std::string motif;
  float beat = 0.0f;
  std::shared_ptr<BackgroundJob<StingerSound>> render;

  bool operator==(const PendingStinger& other) const { return motif == other.motif && beat == other.beat; }
};

// A change of params towards a mix snapshot, advanced once per frame.
struct ParamFade {
  struct Target {
    std::string param;
    float from = 0.0f;
    float to = 0.0f;

    bool operator==(const Target&) const = default;
  };
  std::vector<Target> targets;
  std::chrono::steady_clock::time_point started;
  float seconds = 0.0f;  // 0 or less: the values are reached at once
};

}  // namespace tavrin
