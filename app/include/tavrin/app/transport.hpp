#pragma once
// The stingers waiting for their bar line, which the frame tick plays.

#include <string>
#include <vector>

namespace tavrin {

// A stinger queued for a beat of the running playback.
struct PendingStinger {
  std::string motif;
  float beat = 0.0f;

  bool operator==(const PendingStinger&) const = default;
};

}  // namespace tavrin
