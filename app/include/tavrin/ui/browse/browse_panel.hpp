#pragma once
// The Browse panel: the list of folders to browse and import from ("+ Add folder"
// and the "Folders ({})" menu), the folder browser over them, a file opened there
// imported into the live document, and the "Delete file" window for a deletion the
// browser asked for.

#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/panel_kind.hpp"
#include "tavrin/window_frame.hpp"

namespace tavrin::ui::browse {

// The panel's body.
void browse_content(App& app);

// The "Delete file" window, shown while a deletion waits for the user's answer.
void delete_dialog(App& app);

// The frame's look at the catalogue scan, run by the tick: a finished scan replaces
// the catalogue.
void poll_catalog(App& app);

// The panel dock's entry: the body in the panel's area.
inline void body(App& app, const panels::PanelKind&, const brevik::Rect&) { browse_content(app); }

}  // namespace tavrin::ui::browse
