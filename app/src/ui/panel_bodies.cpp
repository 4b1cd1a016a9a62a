#include "tavrin/ui/panel_bodies.hpp"

#include "tavrin/panels/panel_bodies.hpp"

namespace tavrin::ui {

// One line per panel that has its drawing: `bodies.set<panels::PanelKind::X>(&x::body)`.
void install_panel_bodies() {
  [[maybe_unused]] panels::PanelBodies& bodies = panels::panel_bodies();
}

}  // namespace tavrin::ui
