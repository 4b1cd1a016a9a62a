#include <algorithm>

#include <imgui.h>

#include "brevik/controls/slider.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/live/live.hpp"

namespace tavrin::ui::live {

namespace {

// The track reaches twice the default, and at least 2.
double slider_top(float default_value) { return std::max(2.0 * default_value, 2.0); }

// The live value heard at once: the override the editor consults and the value the
// running mix reads, in one step; the document is not touched.
void set_live_value(App& app, const std::string& param, float value) {
  app.param_values[param] = value;
  app.player.param_overrides()[param] = value;
}

}  // namespace

void live_params(App& app) {
  brevik::widgets::label("Live sliders for @params \u2014 probe volume fades and conditional jumps during playback.");
  const edit_song::ParamValues params = app.model().params;
  const uikit::WidgetId rows = uikit::WidgetId::of("live-param").with(app.active_document_id).with(app.model().song_name);
  for (const auto& [name, default_value] : params) {
    brevik::widgets::label(name);
    float value = app.current_param_value(name);
    // A live value beyond the track (left by a snapshot fade) stays as it is, and a
    // typed one is taken even there.
    brevik::controls::SliderOptions options{.max = slider_top(default_value), .value_field = true,
                                            .keep_typed_outside = true};
    options.width = std::max(ImGui::GetContentRegionAvail().x - options.field_width - ImGui::GetStyle().ItemInnerSpacing.x,
                             40.0f);
    if (brevik::controls::slider(rows.with(name), value, options).changed) set_live_value(app, name, value);
  }
}

}  // namespace tavrin::ui::live
