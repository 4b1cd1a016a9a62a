#pragma once
// The Mixer panel: the channel list of the live document. A button row, the master
// strip, one row per layer group of the settings and one row per layer of the current
// song with its name, mute, solo, volume, pan, level, effects and group. Controls only
// record requests while the panel is drawn; they are applied after it, so no list
// changes while it is being drawn.
//
// Layers are addressed by their index in the current song, which is also the song
// player's index of the layer. Groups live in the settings, which the frame writes
// once an edit has ended.

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "brevik/rect.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/panel_kind.hpp"
#include "tavrin/settings/settings.hpp"

namespace tavrin::ui::sheet::mixer {

using Layers = std::span<const ostrel::track::multisong::Layer>;

inline constexpr float mixer_max_volume = 1.5f;

// The indices of the layers whose name is among the group's members, ascending.
std::vector<std::size_t> group_members(const settings::LayerGroup& group, Layers layers);

// The group's volume as shown: the loudest member, full volume (1) without members,
// as a new group starts; a member whose volume is no number is left out.
float group_volume(const std::vector<std::size_t>& members, Layers layers);

// The groups a document's mixer shows, by their index in the settings, in settings
// order: those with a member among its layers, and those with no members yet (a new
// group waits for its first). A group of another document's layers stays hidden.
std::vector<std::size_t> shown_groups(const std::vector<settings::LayerGroup>& groups, Layers layers);

// Each member's share of the loudest member, by layer name, remembered while the
// group is silent so that raising it again restores the balance.
using GroupBalance = std::map<std::string, float>;

// Sets the group's loudest member to `target` and the others in proportion, within
// 0..1.5. While some member sounds its shares are taken afresh into `balance`; once
// every member is at 0 they come back from it (a member it lacks takes the target).
void set_group_volume(std::span<ostrel::track::multisong::Layer> layers, const std::vector<std::size_t>& members,
                      float target, GroupBalance& balance);

// "Group n" with the smallest n from 1 that no group is named.
std::string new_group_name(const std::vector<settings::LayerGroup>& groups);

// Draws the panel in the area and applies the frame's requests.
void mixer_content(App& app, const brevik::Rect& area);

// The dock's body of the Mixer panel.
void body(App& app, const panels::PanelKind& kind, const brevik::Rect& area);

}  // namespace tavrin::ui::sheet::mixer
