#pragma once
// What a dock's content implements for its key type: the body and title of each
// pane, and optionally the list of keys the View menu offers, the widgets after a tab
// bar's tabs, what happens after the user closed a tab, each tab's colour domain and
// whether it can be closed. The dock keeps no reference to it between frames.

#include "brevik/dock/tab_width.hpp"
#include "brevik/rect.hpp"
#include "brevik/tiles/layout.hpp"

#include <span>
#include <string>
#include <vector>

namespace brevik::dock {

template <typename Key>
class Panes {
 public:
  virtual ~Panes() = default;

  // Draws the pane's body into its area (the pane's own child window is current).
  virtual void ui(const Key& key, const Rect& area) = 0;
  virtual std::string title(const Key& key) = 0;

  // The keys the View menu lists, in menu order; empty for a dock without one.
  virtual std::vector<Key> all() { return {}; }
  // Widgets after a tab bar's tabs; the cursor starts at the area's left edge.
  virtual void bar_ui(const Rect& area, tiles::TileId tabs, std::span<const Key> keys) {
    (void)area, (void)tabs, (void)keys;
  }
  // The user closed this key's tab (once per close).
  virtual void closed(const Key& key) { (void)key; }
  // The accent colour domain of the key's tab, 0 to 5.
  virtual int domain(const Key& key) {
    (void)key;
    return 2;
  }
  // Whether the key's tab shows a close box (and closes on a middle click).
  virtual bool closable(const Key& key) {
    (void)key;
    return true;
  }
  // How many rows a tab bar may wrap into.
  virtual int max_tab_rows() { return 1; }
  // The width rule of the tabs.
  virtual TabWidth tab_width() { return TabWidth::natural(); }
};

}  // namespace brevik::dock
