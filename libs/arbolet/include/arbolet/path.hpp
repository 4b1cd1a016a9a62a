#pragma once
// A node of a tree is named by its index path: the child indices from the top-level
// list down to it. Paths are positions, so they go stale when rows come or go.

#include <cstddef>
#include <vector>

namespace arbolet {

using Path = std::vector<std::size_t>;

// True when `path` starts with every index of `prefix` (equal paths included).
bool starts_with(const Path& path, const Path& prefix);

// A dragged node may go into the target unless the target is the node itself or lies
// inside it; moving into its own parent is allowed.
bool can_move_into(const Path& dragged, const Path& target);

// Two nodes may trade places when neither is the other nor lies inside the other.
bool can_swap(const Path& first, const Path& second);

// The path one level up; the empty path stays empty.
Path parent_of(const Path& path);

// The path with one more index.
Path child_of(const Path& path, std::size_t index);

}  // namespace arbolet
