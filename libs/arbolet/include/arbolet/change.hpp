#pragma once
// What a tree asks its host to do. The tree never changes the host's nodes: it hands
// back these edits in the order of the gestures, with paths as the tree was drawn.

#include <cstddef>
#include <string>
#include <variant>

#include "arbolet/path.hpp"

namespace arbolet {

struct Change {
  // A click on an "Insert here" gap.
  struct InsertAt {
    Path parent;
    std::size_t index = 0;
    bool operator==(const InsertAt&) const = default;
  };
  // A drop on a gap or into a folder row, or Alt+Left / Alt+Right.
  struct Move {
    Path from;
    Path into;  // empty: the top level
    std::size_t index = 0;
    bool operator==(const Move&) const = default;
  };
  // A drop onto another row, or Alt+Up / Alt+Down.
  struct Swap {
    Path first;
    Path second;
    bool operator==(const Swap&) const = default;
  };
  // A confirmed removal button, or the Delete key.
  struct Remove {
    Path path;
    bool operator==(const Remove&) const = default;
  };
  // A removal button confirmed with the command key held.
  struct RemoveKeepContents {
    Path path;
    bool operator==(const RemoveKeepContents&) const = default;
  };
  // A committed rename, with the text as typed.
  struct Rename {
    Path path;
    std::string name;
    bool operator==(const Rename&) const = default;
  };

  std::variant<InsertAt, Move, Swap, Remove, RemoveKeepContents, Rename> kind;

  bool operator==(const Change&) const = default;
};

}  // namespace arbolet
