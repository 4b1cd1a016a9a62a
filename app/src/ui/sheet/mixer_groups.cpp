// The mixer's group rows: a name, mute and solo for all members, one volume for the
// loudest member with the others in proportion, the member count and removal.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "brevik/controls/slider.hpp"
#include "brevik/field.hpp"
#include "brevik/widgets.hpp"
#include "mixer_requests.hpp"
#include "tavrin/ui/sheet/mixer.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::sheet::mixer {

namespace {

namespace widgets = brevik::widgets;
using ostrel::track::multisong::Layer;

// The balance a group keeps is the program's memory, per document and group name (a
// group has no other identity), so removing or reordering groups leaves every other
// group its own balance and a rename takes it along.
uikit::WidgetId balance_id(const App& app, const std::string& group) {
  return uikit::WidgetId::of("mixer-group-balance").with(app.active_document_id).with(group);
}

// Moves the kept balance to the key of the new name. A group whose volume was never moved has
// none, and then there is nothing to do.
void rename_balance(const App& app, const std::string& from, const std::string& to) {
  auto& memory = uikit::current().memory();
  GroupBalance* kept = memory.get<GroupBalance>(balance_id(app, from));
  if (kept == nullptr || from == to) return;
  // The value is moved out before the removal, since kept points at the entry that is about to go.
  GroupBalance moved = std::move(*kept);
  memory.remove<GroupBalance>(balance_id(app, from));
  memory.set(balance_id(app, to), std::move(moved));
}

// The name as typed is kept between frames and handed on once, when the field lets
// go of the keys (Enter or a click elsewhere), so the settings are written once per
// rename rather than per keystroke.
void name_field(std::size_t index, const std::string& name, Requests& requests) {
  const uikit::WidgetId id = uikit::WidgetId::of("mixer-group-name").with(index);
  auto& memory = uikit::current().memory();
  // Text still being typed takes precedence over the name in the settings, which stays unchanged
  // until the rename is applied.
  std::string text = memory.get<std::string>(id) != nullptr ? *memory.get<std::string>(id) : name;
  const brevik::field::Response response = brevik::field::text_field({.id = id, .text = &text, .width = 96.0f});
  if (response.changed) memory.set(id, text);
  if (!response.lost_focus) return;
  memory.remove<std::string>(id);
  if (text != name) requests.rename_group = {index, text};
}

// A group without members counts as off; all_of alone would be true for an empty list and light
// both buttons. The members must be valid indexes into layers.
bool all_of_members(const std::vector<std::size_t>& members, Layers layers, bool Layer::*flag) {
  return !members.empty() && std::ranges::all_of(members, [&](std::size_t index) { return layers[index].*flag; });
}

// Mute and solo show as on when every member has the flag, and a click asks for the opposite of
// what is shown. With one of three members muted, M is off and a click mutes all three.
void group_row(App& app, std::size_t index, const settings::LayerGroup& group, Requests& requests) {
  const Layers layers = app.model().layers;
  const std::vector<std::size_t> members = group_members(group, layers);
  // The button names are the same in every row, so the pushed index is what keeps their ids apart.
  ImGui::PushID(static_cast<int>(index));
  name_field(index, group.name, requests);
  ImGui::SameLine();
  const bool muted = all_of_members(members, layers, &Layer::mute);
  if (widgets::button("group-mute", "M", {.selected = muted}).clicked) requests.group_mute = {index, !muted};
  ImGui::SameLine();
  const bool soloed = all_of_members(members, layers, &Layer::solo);
  if (widgets::button("group-solo", "S", {.selected = soloed}).clicked) requests.group_solo = {index, !soloed};
  ImGui::SameLine();
  // The group stores no volume of its own: it is worked out from the members on each draw, and the
  // slider edits this local copy.
  float volume = group_volume(members, layers);
  const brevik::controls::Edit edit =
      brevik::controls::slider(uikit::WidgetId::of("mixer-group-volume").with(app.active_document_id).with(index),
                               volume, {.max = mixer_max_volume, .format = {.decimals = 2}, .width = 72.0f, .label = "v"});
  widgets::hover_text(widgets::last_item(), "Loudest layer of the group \u2014 the others follow in proportion");
  if (edit.changed) requests.group_volume = {index, volume};
  ImGui::SameLine();
  widgets::label(std::to_string(members.size()) + " layers");
  ImGui::SameLine();
  if (widgets::button("group-delete", "\u00d7").clicked) requests.delete_group = index;
  ImGui::PopID();
}

void set_members_flag(App& app, std::size_t group, bool value, bool Layer::*flag) {
  auto& layers = app.model().layers;
  if (group < app.settings.groups.size()) {
    for (std::size_t member : group_members(app.settings.groups[group], layers)) layers[member].*flag = value;
  }
  app.reserialize();
}

}  // namespace

// Membership goes by layer name. The result follows the order of the layers, not that of the
// group's list; a listed name with no layer is skipped, and layers that share a listed name are
// all members.
std::vector<std::size_t> group_members(const settings::LayerGroup& group, Layers layers) {
  std::vector<std::size_t> members;
  for (std::size_t index = 0; index < layers.size(); ++index) {
    if (std::ranges::find(group.layers, layers[index].name) != group.layers.end()) members.push_back(index);
  }
  return members;
}

float group_volume(const std::vector<std::size_t>& members, Layers layers) {
  if (members.empty()) return 1.0f;
  float loudest = 0.0f;
  for (std::size_t member : members) loudest = std::max(loudest, layers[member].volume);  // NaN never wins
  return loudest;
}

// Each member keeps its share of the loudest one. Volumes 0.8 and 0.4 give shares 1 and 0.5, so a
// target of 0.6 sets 0.6 and 0.3. At a target of 0 all volumes become 0 and the shares can't be
// worked out from them any more, so the balance from before is left alone: raising the target to 1
// then gives 1 and 0.5.
void set_group_volume(std::span<Layer> layers, const std::vector<std::size_t>& members, float target,
                      GroupBalance& balance) {
  const float loudest = group_volume(members, layers);
  if (loudest > 0.0f) {
    balance.clear();
    for (std::size_t member : members) {
      // A volume that is not finite gets no share, so below its factor is 1 and it takes the
      // target itself.
      if (std::isfinite(layers[member].volume)) balance[layers[member].name] = layers[member].volume / loudest;
    }
  }
  for (std::size_t member : members) {
    const auto share = balance.find(layers[member].name);
    const float factor = share == balance.end() ? 1.0f : share->second;
    layers[member].volume = std::clamp(factor * target, 0.0f, mixer_max_volume);
  }
}

// A group is left out when it lists layers but none of them is in this song; one that lists
// nothing stays, so that layers can be put into it. The results are indexes into the full list: if
// only group 1 of three is left out, they are 0 and 2.
std::vector<std::size_t> shown_groups(const std::vector<settings::LayerGroup>& groups, Layers layers) {
  std::vector<std::size_t> shown;
  for (std::size_t index = 0; index < groups.size(); ++index) {
    if (groups[index].layers.empty() || !group_members(groups[index], layers).empty()) shown.push_back(index);
  }
  return shown;
}

void group_rows(App& app, Requests& requests) {
  // The rows are drawn from a copy of the groups, whose indexes are the same as in the settings,
  // so a recorded request finds its group there.
  const std::vector<settings::LayerGroup> groups = app.settings.groups;
  for (std::size_t index : shown_groups(groups, app.model().layers)) group_row(app, index, groups[index], requests);
}

// A rename comes before the volume change, which looks the balance up by the name the group has by
// then. Indexes are checked against the current list, which a removal in this same call may have
// shortened.
void apply_group_requests(App& app, Requests& requests) {
  auto& groups = app.settings.groups;
  if (requests.rename_group && requests.rename_group->first < groups.size()) {
    std::string& name = groups[requests.rename_group->first].name;
    // name refers to the stored string, so the balance has to move while it still holds the old
    // name.
    rename_balance(app, name, requests.rename_group->second);
    name = requests.rename_group->second;
  }
  if (requests.delete_group && *requests.delete_group < groups.size()) {
    const auto removed = groups.begin() + static_cast<std::ptrdiff_t>(*requests.delete_group);
    // The balance is forgotten before the erase, while removed still refers to this group and its
    // name.
    uikit::current().memory().remove<GroupBalance>(balance_id(app, removed->name));
    groups.erase(removed);
  }
  if (requests.group_volume) {
    const auto [group, target] = *requests.group_volume;
    auto& layers = app.model().layers;
    if (group < groups.size()) {
      const std::vector<std::size_t> members = group_members(groups[group], layers);
      set_group_volume(layers, members, target,
                       uikit::current().memory().get_or_insert(balance_id(app, groups[group].name), GroupBalance{}));
      // Each member's new volume goes straight to the player, so a volume change asks for no
      // restart, unlike mute and solo.
      for (std::size_t member : members) app.player.set_layer_volume(member, layers[member].volume);
    }
    app.reserialize();
  }
  if (requests.group_mute) {
    set_members_flag(app, requests.group_mute->first, requests.group_mute->second, &Layer::mute);
    // This only records the wish; apply_layer_requests restarts playback later in the same pass.
    requests.restart = true;
  }
  if (requests.group_solo) {
    set_members_flag(app, requests.group_solo->first, requests.group_solo->second, &Layer::solo);
    requests.restart = true;
  }
}

}  // namespace tavrin::ui::sheet::mixer
