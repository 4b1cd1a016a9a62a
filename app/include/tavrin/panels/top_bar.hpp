#pragma once
// The editor's top bar with a View menu over the panel dock: "Reset layout" and one
// checkbox per panel the dock offers.

#include <optional>

#include "brevik/top_bar/model.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/toolbar/command.hpp"
#include "uikit/widget_id.hpp"

namespace tavrin::panels {

// Draws the bar for the window-level area `ui`; the command picked this frame, if any.
std::optional<toolbar::Command> bar_with_view(App& app, uikit::WidgetId ui,
                                              const brevik::top_bar::TopBar<toolbar::Command>& bar);

}  // namespace tavrin::panels
