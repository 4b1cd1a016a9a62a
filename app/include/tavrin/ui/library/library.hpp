#pragma once
// The Library panel's eight tabs and two of them: the layers of the file against
// those of the current song, and the motifs as tiles. Each edit goes through an edit
// method of the application state, which commits and publishes it.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "brevik/rect.hpp"
#include "ostrel/song/note.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/panel_kind.hpp"

namespace tavrin::ui::library {

// The section that draws a tab.
using TabSection = void (*)(App& app);
TabSection tab_section(LibraryTab tab);

// The library in the area: the tab's section in a scroll area; without a tab, the
// row of the eight tabs (`tab_row`), a separator and the section of the tab the row
// keeps in `app.library_tab`.
void library_content(App& app, const brevik::Rect& area, std::optional<LibraryTab> tab);

// The tab the panel shows, its section in a scroll area.
void body(App& app, const panels::PanelKind& kind, const brevik::Rect& area);

// The eight tab titles as selectable labels that wrap in a narrow panel, the one of
// `app.library_tab` selected; a click makes its tab the kept one. While the docked
// layout is drawn, a label's menu offers "Open in own panel", which asks the panel
// dock for that tab's own panel.
void tab_row(App& app);

// The library without a tab in a left side panel of the room from the area's top-left
// corner to the end of the window (the single-panel layout's): 180 wide at first,
// resizable within 150..250. Returns the panel's rectangle.
brevik::Rect library_panel(App& app, const brevik::Rect& area);

}  // namespace tavrin::ui::library

namespace tavrin::ui::layers {

// A rename asked for in a layer's menu: the old name and the typed one.
using RenameRequest = std::optional<std::pair<std::string, std::string>>;

// "In this song", "Elsewhere in the file" and "+ Layer".
void layers_section(App& app);

// The rename field of a layer's menu: Enter asks for the rename and closes the menu;
// the half-typed text stays for the next time the menu opens.
void layer_rename_field(uikit::WidgetId menu, const std::string& name, RenameRequest& request);

// The body of a layer's context menu: its rename field and "Delete layer", which sets
// the list's pending delete to the row and closes the menu.
void layer_menu(uikit::WidgetId menu, const std::string& name, RenameRequest& rename,
                std::optional<std::size_t>& pending_delete, std::size_t row);

}  // namespace tavrin::ui::layers

namespace tavrin::ui::motifs {

// The colour of a motif's name: the same in every document and run.
ImU32 motif_colour(std::string_view name);

// A note of a tile's preview as a segment over the preview area (0..1 both ways, y
// from the bottom).
struct PreviewSegment {
  ImVec2 from;
  ImVec2 to;
};
std::vector<PreviewSegment> preview_segments(const std::vector<ostrel::song::Note>& notes);

// What a tile draws of its preview, in pixels from the top-left of a preview area of
// that size: each note's segment, at least a pixel long, while there are no more notes
// than pixel columns; past that, the pixels those segments cover when drawn 1.5 wide,
// merged per column into vertical runs (whichever form has fewer lines), so a long
// motif costs a bounded number of lines.
struct PreviewLine {
  ImVec2 from;
  ImVec2 to;
};
std::vector<PreviewLine> preview_lines(std::span<const PreviewSegment> segments, ImVec2 area);

// The tiles (in name order), "+ Motif" and "Place on layer".
void motifs_section(App& app);
// One tile: true when clicked.
bool motif_tile(App& app, const std::string& name);

}  // namespace tavrin::ui::motifs
