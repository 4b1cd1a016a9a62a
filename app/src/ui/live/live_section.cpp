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
  ImGui::SetCursorScreenPos({area.min.x + 6.0f, area.min.y + 6.0f});
  brevik::controls::scroll_area(uikit::WidgetId::of("live-panel"), [&] { live_section(app); },
                                {.size = {area.width() - 12.0f, area.height() - 12.0f}});
}

}  // namespace tavrin::ui::live
