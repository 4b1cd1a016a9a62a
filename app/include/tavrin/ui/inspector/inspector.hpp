#pragma once
// The Inspector panel: an editor for whatever the selection holds, drawn afresh every
// frame from the application state, keeping nothing of its own.

#include <string>

#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/panel_kind.hpp"

namespace tavrin::ui::inspector {

// The editor of the selection, by its kind.
void selection_inspector(App& app);

// The selection's editor in a scroll area filling the panel.
void inspector_content(App& app, const brevik::Rect& area);

// The dock's body of the Inspector panel.
void body(App& app, const panels::PanelKind& kind, const brevik::Rect& area);

// The same in a right side panel of the room from the area's top-left corner to the
// end of the window (the single-panel layout's): 190 wide at first, its width kept
// within 160..240 as the user drags its edge. Returns the panel's rectangle.
brevik::Rect inspector_panel(App& app, const brevik::Rect& area);

// A motif's own name, note count, selected-note editor and deletion; for a motif a
// document imports, where it comes from and a way to open that file instead.
void motif_view(App& app, const std::string& motif);

}  // namespace tavrin::ui::inspector
