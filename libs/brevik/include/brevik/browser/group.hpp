#pragma once
// What the folder browser shows under a file: one titled list of the names of the
// objects of one kind that the file defines.

#include <string>
#include <vector>

namespace brevik::browser {

struct Group {
  std::string name;                // the group's label, "Sounds" for instance
  std::vector<std::string> items;  // the object names, in the order they are shown

  bool operator==(const Group&) const = default;
};

}  // namespace brevik::browser
