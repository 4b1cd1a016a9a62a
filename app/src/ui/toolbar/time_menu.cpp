/*
 * Fills the part of a menu that inserts, removes or scales time in the song. insertion and
 * region_of turn the loop region, playhead and snap into the beats to act on, and the app does the
 * edit; the menu closes after a click that acted. Removing and scaling need a region, while
 * inserting also works without one.
 */
#include <imgui.h>

#include <optional>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "tavrin/ui/toolbar/strip.hpp"
#include "uikit/context.hpp"
#include "hover_item.hpp"

namespace tavrin::ui::toolbar {

namespace {

namespace widgets = brevik::widgets;
using ostrel::track::format::trim_float;

const uikit::WidgetId stretch_id = uikit::WidgetId::of("time-stretch-factor");
constexpr float default_stretch = 1.5f;

// The marked beats, when they span any.
std::optional<std::pair<float, float>> region_of(const App& app) {
  // A region whose end is not after its start counts as none, so a length computed from the result
  // is above zero.
  if (app.loop_region && app.loop_region->second > app.loop_region->first) return app.loop_region;
  return std::nullopt;
}

bool menu_button(std::string_view id, std::string_view label, std::string_view hover) {
  const widgets::Response response = widgets::button(id, label);
  widgets::hover_text(response, hover);
  return response.clicked;
}

// The region scaled by the factor, and the menu closed; nothing without a region.
void scale(App& app, float factor) {
  // Checked here as well as by the disabled group, since the region is dereferenced below.
  const auto region = region_of(app);
  if (!region) return;
  app.scale_region(*region, factor);
  ImGui::CloseCurrentPopup();
}

void scale_group(App& app) {
  // Lives to the end of the function, so the whole group is disabled while there is no region.
  const brevik::controls::Disabled no_region(!region_of(app));
  widgets::label("Scale the region");
  hover_item("Stretch or squeeze the marked beats; the rest of the song follows");
  if (widgets::button("time-halve", "\u00F72").clicked) scale(app, 0.5f);
  ImGui::SameLine();
  if (widgets::button("time-double", "\u00D72").clicked) scale(app, 2.0f);
  ImGui::SameLine();
  // The factor stays from one opening of the menu to the next.
  float& factor = uikit::current().memory().get_or_insert(stretch_id, default_stretch);
  brevik::controls::drag_value(stretch_id, factor,
                               {.speed = 0.01, .range = {0.1, 8.0}, .format = {.decimals = 2, .suffix = "\u00D7"},
                                .width = 70.0f});
  ImGui::SameLine();
  if (widgets::button("time-apply", "Apply").clicked) scale(app, factor);
}

}  // namespace

// A region from beat 4 to 8 gives point 4 and count 4. Without one the point is the playhead and
// the count one snap step, or one beat when snapping is off.
std::pair<float, float> insertion(const App& app) {
  if (const auto region = region_of(app)) return {region->first, region->second - region->first};
  return {app.play_position, app.snap > 0.0f ? app.snap : 1.0f};
}

void time_menu(App& app) {
  const auto [point, count] = insertion(app);
  const std::string insert = "Insert " + trim_float(count) + " beats at " + trim_float(point);
  if (menu_button("time-insert", insert,
                  "Ctrl+I \u2014 push everything from here to the right, leaving an empty gap to compose in")) {
    app.insert_time(point, count);
    ImGui::CloseCurrentPopup();
  }
  // Read after the insert above, so removal works on the region as it stands by then.
  const auto region = region_of(app);
  {
    const brevik::controls::Disabled no_region(!region);
    if (menu_button("time-remove", "Remove the region", "Delete the marked beats and pull the rest of the song left") &&
        region) {
      app.remove_time(region->first, region->second - region->first);
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::Separator();
  scale_group(app);
}

}  // namespace tavrin::ui::toolbar
