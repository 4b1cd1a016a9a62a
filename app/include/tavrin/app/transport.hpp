#pragma once
// The timed records of the transport that the frame tick advances: stingers waiting
// for their bar line and a running fade of params towards a mix snapshot.

#include <chrono>
#include <string>
#include <vector>

namespace tavrin {

// A stinger queued for a beat of the running playback.
struct PendingStinger {
  std::string motif;
  float beat = 0.0f;

  bool operator==(const PendingStinger&) const = default;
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
