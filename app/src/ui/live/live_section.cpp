/*
 * Stacks parameters, jumps and stingers, in that order, into one panel body; `body` wraps the
 * stack in the area it is given.
 */
#include "brevik/controls/scroll.hpp"
#include "tavrin/ui/live/live.hpp"
#include "tavrin/ui/params/params.hpp"

namespace tavrin::ui::live {

void live_section(App& app) {
  params::params_section(app);
  jumps(app);
  stingers(app);
}

void body(App& app, const panels::PanelKind&, const brevik::Rect& area) {
  brevik::controls::panel_body(uikit::WidgetId::of("live-panel"), area, [&] { live_section(app); });
}

}  // namespace tavrin::ui::live
