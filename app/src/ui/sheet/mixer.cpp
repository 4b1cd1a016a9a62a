/*
 * Draws the mixer panel and carries out what its controls ask for. mixer_content makes a fresh
 * Requests for each call, and the controls mostly record into it, so lists are not changed while
 * they are being drawn. Group requests are applied between the group rows and the layer rows,
 * layer requests at the end. A restart asked for by a group therefore waits for
 * apply_layer_requests, which first reserializes the model and then restarts playback.
 */
#include "tavrin/ui/sheet/mixer.hpp"

#include <imgui.h>

#include <algorithm>
#include <numeric>

#include "brevik/widgets.hpp"
#include "mixer_requests.hpp"
#include "tavrin/app/unique_name.hpp"
#include "tavrin/ui/toolbar/level_meter.hpp"
#include "tavrin/ui/toolbar/master_volume.hpp"

namespace tavrin::ui::sheet::mixer {

namespace {

namespace widgets = brevik::widgets;

void button_row(Requests& requests) {
  requests.show_all |= widgets::button("mixer-all", "All").clicked;
  ImGui::SameLine();
  requests.add_layer |= widgets::button("mixer-add-layer", "+ Layer").clicked;
  ImGui::SameLine();
  const widgets::Response group = widgets::button("mixer-add-group", "+ Group");
  widgets::hover_text(group, "A named set of layers with one volume, mute and solo");
  requests.add_group |= group.clicked;
  ImGui::SameLine();
  const widgets::Response clear = widgets::button("mixer-clear", "Clear M/S");
  widgets::hover_text(clear, "Reset mute and solo on all layers");
  if (clear.clicked) {
    requests.clear_mute_solo = true;
    requests.publish = true;
    requests.restart = true;
  }
}

void master_strip(App& app) {
  widgets::button("mixer-master", "Master", {.frame = false, .width = 96.0f, .min_height = 16.0f});
  ImGui::SameLine();
  toolbar::master_volume_slider(app, 72.0f);
  ImGui::SameLine();
  const auto levels = app.player.master_levels();
  toolbar::level_meter(levels.peak, levels.rms, 40.0f, 5.0f);
}

// An empty set stands for all layers shown, so it is filled with every index before one is taken
// out. With three layers and an empty set, toggling layer 1 leaves {0, 2}.
void toggle_visibility(App& app, std::size_t layer) {
  if (layer >= app.model().layers.size()) return;
  std::set<std::size_t>& visible = app.selected_tracks;
  if (visible.empty()) {
    for (std::size_t index = 0; index < app.model().layers.size(); ++index) visible.insert(index);
  }
  // erase returns how many entries it removed, so a layer that was not in the set is added
  // instead.
  if (!visible.erase(layer)) visible.insert(layer);
  app.focused_track = layer;
}

// A restart carries mute, solo and pan into the running song. A paused song stays
// paused: the change marked the song changed, so resuming starts it again from the
// paused beat with the new mix.
void restart_playback(App& app) {
  if (!app.play_started || app.player.is_paused()) return;
  app.set_play_position(app.current_play_beat().value_or(app.play_position));
}

// The order matters: mute and solo are settled in the model first, reserialize then publishes
// them, and the restart comes after both so that it plays the new mix.
void apply_layer_requests(App& app, const Requests& requests) {
  auto& layers = app.model().layers;
  if (requests.compose && *requests.compose < layers.size()) {
    app.focus_track(*requests.compose);
    app.selection = Selection{Selection::Track{*requests.compose}};
  }
  if (requests.toggle_visible) toggle_visibility(app, *requests.toggle_visible);
  // layer_row has already written the clicked row back; this pass turns the others off. Choosing
  // layer 2 of four gives false, false, true, false.
  if (requests.exclusive_solo) {
    for (std::size_t index = 0; index < layers.size(); ++index) layers[index].solo = index == *requests.exclusive_solo;
  }
  if (requests.clear_mute_solo) {
    for (auto& layer : layers) layer.mute = layer.solo = false;
  }
  if (requests.show_all) app.selected_tracks.clear();
  if (requests.live_volume) app.player.set_layer_volume(requests.live_volume->first, requests.live_volume->second);
  if (requests.publish) app.reserialize();
  if (requests.restart) restart_playback(app);
  if (requests.add_layer) {
    app.add_track();
    if (!app.model().layers.empty()) app.focus_track(app.model().layers.size() - 1);
  }
  auto& groups = app.settings.groups;
  if (requests.add_group) groups.push_back({new_group_name(groups), {}});
  if (requests.membership) {
    const Membership& change = *requests.membership;
    // Taking the name out of every group first keeps a layer in one group at most; a change
    // without a group ends there.
    for (auto& group : groups) std::erase(group.layers, change.layer);
    if (change.group && *change.group < groups.size()) groups[*change.group].layers.push_back(change.layer);
  }
}

}  // namespace

// Balances are remembered by group name, so a name already in use would make two groups share one.
std::string new_group_name(const std::vector<settings::LayerGroup>& groups) {
  return unique_name("Group", [&](const std::string& name) {
    return std::ranges::any_of(groups, [&](const auto& group) { return group.name == name; });
  });
}

void mixer_content(App& app, const brevik::Rect& area) {
  ImGui::SetCursorScreenPos({area.min.x + 6.0f, area.min.y + 6.0f});
  ImGui::BeginGroup();
  Requests requests;
  button_row(requests);
  master_strip(app);
  group_rows(app, requests);
  // Applied before the layer rows are drawn, because each row copies its layer and writes the copy
  // back; a later change to volume, mute or solo would meet rows drawn from old values.
  apply_group_requests(app, requests);
  ImGui::Separator();
  layer_rows(app, requests);
  apply_layer_requests(app, requests);
  ImGui::EndGroup();
}

void body(App& app, const panels::PanelKind&, const brevik::Rect& area) { mixer_content(app, area); }

}  // namespace tavrin::ui::sheet::mixer
