#pragma once
// The sheets of placements edited in place are keyed by (layer, placement index).
// When layers or a layer's placements move, those keys follow the placement they
// were opened on, and the sheet of a placement that is gone closes: it must never
// go on editing whichever placement now has its old index.

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "tavrin/edit/layer_rows.hpp"

namespace tavrin {

class App;

using PlacementPlace = std::pair<std::size_t, std::size_t>;  // layer, motif placement
// Where a placement went; none when it is gone.
using PlacementMove = std::function<std::optional<PlacementPlace>(PlacementPlace)>;

void follow_moved_placements(App& app, const PlacementMove& move);

// The layers moved, each keeping its placements.
PlacementMove layers_moved(editing::LayerMove move);
// One motif placement of a layer taken out: the later ones one place down.
PlacementMove placement_removed(PlacementPlace removed);

}  // namespace tavrin
