#pragma once
// The markers section at the top of the strip's Edit menu: a marker added at the
// playhead, then one row per marker of the current song to move the playhead there,
// move the marker, rename it or delete it.

#include <cstddef>
#include <string_view>

#include "tavrin/app/app.hpp"

namespace tavrin::ui::markers {

// Drawn inside the open Edit menu. Rows are keyed by the marker, so a row being
// dragged stays with its marker; the list is sorted again when the drag ends.
void markers_menu(App& app);

// The marker at the index takes the typed name, trimmed, unless
// `App::marker_name_error` refuses it (the message goes to the status line); the
// song's jumps taken at the marker follow it to the new name.
void rename_marker(App& app, std::size_t index, std::string_view typed);

}  // namespace tavrin::ui::markers
