/*
 * Draws the top bar together with the panel dock and returns the command picked, if any.
 */
#include "tavrin/panels/top_bar.hpp"

#include "brevik/top_bar/with_panels.hpp"
#include "tavrin/panels/panel_dock.hpp"

namespace tavrin::panels {

std::optional<toolbar::Command> bar_with_view(App& app, uikit::WidgetId ui,
                                              const brevik::top_bar::TopBar<toolbar::Command>& bar) {
  brevik::dock::Dock<PanelKind> dock = take_panel_dock(app);
  Panels panels(app);
  const std::optional<toolbar::Command> picked = brevik::top_bar::ui_with_panels(bar, ui, dock, panels, app.accent);
  // Without this the next take_panel_dock would fall back to the default layout.
  app.panel_dock = std::move(dock);
  return picked;
}

}  // namespace tavrin::panels
