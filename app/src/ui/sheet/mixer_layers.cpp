// The mixer's layer rows: compose into or show a layer, mute, solo, volume heard at
// once, pan, the level, the effect chain and the layer's group.

#include <imgui.h>

#include <algorithm>
#include <string>

#include "brevik/accessibility.hpp"
#include "brevik/controls/combo.hpp"
#include "brevik/controls/scroll.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/widgets.hpp"
#include "mixer_requests.hpp"
#include "tavrin/ui/inspector/effect_chain.hpp"
#include "tavrin/ui/sheet/mixer.hpp"
#include "tavrin/ui/toolbar/level_meter.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::sheet::mixer {

namespace {

namespace widgets = brevik::widgets;
namespace controls = brevik::controls;
namespace accessibility = brevik::accessibility;
using ostrel::track::multisong::Layer;

// What a row shows and edits of its layer, copied so the list never changes while
// drawn; the layer's notes and effects stay where they are.
struct RowMix {
  std::string name;
  bool mute = false;
  bool solo = false;
  float volume = 1.0f;
  float pan = 0.0f;
  // Only the count, for the button's title; write_to does not carry it back.
  std::size_t effects = 0;

  static RowMix of(const Layer& layer) {
    return {layer.name, layer.mute, layer.solo, layer.volume, layer.pan, layer.effects.size()};
  }
  // The name and effects are left out, so what the effect popup does to the layer while the row is
  // drawn is not overwritten by the copy.
  void write_to(Layer& layer) const {
    layer.mute = mute;
    layer.solo = solo;
    layer.volume = volume;
    layer.pan = pan;
  }
};

void name_button(const App& app, std::size_t index, const RowMix& layer, Requests& requests) {
  const widgets::Response name =
      widgets::button("layer-name", layer.name, {.frame = false, .selected = app.track_active(index), .width = 96.0f});
  widgets::hover_text(name, "Click to compose into this layer \u2014 shift-click adds it to the visible set");
  if (!name.clicked) return;
  // Shift, Ctrl and Command all toggle the layer's visibility; a click without them makes it the
  // one composed into.
  const uikit::Modifiers& held = uikit::current().input().held();
  if (held.shift || held.ctrl || held.command) {
    requests.toggle_visible = index;
  } else {
    requests.compose = index;
  }
}

// Clicks change the row's copy, which layer_row writes to the model at its end; the publish and
// restart asked for here are carried out after that.
void mute_solo(std::size_t index, RowMix& layer, Requests& requests) {
  const widgets::Response mute = widgets::button("layer-mute", "M", {.selected = layer.mute});
  accessibility::announce_toggle(mute, layer.mute, layer.name + " mute");
  if (mute.clicked) {
    layer.mute = !layer.mute;
    requests.publish = requests.restart = true;
  }
  ImGui::SameLine();
  const widgets::Response solo = widgets::button("layer-solo", "S", {.selected = layer.solo});
  accessibility::announce_toggle(solo, layer.solo, layer.name + " solo");
  if (solo.clicked) {
    layer.solo = !layer.solo;
    requests.publish = requests.restart = true;
    // A plain solo click silences the other solos: with layer 0 soloed, clicking S on layer 2
    // leaves only 2. With Shift held, both stay. Switching a solo off never touches the other
    // layers.
    if (layer.solo && !uikit::current().input().held().shift) requests.exclusive_solo = index;
  }
}

// Volume is heard at once through the live mix; pan reaches the running song only
// through a restart, made once when the drag ends rather than on every frame of it.
void volume_pan(const App& app, std::size_t index, RowMix& layer, Requests& requests) {
  // The document is part of the id, so the sliders of the same row in two documents are told
  // apart.
  const uikit::WidgetId row = uikit::WidgetId::of("mixer-layer").with(app.active_document_id).with(index);
  const controls::Edit volume =
      controls::slider(row.with("volume"), layer.volume,
                       {.max = mixer_max_volume, .format = {.decimals = 2}, .width = 72.0f, .label = "v"});
  accessibility::announce_slider(widgets::last_item(), layer.volume, layer.name + " volume");
  // Every change during a drag is both sent to the player and published; no restart is needed for
  // it.
  if (volume.changed) {
    requests.publish = true;
    requests.live_volume = {index, layer.volume};
  }
  ImGui::SameLine();
  const controls::Edit pan = controls::slider(row.with("pan"), layer.pan,
                                              {.min = -1.0, .max = 1.0, .format = {.decimals = 2}, .width = 72.0f, .label = "p"});
  accessibility::announce_slider(widgets::last_item(), layer.pan, layer.name + " pan");
  requests.publish |= pan.changed;
  requests.restart |= pan.ended;
}

void effects_button(App& app, std::size_t index, const RowMix& layer) {
  const std::string title = layer.effects == 0 ? "fx" : "fx " + std::to_string(layer.effects);
  const widgets::Response button = widgets::button("layer-fx", title);
  widgets::hover_text(button, "Effects on this layer, in order");
  accessibility::announce_button(button, layer.name + " fx");
  if (button.clicked) ImGui::OpenPopup("layer-fx-menu");
  // The size limits apply to the next window begun, so they must stand directly before BeginPopup.
  // EndPopup belongs inside the branch, as it may only follow a BeginPopup that returned true.
  ImGui::SetNextWindowSizeConstraints({260.0f, 0.0f}, {10000.0f, 10000.0f});
  if (ImGui::BeginPopup("layer-fx-menu")) {
    // The chain works on the app and the layer's index, not on the row's copy.
    inspector::layer::effect_chain(app, index);
    ImGui::EndPopup();
  }
}

// The first group, in settings order, that lists the layer.
std::optional<std::size_t> layer_group(const std::vector<settings::LayerGroup>& groups, const std::string& name) {
  for (std::size_t index = 0; index < groups.size(); ++index) {
    if (std::ranges::find(groups[index].layers, name) != groups[index].layers.end()) return index;
  }
  return std::nullopt;
}

// The list offers the groups the mixer shows; an entry after the dash stands for the
// group at that place among them.
void group_choice(const App& app, std::size_t index, const std::string& name, const std::vector<std::size_t>& offered,
                  Requests& requests) {
  const auto& groups = app.settings.groups;
  const std::optional<std::size_t> current = layer_group(groups, name);
  std::vector<std::string> entries{"\u2014"};
  // Stays at 0, the dash, when no group lists the layer.
  std::size_t shown = 0;
  for (std::size_t group : offered) {
    entries.push_back(groups[group].name);
    if (current == group) shown = entries.size() - 1;
  }
  const std::optional<std::size_t> picked = controls::combo(uikit::WidgetId::of("layer-group").with(index),
                                                            entries[shown], entries, {.width = 70.0f, .selected = shown});
  if (!picked || *picked == shown) return;
  // Entry 0 is the dash, so entry k stands for offered[k - 1]. With groups 0 and 2 offered,
  // picking entry 2 asks for group 2, and picking the dash asks for no group.
  requests.membership = Membership{name, *picked == 0 ? std::nullopt : std::optional<std::size_t>(offered[*picked - 1])};
}

// Copies the layer's mix, lets the controls edit the copy and writes it back on every draw,
// changed or not. The index must be valid on entry.
void layer_row(App& app, std::size_t index, const std::vector<ostrel::track::mixer::Levels>& levels,
               Requests& requests) {
  RowMix layer = RowMix::of(app.model().layers[index]);
  ImGui::PushID(static_cast<int>(index));
  name_button(app, index, layer, requests);
  ImGui::SameLine();
  mute_solo(index, layer, requests);
  ImGui::SameLine();
  volume_pan(app, index, layer, requests);
  ImGui::SameLine();
  // There may be fewer levels than layers; a layer without one is drawn with default levels.
  const auto level = index < levels.size() ? levels[index] : ostrel::track::mixer::Levels{};
  toolbar::level_meter(level.peak, level.rms, 40.0f, 5.0f);
  ImGui::SameLine();
  effects_button(app, index, layer);
  const std::vector<std::size_t> offered = shown_groups(app.settings.groups, app.model().layers);
  if (!offered.empty()) {
    ImGui::SameLine();
    group_choice(app, index, layer.name, offered, requests);
  }
  ImGui::PopID();
  // The layers are fetched again and the index checked again, because the effect popup had access
  // to the app since the copy was made.
  auto& stored = app.model().layers;
  if (index < stored.size()) layer.write_to(stored[index]);
}

}  // namespace

void layer_rows(App& app, Requests& requests) {
  // The levels are read once before the loop, so all rows show the same reading.
  const std::vector<ostrel::track::mixer::Levels> levels = app.shown_layer_levels();
  controls::scroll_area(uikit::WidgetId::of("mixer-layers").with(app.active_document_id), [&] {
    // The style is pushed and popped inside the callback, so the tighter row spacing stays within
    // the scroll area and the style stack is balanced when it returns.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 2.0f});
    for (std::size_t index = 0; index < app.model().layers.size(); ++index) layer_row(app, index, levels, requests);
    ImGui::PopStyleVar();
  });
}

}  // namespace tavrin::ui::sheet::mixer
