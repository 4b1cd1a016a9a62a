#pragma once
// Mix snapshots in the list form the params view edits.

#include <map>
#include <string>

namespace tavrin {

// One named set of param values.
struct MixSnapshot {
  std::string name;
  std::map<std::string, float> values;

  bool operator==(const MixSnapshot&) const = default;
};

}  // namespace tavrin
