#pragma once
// The inspector of one layer of the current song: rename, move and delete it, its
// loop, tuning, scale and root (with a reference tone), its volume param, the layers
// placed inside it and its effect chain. Fields are edited in place and committed
// once after the rows; renaming, moving, deleting and the tuning go through the
// application's edits. An imported layer is shown read-only: its edits would never
// be written.

#include <cstddef>

#include "tavrin/app/app.hpp"

namespace tavrin::ui::inspector::layer {

// Nothing for an index outside the current song's layers.
void track_inspector(App& app, std::size_t layer);

}  // namespace tavrin::ui::inspector::layer
