/*
 * Keeps selections on the right layers when layers are removed or reordered. A LayerMove maps an
 * old layer index to its new one, or to nothing for a removed layer, and the two move functions
 * rebuild their sets through it.
 */
#include "tavrin/edit/layer_rows.hpp"

namespace tavrin::editing {

LayerMove removal_move(std::size_t removed) {
  return [removed](std::size_t index) -> std::optional<std::size_t> {
    if (index == removed) return std::nullopt;
    return index > removed ? index - 1 : index;
  };
}

// Moving layer 1 to 3 maps 1 to 3, 2 to 1 and 3 to 2; layers 0 and 4 stay.
LayerMove reorder_move(std::size_t from, std::size_t to) {
  return [from, to](std::size_t index) -> std::optional<std::size_t> {
    if (index == from) return to;
    if (from < index && index <= to) return index - 1;
    if (to <= index && index < from) return index + 1;
    return index;
  };
}

void move_sheet_rows(std::set<std::pair<std::size_t, std::size_t>>& rows, std::size_t layer_count,
                     const LayerMove& move) {
  std::set<std::pair<std::size_t, std::size_t>> moved;
  for (const auto& [row, note] : rows) {
    // Rows from layer_count on belong to no layer and keep their number.
    if (row >= layer_count) {
      moved.emplace(row, note);
    } else if (const auto to = move(row)) {
      moved.emplace(*to, note);
    }
  }
  rows = std::move(moved);
}

void move_clip_layers(Selection& selection, const LayerMove& move) {
  auto* clips = std::get_if<Selection::Clips>(&selection.value);
  if (clips == nullptr) return;
  std::set<LayerClip> moved;
  for (const auto& [layer, clip] : clips->clips) {
    if (const auto to = move(layer)) moved.emplace(*to, clip);
  }
  clips->clips = std::move(moved);
  if (clips->clips.empty()) selection = {};
}

}  // namespace tavrin::editing
