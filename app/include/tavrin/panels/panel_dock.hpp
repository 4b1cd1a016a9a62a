#pragma once
// The panel dock of the current song: the sheet, source, library tabs, mixer, live,
// inspector, info, jumps and browse panels in the arrangement the user made of the
// default layout.

#include <string>
#include <vector>

#include "brevik/dock/panes.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::panels {

class Panels final : public brevik::dock::Panes<PanelKind> {
 public:
  explicit Panels(App& app) : app_(app) {}

  // The panel's body in the shell's accent; a sheet pane the user pressed in last
  // becomes the active sheet subject.
  void ui(const PanelKind& kind, const brevik::Rect& area) override;
  std::string title(const PanelKind& kind) override { return panel_title(kind); }
  std::vector<PanelKind> all() override { return all_panels(); }
  int max_tab_rows() override { return 3; }

 private:
  App& app_;
};

// The panel dock taken out of the application state while it is drawn (the default
// layout when there is none); the caller puts it back.
brevik::dock::Dock<PanelKind> take_panel_dock(App& app);

// Draws the panel dock in the area (built from the default layout when there is
// none), then shows the panel a view asked for, and keeps the active sheet subject
// to a sheet on screen.
void docked_body(App& app, const brevik::Rect& area);

}  // namespace tavrin::panels
