#pragma once
// The top bar with a View menu over a dock: "Reset layout" and one checkbox per pane
// the content offers.

#include "brevik/dock/view_menu.hpp"
#include "brevik/top_bar/draw.hpp"

namespace brevik::top_bar {

template <typename C, typename Key>
std::optional<C> ui_with_panels(const TopBar<C>& bar, uikit::WidgetId ui, dock::Dock<Key>& dock,
                                dock::Panes<Key>& panes, accent::AccentSettings& accent) {
  const ViewMenu view = [&] { dock::view_menu(dock, panes); };
  return draw(bar, ui, accent, &view);
}

}  // namespace brevik::top_bar
