/*
 * Compares and builds tree paths, which are lists of child indices counted from the root, with the
 * empty path as the root.
 */
#include "arbolet/path.hpp"

#include <algorithm>

namespace arbolet {

bool starts_with(const Path& path, const Path& prefix) {
  return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// A path is also a prefix of itself, so {1} may go into neither {1} nor {1, 0}, while {1, 2} may
// go into {1}.
bool can_move_into(const Path& dragged, const Path& target) { return !starts_with(target, dragged); }

bool can_swap(const Path& first, const Path& second) {
  return !starts_with(first, second) && !starts_with(second, first);
}

Path parent_of(const Path& path) {
  if (path.empty()) return path;
  return Path(path.begin(), path.end() - 1);
}

Path child_of(const Path& path, std::size_t index) {
  Path child = path;
  child.push_back(index);
  return child;
}

}  // namespace arbolet
