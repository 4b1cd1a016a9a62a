#pragma once
// What the owner of a layout decides while the tiling pass draws it: pane bodies, tab
// titles, widths and drawing, which tabs close and what closing does, the widgets
// after a bar's tabs, how many rows a tab bar may wrap into, the tidying rules and the
// drag preview. Pane bodies never start a drag: tiles move only by their tabs.

#include "brevik/rect.hpp"
#include "brevik/tiles/layout.hpp"
#include "brevik/tiles/simplify.hpp"

#include <string>

namespace brevik::tiles {

struct TabState {
  bool active = false;
  bool dragged = false;
  bool closable = false;
};

struct TabResponse {
  bool clicked = false;  // the pass makes the tab active
  bool dragged = false;  // the pass starts dragging the tab's tile
  bool closed = false;   // the tab's tile has left the layout
};

struct Stroke {
  float width = 1.0f;
  ImU32 colour = 0;
};

class Behavior {
 public:
  virtual ~Behavior() = default;

  // Draws a pane's body into its child window (no padding of its own).
  virtual void pane_ui(TileId pane, const Rect& area) = 0;
  virtual std::string tab_title(const Layout& layout, TileId tile) = 0;
  virtual float tab_width(const Layout& layout, TileId tile, const TabState& state) = 0;
  // Draws one tab into `tab` inside the bar and reports what the user did with it; a
  // closing tab removes its tile from the layout before returning.
  virtual TabResponse tab_ui(Layout& layout, const Rect& bar, unsigned int interaction_id, TileId tile,
                             const TabState& state, const Rect& tab) = 0;

  virtual bool is_tab_closable(const Layout& layout, TileId tile) {
    (void)layout, (void)tile;
    return false;
  }
  // Widgets after a bar's tabs; the cursor starts at the area's left edge.
  virtual void after_tabs(const Layout& layout, const Rect& area, TileId tabs) { (void)layout, (void)area, (void)tabs; }
  // The width those widgets took in the last frame, kept free at the end of the bar.
  virtual float after_tabs_width(TileId tabs) {
    (void)tabs;
    return 0.0f;
  }
  virtual int max_tab_rows() { return 1; }
  virtual SimplificationOptions simplification_options() { return {}; }
  virtual Stroke drag_preview_stroke();
  virtual ImU32 drag_preview_fill();
};

}  // namespace brevik::tiles
