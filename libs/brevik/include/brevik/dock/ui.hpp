/*
 * Answers the tiling pass by looking up the key of each tile and asking the content about it; a
 * tile without a key is handled as a container. Dock::ui builds an adapter for one call, runs the
 * pass through it and then prunes the keys. The tab measurements and the width rule are read once,
 * at construction, so sizing and drawing a tab use the same figures. The width of the widgets
 * after a bar's tabs travels through the widget context's memory instead, since the adapter does
 * not outlive the call.
 */
#pragma once
// One frame of a dock: the tiling pass over its layout, answered by an adapter that
// binds the frame's measurements, the content and the dock's remembered homes. The
// content's `closed` hears of every tab the user closed while the pass runs; its owner
// acts on them after `Dock::ui` returns.

#include "brevik/dock/dock.hpp"
#include "brevik/dock/panes.hpp"
#include "brevik/dock/tab.hpp"
#include "brevik/tiles/pass.hpp"
#include "uikit/context.hpp"

namespace brevik::dock {

template <typename Key>
class Adapter final : public tiles::Behavior {
 public:
  Adapter(tiles::Tree<Key>& tree, Remembered<Key>& remembered, Panes<Key>& panes)
      : tree_(tree), remembered_(remembered), panes_(panes), measured_(measure(tree.layout)), rule_(panes.tab_width()) {}

  void pane_ui(TileId pane, const Rect& area) override {
    if (const Key* key = tree_.key_of(pane)) panes_.ui(*key, area);
  }

  std::string tab_title(const tiles::Layout& layout, TileId tile) override {
    if (const Key* key = tree_.key_of(tile)) return panes_.title(*key);
    return container_title(layout, tile);
  }

  float tab_width(const tiles::Layout& layout, TileId tile, const tiles::TabState& state) override {
    return dock::tab_width(tab_title(layout, tile), state.closable, rule_, measured_, tile);
  }

  tiles::TabResponse tab_ui(tiles::Layout& layout, const Rect& bar, unsigned int interaction_id, TileId tile,
                            const tiles::TabState& state, const Rect& tab) override {
    (void)bar;
    const Key* key = tree_.key_of(tile);
    const TabColours colours = tab_colours(key != nullptr, key != nullptr ? panes_.domain(*key) : 2, state.active);
    const TabOutcome outcome =
        draw_tab(tab_title(layout, tile), tab, interaction_id, state, colours, rule_width(rule_, measured_, tile));
    // A close outranks a click or drag of the same frame, so the pass is not told to activate or
    // drag a tile that has just left the layout. The home is remembered before the removal, while
    // the tile still has its place.
    if (outcome.close) {
      close(tile);
      layout.remove(tile);
      return {.closed = true};
    }
    return {outcome.clicked, outcome.dragged, false};
  }

  bool is_tab_closable(const tiles::Layout& layout, TileId tile) override {
    (void)layout;
    const Key* key = tree_.key_of(tile);
    return key != nullptr && panes_.closable(*key);
  }

  void after_tabs(const tiles::Layout& layout, const Rect& area, TileId tabs) override {
    std::vector<Key> keys;
    // Children without a key are skipped, so positions in this list need not match those of the
    // tabs.
    for (const TileId child : layout.children_of(tabs)) {
      if (const Key* key = tree_.key_of(child)) keys.push_back(*key);
    }
    const float left = ImGui::GetCursorScreenPos().x;
    // The group turns everything drawn in it into one item, so the right edge covers all the
    // widgets: from 300 to 364 stores 64.
    ImGui::BeginGroup();
    panes_.bar_ui(area, tabs, keys);
    ImGui::EndGroup();
    const float right = ImGui::GetItemRectMax().x;
    uikit::current().memory().set(trailing(tabs), std::max(right - left, 0.0f));
  }

  float after_tabs_width(TileId tabs) override {
    // Nothing is stored before the bar's first after_tabs, so no room is reserved until then.
    const float* width = uikit::current().memory().get<float>(trailing(tabs));
    return width != nullptr ? *width : 0.0f;
  }

  int max_tab_rows() override { return panes_.max_tab_rows(); }

  tiles::SimplificationOptions simplification_options() override { return {true, true, true, true, true, true}; }
  tiles::Stroke drag_preview_stroke() override { return preview_stroke(); }
  ImU32 drag_preview_fill() override { return preview_fill(); }

 private:
  // The close protocol: remember the pane's home, then tell the content.
  void close(TileId tile) {
    remember(remembered_, tree_, tile);
    if (const Key* key = tree_.key_of(tile)) panes_.closed(*key);
  }

  tiles::Tree<Key>& tree_;
  Remembered<Key>& remembered_;
  Panes<Key>& panes_;
  std::vector<Measured> measured_;
  TabWidth rule_;
};

template <typename Key>
void Dock<Key>::ui(const Rect& area, Panes<Key>& panes) {
  Adapter<Key> adapter(layout, remembered, panes);
  tiles::show(layout.layout, layout.id, area, adapter);
  // Pruning waits for the end of the pass, which looks up keys by tile throughout.
  layout.prune_keys();
}

}  // namespace brevik::dock
