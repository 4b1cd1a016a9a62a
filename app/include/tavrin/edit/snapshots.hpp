#pragma once
// Mix snapshots as the params view edits them, and the fade that recalls one.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tavrin {

// One named set of param values, in the list form the params view edits.
struct MixSnapshot {
  std::string name;
  std::map<std::string, float> values;

  bool operator==(const MixSnapshot&) const = default;
};

// A param moving from one value to another over the fade.
struct FadeTarget {
  std::string param;
  float from = 0.0f;
  float to = 0.0f;

  bool operator==(const FadeTarget&) const = default;
};

// The recall of a snapshot under way: its targets in param-name order.
struct ParamFade {
  std::vector<FadeTarget> targets;
  std::chrono::steady_clock::time_point start;
  float seconds = 0.0f;  // at least 0

  // How far the fade has come at the instant, from 0 to 1; 1 at once for a fade
  // without length.
  float progress(std::chrono::steady_clock::time_point now) const;
};

}  // namespace tavrin
