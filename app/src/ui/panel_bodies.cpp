/*
 * Connects panel kinds to the functions that draw them. `install_panel_bodies` fills the shared
 * `panel_bodies()` table, then sets the song header and hands the sheet its subtitle overlay. A
 * panel's body must match the signature taking the app, the panel kind and the area.
 */
#include "tavrin/ui/panel_bodies.hpp"

#include "tavrin/panels/panel_bodies.hpp"
#include "tavrin/ui/browse/browse_panel.hpp"
#include "tavrin/ui/inspector/inspector.hpp"
#include "tavrin/ui/inspector/song_info.hpp"
#include "tavrin/ui/jumps/jumps.hpp"
#include "tavrin/ui/library/library.hpp"
#include "tavrin/ui/library/subtitles.hpp"
#include "tavrin/ui/live/live.hpp"
#include "tavrin/ui/sheet/mixer.hpp"
#include "tavrin/ui/sheet/sheet.hpp"
#include "tavrin/ui/source/source_view.hpp"
#include "tavrin/ui/toolbar/song_toolbar.hpp"

namespace tavrin::ui {

// One line per panel that has its drawing: `bodies.set<panels::PanelKind::X>(&x::body)`.
void install_panel_bodies() {
  panels::PanelBodies& bodies = panels::panel_bodies();
  // `sheet_panel` takes no panel kind, so a lambda drops that argument; the other bodies are
  // registered directly.
  bodies.set<panels::PanelKind::Sheet>(
      [](App& app, const panels::PanelKind&, const brevik::Rect& area) { sheet::sheet_panel(app, area); });
  bodies.set<panels::PanelKind::Live>(&live::body);
  bodies.set<panels::PanelKind::Inspector>(&inspector::body);
  bodies.set<panels::PanelKind::Info>(&inspector::info_body);
  bodies.set<panels::PanelKind::Jumps>(&jumps::body);
  bodies.set<panels::PanelKind::Library>(&library::body);
  bodies.set<panels::PanelKind::Browse>(&browse::body);
  bodies.set<panels::PanelKind::Mixer>(&sheet::mixer::body);
  bodies.set<panels::PanelKind::Source>(&source::body);
  bodies.set_song_header(&toolbar::song_toolbar);
  // The overlay goes to the sheet itself, not into the table, because it is not a panel of its
  // own.
  sheet::set_subtitle_overlay(&subtitles::draw_subtitle_overlay);
}

}  // namespace tavrin::ui
