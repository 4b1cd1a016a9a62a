#include "tavrin/panels/panel_dock.hpp"

#include <algorithm>

#include "brevik/accent/apply.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/dock/ui.hpp"
#include "brevik/input.hpp"
#include "tavrin/panels/panel_bodies.hpp"

namespace tavrin::panels {

namespace {

// Keyboard commands, the inspector, playback and recording work on a sheet the user
// sees: when the one pressed in last was closed or is hidden behind another tab, the
// song's sheet takes over if it is on screen, else the first sheet that is, and with
// no sheet on screen the song.
SheetSubject subject_on_screen(const brevik::dock::Dock<PanelKind>& dock, const SheetSubject& active) {
  std::vector<SheetSubject> shown;
  for (const PanelKind& kind : dock.shown_keys()) {
    if (const auto* sheet = std::get_if<PanelKind::Sheet>(&kind.kind)) shown.push_back(sheet->subject);
  }
  const auto on_screen = [&](const SheetSubject& subject) { return std::ranges::find(shown, subject) != shown.end(); };
  if (on_screen(active)) return active;
  if (shown.empty() || on_screen(SheetSubject{})) return SheetSubject{};
  return shown.front();
}

// Shows the panel asked for. A motif's or an instance's sheet opened for the first
// time joins the song's sheet, in the wide middle of the window: a narrow side bar has
// no room for a sheet, nor its tab row for another title.
void focus(brevik::dock::Dock<PanelKind>& dock, PanelKind kind) {
  if (std::holds_alternative<PanelKind::Sheet>(kind.kind)) {
    dock.focus_or_add_beside(std::move(kind), PanelKind{PanelKind::Sheet{SheetSubject{}}});
  } else {
    dock.focus_or_add(std::move(kind));
  }
}

}  // namespace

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
  if (std::optional<PanelKind> asked = std::exchange(app.pending_panel_focus, std::nullopt)) focus(dock, std::move(*asked));
  app.active_sheet_subject = subject_on_screen(dock, app.active_sheet_subject);
  app.panel_dock = std::move(dock);
}

}  // namespace tavrin::panels
