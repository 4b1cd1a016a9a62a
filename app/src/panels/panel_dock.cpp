#include "tavrin/panels/panel_dock.hpp"

#include "brevik/accent/apply.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/dock/ui.hpp"
#include "brevik/input.hpp"
#include "tavrin/panels/panel_bodies.hpp"

namespace tavrin::panels {

PanelBodies& panel_bodies() {
  static PanelBodies bodies;
  return bodies;
}

void Panels::ui(const PanelKind& kind, const brevik::Rect& area) {
  const brevik::accent::Dressing dressing = brevik::accent::apply(area, 2, 1.0f, brevik::accent::is_light());
  const auto* sheet = std::get_if<PanelKind::Sheet>(&kind.kind);
  // Each sheet panel draws its own subject with that subject's zoom and scroll.
  if (sheet != nullptr) app_.enter_subject(sheet->subject);
  if (const PanelBody body = panel_bodies().of(kind)) body(app_, kind, area);
  // Keyboard commands and the inspector follow the sheet panel pressed in last.
  if (sheet != nullptr && brevik::is_active(area)) app_.active_sheet_subject = sheet->subject;
}

brevik::dock::Dock<PanelKind> take_panel_dock(App& app) {
  std::optional<brevik::dock::Dock<PanelKind>> dock = std::exchange(app.panel_dock, std::nullopt);
  return dock ? std::move(*dock) : default_dock_layout();
}

void docked_body(App& app, const brevik::Rect& area) {
  brevik::dock::Dock<PanelKind> dock = take_panel_dock(app);
  Panels panels(app);
  dock.ui(area, panels);
  if (const std::optional<PanelKind> focus = std::exchange(app.pending_panel_focus, std::nullopt)) {
    dock.focus_or_add(*focus);
  }
  app.panel_dock = std::move(dock);
}

}  // namespace tavrin::panels
