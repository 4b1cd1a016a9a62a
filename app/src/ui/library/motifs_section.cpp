/*
 * Lays out the motif tiles in wrapping rows, followed by the buttons that add a motif and place
 * the selected one. A clicked tile becomes the selection and asks for a sheet panel on that motif;
 * the place button reads that same selection.
 */
#include <imgui.h>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/wrap.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/library/library.hpp"

namespace tavrin::ui::motifs {

namespace {

void open_motif(App& app, const std::string& name) {
  app.sheet_selection.clear();
  app.selection.value = Selection::Motif{name};
  app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Sheet{SheetSubject{SheetSubject::Motif{name}}}};
}

void place_button(App& app) {
  const bool chosen = std::holds_alternative<Selection::Motif>(app.selection.value);
  // The guard lasts to the end of the function, so it covers the button below.
  const brevik::controls::Disabled disabled(!chosen);
  const brevik::widgets::Response place = brevik::widgets::button("place-motif", "Place on layer");
  if (!chosen) brevik::widgets::hover_text(place, "Select a motif first");
  if (place.clicked) app.add_motif_instance(app.focused_track, app.play_position);
}

}  // namespace

void motifs_section(App& app) {
  if (app.model().motifs.empty()) brevik::widgets::label("No motifs yet \u2014 add one, then draw its notes", true);
  std::optional<std::string> clicked;
  bool first = true;
  for (const auto& [name, notes] : app.model().motifs) {
    // Equals the tile width in motif_tile; change both together or rows wrap at the wrong place.
    if (!first) brevik::controls::same_line_if_room(92.0f);
    first = false;
    if (motif_tile(app, name)) clicked = name;
  }
  // Opened after the loop, so a click doesn't change the selection halfway through the tiles.
  if (clicked) open_motif(app, *clicked);
  ImGui::Separator();
  if (brevik::widgets::button("add-motif", "+ Motif").clicked) {
    app.add_motif();
    app.sheet_selection.clear();
  }
  place_button(app);
}

}  // namespace tavrin::ui::motifs
