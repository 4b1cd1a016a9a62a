#pragma once
// Selections that name layers by their place in the current song, kept pointing at
// the same layers when a layer leaves the list or moves within it.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "tavrin/app/records.hpp"

namespace tavrin::editing {

// Where the layer at an old index stands now; none for a layer that left.
using LayerMove = std::function<std::optional<std::size_t>(std::size_t)>;

// The move of a layer taken out at `removed`.
LayerMove removal_move(std::size_t removed);
// The move of a layer taken out at `from` and put back at `to`.
LayerMove reorder_move(std::size_t from, std::size_t to);

// The sheet's (row, note) pairs after the move. Rows from `layer_count` up stand
// for the motif and the placement being edited and stay.
void move_sheet_rows(std::set<std::pair<std::size_t, std::size_t>>& rows, std::size_t layer_count,
                     const LayerMove& move);

// A clip selection after the move; the clips of a layer that left are dropped.
void move_clip_layers(Selection& selection, const LayerMove& move);

}  // namespace tavrin::editing
