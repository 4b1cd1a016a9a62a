/*
 * Builds the dock arrangement used when the app has none stored, and lists the panels that can be
 * named without a particular motif or instance. The tree grows from the leaves up: panes first,
 * then the tab groups that hold their ids, then the centre column, and last the row of three
 * columns that becomes the root.
 */
#include "tavrin/panels/default_layout.hpp"

namespace tavrin::panels {

namespace {

using brevik::tiles::TileId;

PanelKind library(LibraryTab tab) { return {PanelKind::Library{tab}}; }

PanelKind song_sheet() { return {PanelKind::Sheet{SheetSubject{SheetSubject::Song{}}}}; }

// One pane per library tab, in tab order; their tile ids in the same order.
std::vector<TileId> library_panes(brevik::tiles::Tree<PanelKind>& tree) {
  std::vector<TileId> panes;
  for (const LibraryTab tab : library_tabs) panes.push_back(tree.insert_pane(library(tab)));
  return panes;
}

}  // namespace

brevik::dock::Dock<PanelKind> default_dock_layout() {
  brevik::tiles::Tree<PanelKind> tree{uikit::WidgetId::of("tavrin-dock"), {}, {}};
  std::vector<TileId> left = library_panes(tree);
  // Added after the library panes, so Browse is the last tab of the left group.
  left.push_back(tree.insert_pane({PanelKind::Browse{}}));
  const TileId sheet = tree.insert_pane(song_sheet());
  const TileId source = tree.insert_pane({PanelKind::Source{}});
  const TileId inspector = tree.insert_pane({PanelKind::Inspector{}});
  const TileId info = tree.insert_pane({PanelKind::Info{}});
  const TileId jumps = tree.insert_pane({PanelKind::Jumps{}});
  const TileId mixer = tree.insert_pane({PanelKind::Mixer{}});
  const TileId live = tree.insert_pane({PanelKind::Live{}});

  brevik::tiles::Layout& layout = tree.layout;
  const TileId left_tabs = layout.insert_tabs(left);
  const TileId right_tabs = layout.insert_tabs({inspector, info, jumps, live});
  const TileId centre_bottom = layout.insert_tabs({mixer});
  const TileId centre_top = layout.insert_tabs({sheet, source});
  const TileId centre = layout.insert_linear(brevik::tiles::Direction::Vertical, {centre_top, centre_bottom});
  // Room in the middle for the mixer to show, in the default window, the rows of a
  // song of five layers without a drag of the splitter.
  layout.set_share(centre, centre_top, 1.75f);
  // As proportions, 1.75 to 1 gives the sheet and source about 64 percent of the height and the
  // mixer about 36.
  layout.set_share(centre, centre_bottom, 1.0f);
  const TileId root = layout.insert_linear(brevik::tiles::Direction::Horizontal, {left_tabs, centre, right_tabs});
  // The three shares add up to 8, so the left column gets 20 percent of the width, the centre 62.5
  // and the right 17.5.
  layout.set_share(root, left_tabs, 1.6f);
  layout.set_share(root, centre, 5.0f);
  layout.set_share(root, right_tabs, 1.4f);
  // Inserting containers only hands back their ids; this assignment names the one the layout
  // starts from.
  layout.root = root;
  return brevik::dock::Dock<PanelKind>::from_tree(std::move(tree));
}

// Kept by hand: the compiler does not notice a panel kind left out here. The only sheet listed is
// the song's, since a motif's or an instance's sheet needs a subject.
std::vector<PanelKind> all_panels() {
  return {song_sheet(),
          {PanelKind::Source{}},
          library(LibraryTab::Sounds),
          library(LibraryTab::Layers),
          library(LibraryTab::Motifs),
          library(LibraryTab::Subs),
          library(LibraryTab::Tunings),
          library(LibraryTab::Scales),
          library(LibraryTab::Waves),
          library(LibraryTab::Imports),
          {PanelKind::Browse{}},
          {PanelKind::Mixer{}},
          {PanelKind::Live{}},
          {PanelKind::Inspector{}},
          {PanelKind::Info{}},
          {PanelKind::Jumps{}}};
}

}  // namespace tavrin::panels
