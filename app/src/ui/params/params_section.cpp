/*
 * Draws the parameter panel of one frame: the tempo binding, a block for each song parameter, the
 * add button and the snapshots. The blocks are walked over a copy of the parameter map, and a
 * removal or rename is noted in a request struct that is carried out after the last block, so
 * names and widget ids hold still while the rows are drawn. Live values go to the app as soon as
 * they are edited, whereas a default is written straight into the model and needs a reserialize at
 * the end.
 */
#include <imgui.h>

#include <algorithm>

#include "brevik/controls/drag.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/param_edits.hpp"
#include "tavrin/ui/params/params.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "tavrin/ui/widgets/rename_field.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::params {

namespace {

using widgets::Flow;

constexpr float default_field_width = 90.0f;

// What the blocks of one frame asked for, done after the last block.
struct ParamRequests {
  // Each of these holds a single request, so a later block in the same frame replaces what an
  // earlier one asked for.
  std::optional<std::string> remove;
  std::optional<std::pair<std::string, std::string>> rename;
  bool defaults_changed = false;
};

// The track reaches twice the default, and at least 2.
double slider_top(float default_value) { return std::max(2.0 * default_value, 2.0); }

// Names come out in the model's layer order; layers without a volume param are passed over. An
// empty result makes param_row leave its label out.
std::vector<std::string> driven_layers(const App& app, const std::string& param) {
  std::vector<std::string> names;
  for (const auto& layer : app.model().layers) {
    if (layer.volume_param && layer.volume_param->param == param) names.push_back(layer.name);
  }
  return names;
}

// The name row: the rename text is kept from the first keystroke until Enter ends
// the edit; leaving the field another way keeps it for the next time.
void name_row(App& app, uikit::WidgetId scope, const std::string& name, ParamRequests& requests) {
  auto& memory = uikit::current().memory();
  // The param's name is part of the id, so kept text belongs to one name and a renamed param
  // starts with a fresh field.
  const uikit::WidgetId id = uikit::WidgetId::of("param_rename").with(scope).with(name);
  const std::string* stored = memory.get<std::string>(id);
  // The field edits this local copy, which reaches the next frame only through the set below. With
  // nothing stored it starts from the current name.
  std::string text = stored != nullptr ? *stored : name;
  const auto [field, remove] = param_row({.id = id, .text = &text, .tab_leaves = true}, driven_layers(app, name));
  if (remove) requests.remove = name;
  if (field.changed) memory.set(id, text);
  if (!field.lost_focus || !widgets::enter_pressed()) return;
  memory.remove<std::string>(id);
  // Trimming comes before the comparison, so " vol " entered for "vol" asks for no rename.
  const std::string typed(tamsel::trim(text));
  if (typed != name) requests.rename = std::pair{name, typed};
}

void live_slider(App& app, uikit::WidgetId scope, const std::string& name, float default_value) {
  float value = app.current_param_value(name);
  // A live value beyond the track (left by a snapshot fade) stays as it is, and a
  // typed one is taken even there.
  brevik::controls::SliderOptions options{.max = slider_top(default_value), .value_field = true,
                                          .keep_typed_outside = true};
  // The slider takes what the value field and the spacing leave, but at least 40 pixels: with 300
  // available, a field of 60 and a spacing of 4 it gets 236, and with 80 available the 16 left are
  // raised to 40.
  options.width =
      std::max(ImGui::GetContentRegionAvail().x - options.field_width - ImGui::GetStyle().ItemInnerSpacing.x, 40.0f);
  if (brevik::controls::slider(scope.with("live"), value, options).changed) set_live_param(app, name, value);
}

void default_row(App& app, uikit::WidgetId scope, const std::string& name, float default_value,
                 ParamRequests& requests) {
  // The block's name comes from the copied map, so the entry is looked up again in the model; the
  // drag field below writes its new default through this iterator.
  const auto stored = app.model().params.find(name);
  const bool stays = stored != app.model().params.end();
  Flow row;
  // The last argument is the width of the item that follows the label: the drag field, or the
  // reset button when the model has no such entry.
  widgets::label(row, "default", {}, stays ? default_field_width : Flow::framed("\u21ba"));
  if (stays) {
    row.next(default_field_width);
    // With |= the drag field is drawn whatever the flag already holds; a short-circuiting || would
    // skip the fields of later blocks once one default had changed.
    requests.defaults_changed |= brevik::controls::drag_value(scope.with("default"), stored->second,
                                                              {.speed = 0.01, .width = default_field_width})
                                     .changed;
    widgets::last_item_hover("Saved @param default \u2014 the value before the game sets anything");
  }
  const brevik::widgets::Response reset = widgets::button(row, "reset", "\u21ba");
  brevik::widgets::hover_text(reset, "Reset the live value to the default");
  if (reset.clicked) reset_live_param(app, name, default_value);
}

void param_block(App& app, uikit::WidgetId scope, const std::string& name, float default_value,
                 ParamRequests& requests) {
  const uikit::WidgetId block = scope.with(name);
  // The reset and remove buttons carry the same labels in every block, and the pushed id tells
  // them apart. name_row gets the outer scope because it adds the name itself.
  ImGui::PushID(static_cast<int>(block.value));
  name_row(app, scope, name, requests);
  live_slider(app, block, name, default_value);
  default_row(app, block, name, default_value, requests);
  ImGui::PopID();
  ImGui::Separator();
}

// A removal, or a rename that succeeds, cancels the separate reserialize for changed defaults. A
// refused rename does not, so a default edited in the same frame is still published.
void apply(App& app, const ParamRequests& requests) {
  bool publish = requests.defaults_changed;
  if (requests.remove) {
    remove_param(app, *requests.remove);
    publish = false;
  }
  if (requests.rename && rename_param(app, requests.rename->first, requests.rename->second)) publish = false;
  if (publish) app.reserialize();
}

}  // namespace

void params_section(App& app) {
  widgets::wrapped_label("Live sliders for @params \u2014 probe volume fades and conditional jumps during playback.");
  ImGui::Separator();
  // The binding is edited in place in the model, and a true result means that the text must be
  // written again.
  if (tempo_binding(app)) app.reserialize();
  ImGui::Separator();
  // Document and song are part of the scope, so params with equal names in two songs do not share
  // rename text or widget state.
  const uikit::WidgetId scope = uikit::WidgetId::of("param").with(app.active_document_id).with(app.model().song_name);
  const edit_song::ParamValues params = app.model().params;
  ParamRequests requests;
  for (const auto& [name, default_value] : params) param_block(app, scope, name, default_value, requests);
  apply(app, requests);
  if (brevik::widgets::button("add-param", "+ Param").clicked) add_param(app);
  ImGui::Separator();
  snapshots_section(app);
}

}  // namespace tavrin::ui::params
