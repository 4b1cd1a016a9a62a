#include "tavrin/ui/single_panel.hpp"

#include <algorithm>

#include "tavrin/ui/frame.hpp"
#include "tavrin/ui/inspector/inspector.hpp"
#include "tavrin/ui/library/library.hpp"
#include "tavrin/ui/sheet/sheet.hpp"

namespace tavrin::ui {

void panel_body(App& app, const brevik::Rect& area) {
  const brevik::Rect inspector = inspector::inspector_panel(app, area);
  const brevik::Rect library = library::library_panel(app, area);
  // The panels' grips stay free of the sheet; a window too narrow for both panels
  // still leaves the sheet a column of its own (the toolkit reads a width of 0 or less
  // as all the room left).
  const float left = library.max.x + brevik::panel::grip_reach;
  const float right = std::max(inspector.min.x - brevik::panel::grip_reach, left + 1.0f);
  sheet::sheet_panel(app, {{left, area.min.y}, {right, area.max.y}});
}

void Main::ui(const brevik::Rect& area) {
  app_.docked = false;
  editor_frame(app_, context_, frame_, [&] { editor_body(app_, context_, area, &panel_body); });
}

}  // namespace tavrin::ui
