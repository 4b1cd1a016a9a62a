#include "tavrin/ui/panel_bodies.hpp"

#include "tavrin/panels/panel_bodies.hpp"
#include "tavrin/ui/browse/browse_panel.hpp"
#include "tavrin/ui/source/source_view.hpp"

namespace tavrin::ui {

// One line per panel that has its drawing: `bodies.set<panels::PanelKind::X>(&x::body)`.
void install_panel_bodies() {
  panels::PanelBodies& bodies = panels::panel_bodies();
  bodies.set<panels::PanelKind::Browse>(&browse::body);
  bodies.set<panels::PanelKind::Source>(&source::body);
}

}  // namespace tavrin::ui
