#pragma once
// The body of a View menu for a dock: "Reset layout" puts the first layout back and
// forgets every remembered home, then one checkbox per key the content offers, ticked
// while the layout holds that pane; ticking shows the pane (in its remembered home
// when that still exists), unticking hides it. Hiding does not call `closed`.

#include "brevik/dock/dock.hpp"
#include "brevik/dock/panes.hpp"
#include "brevik/labels.hpp"
#include "brevik/widgets.hpp"

#include <string>

namespace brevik::dock {

template <typename Key>
void view_menu(Dock<Key>& dock, Panes<Key>& panes) {
  const labels::Labels texts = labels::labels();
  if (widgets::button(texts.reset_layout, {.fill_width = true}).clicked) dock.reset();
  ImGui::Separator();
  const std::vector<Key> offered = panes.all();
  for (std::size_t row = 0; row < offered.size(); ++row) {
    const Key& key = offered[row];
    const bool shown = dock.holds(key);
    const std::string id = "view-row-" + std::to_string(row);
    if (!widgets::checkbox(id, panes.title(key), shown).clicked) continue;
    if (shown) {
      dock.hide(key);
    } else {
      dock.focus_or_add(key);
    }
  }
}

}  // namespace brevik::dock
