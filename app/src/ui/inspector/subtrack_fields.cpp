/*
 * Draws the rows for a nested subtrack placement and the lists for a layer's tuning, scale and
 * volume parameter. Optional names go through one shared path: a list is built with an "empty"
 * entry in front, the combo shows it, and the picked index is turned back into a name or nullopt.
 * Edits are mostly written straight into the given fields and reported through a bool. The tuning
 * list instead hands its pick to the caller as a request, and the volume parameter goes through
 * bind_volume.
 */
#include "tavrin/ui/inspector/subtrack_fields.hpp"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/edit/volume_binding.hpp"
#include "tavrin/ui/inspector/rows.hpp"

namespace tavrin::ui::inspector {

namespace {

namespace controls = brevik::controls;
using ui::widgets::Flow;

// The tuning and scale lists of a layer's pitch row and of a placement's second row.
constexpr float layer_list_width = 90.0f;
constexpr float layer_combo_width = 100.0f;
constexpr float start_field_width = 70.0f;
constexpr float transpose_field_width = 60.0f;
constexpr float sound_list_width = 120.0f;

// The empty choice of each list.
constexpr std::string_view own_sounds = "(each note's own)";
constexpr std::string_view host_tuning = "(host's)";
constexpr std::string_view no_snap = "(none)";
constexpr std::string_view default_tuning = "12-TET";
constexpr std::string_view every_slot = "every slot";
constexpr std::string_view no_param = "none";

// The entries of an optional-name list and the one standing for the field.
std::pair<std::vector<std::string>, std::size_t> entries_of(std::string_view none,
                                                            const std::optional<std::string>& field,
                                                            std::span<const std::string> names) {
  // Entry 0 is the empty choice, so names[i] sits at index i + 1.
  std::vector<std::string> entries{std::string(none)};
  entries.insert(entries.end(), names.begin(), names.end());
  std::size_t current = 0;
  if (field) {
    // The search skips entry 0, so a real name spelled like the empty choice is not mistaken for
    // it. With the names "a" and "b", the field "b" gives 2, an absent field gives 0, and an
    // unknown "x" gives 3, one past the end.
    const auto found = std::find(entries.begin() + 1, entries.end(), *field);
    current = found != entries.end() ? static_cast<std::size_t>(found - entries.begin()) : entries.size();
  }
  return {std::move(entries), current};
}

// The picked entry, when it is not the one already chosen: none for the first.
std::optional<std::optional<std::string>> pick(Flow& row, uikit::WidgetId id, std::string_view none,
                                               const std::optional<std::string>& field,
                                               std::span<const std::string> names, float width) {
  const auto [entries, current] = entries_of(none, field, names);
  // Widened here by the same function that callers use when announcing the width to their label,
  // so the two agree.
  width = optional_name_width(none, width);
  row.next(width);
  controls::ComboOptions options{.width = width};
  // An index past the end means the field names something not in the list, so no entry is marked.
  // The combo still shows the stored name.
  if (current < entries.size()) options.selected = current;
  const std::optional<std::size_t> picked = controls::combo(id, field.value_or(std::string(none)), entries, options);
  // The outer optional says whether anything was picked, and the inner one holds the choice. For
  // an unknown name `current` equals the list's size, which no pick can match, so any pick counts
  // as a change.
  if (!picked || *picked == current) return std::nullopt;
  if (*picked == 0) return std::optional<std::string>{};
  return std::optional<std::string>{entries[*picked]};
}

// Unlike the optional lists this one has no empty entry, since a placement's layer is a plain
// string. A layer missing from the candidates keeps its name on show until another is picked.
bool layer_combo(Flow& row, uikit::WidgetId id, std::string& layer, std::span<const std::string> candidates) {
  const auto current = std::ranges::find(candidates, layer);
  controls::ComboOptions options{.width = layer_combo_width};
  row.next(layer_combo_width);
  if (current != candidates.end()) options.selected = static_cast<std::size_t>(current - candidates.begin());
  const std::optional<std::size_t> picked = controls::combo(id, layer, candidates, options);
  if (!picked || candidates[*picked] == layer) return false;
  layer = candidates[*picked];
  return true;
}

}  // namespace

// Labels that come before one of these combos need this result too, not the raw width, or they
// would announce less room than the combo takes.
float optional_name_width(std::string_view none, float width) {
  // A set width still shows the empty choice whole ("(each note's own)").
  if (!(width > 0.0f)) return Flow::sized(width);
  // For example, a width of 90 with a framed text of 130 and a frame height of 20 gives 150, while
  // a width of 200 stays 200.
  return std::max(width, Flow::framed(none) + ImGui::GetFrameHeight());
}

// Writes the field only for a real change, so picking the entry already chosen returns false and
// does not mark the document as edited.
bool optional_name_combo(Flow& row, uikit::WidgetId id, std::string_view none, std::optional<std::string>& field,
                         std::span<const std::string> names, float width) {
  const auto picked = pick(row, id, none, field, names, width);
  if (!picked) return false;
  field = *picked;
  return true;
}

// Draws two rows, with the layer, start and transposition in the first and the sound, tuning and
// snap in the second. Each edit is added with |=, so a change in one control never keeps the next
// from being drawn.
bool subtrack_fields(uikit::WidgetId scope, std::pair<std::size_t, std::size_t> ids,
                     ostrel::song::SubtrackInstance& placement, const PlacementNames& names) {
  // Both numbers go into each id, so the same control in two placements keeps separate state under
  // one scope.
  const auto id = [&](std::string_view name) {
    return scope.with(name).with(std::uint64_t{ids.first}).with(std::uint64_t{ids.second});
  };
  ImGui::PushID(static_cast<int>(id("subtrack").value));
  Flow first;
  bool changed = layer_combo(first, id("subtrack-layer"), placement.layer, names.layers);
  ui::widgets::label(first, "at", {}, start_field_width);
  first.next(start_field_width);
  ImGui::SetNextItemWidth(start_field_width);
  // The start can't be dragged below 0 and has no upper limit.
  changed |= controls::drag_value(id("subtrack-start"), placement.start, {.speed = 0.25, .range = {0.0, std::nullopt}})
                 .changed;
  ui::widgets::label(first, "\u00b1", {}, transpose_field_width);
  first.next(transpose_field_width);
  ImGui::SetNextItemWidth(transpose_field_width);
  const controls::Edit transpose =
      controls::drag_value(id("subtrack-transpose"), placement.transpose, {.speed = 1.0, .range = {-48.0, 48.0}});
  // IsItemHovered speaks of the last item drawn, so this test must stay directly after the
  // transpose field.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Semitones added to every nested note");
  changed |= transpose.changed;

  Flow second;
  ui::widgets::label(second, "sound", {}, optional_name_width(own_sounds, sound_list_width));
  changed |= optional_name_combo(second, id("subtrack-sound"), own_sounds, placement.sound, names.sounds,
                                 sound_list_width);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Forces one timbre on the whole placement \u2014 what a motif always does");
  ui::widgets::label(second, "tuning", {}, optional_name_width(host_tuning, layer_list_width));
  changed |= optional_name_combo(second, id("subtrack-tuning"), host_tuning, placement.tuning, names.tunings,
                                 layer_list_width);
  ui::widgets::label(second, "snap", {}, optional_name_width(no_snap, layer_list_width));
  changed |= optional_name_combo(second, id("subtrack-snap"), no_snap, placement.snap, names.scales, layer_list_width);
  ImGui::PopID();
  return changed;
}

// Leaves the tuning itself alone: a pick goes into `request`, and without one `request` keeps what
// it held. Picking "12-TET" requests an empty name, which differs from making no request.
void tuning_list(Flow& row, uikit::WidgetId id, const std::optional<std::string>& tuning, TuningRequest& request,
                 std::span<const std::string> tunings) {
  ui::widgets::label(row, "Tuning", {}, optional_name_width(default_tuning, layer_list_width));
  if (auto picked = pick(row, id, default_tuning, tuning, tunings, layer_list_width)) request = std::move(*picked);
}

void scale_list(Flow& row, uikit::WidgetId id, std::optional<std::string>& scale, bool& changed,
                std::span<const std::string> scales) {
  // The text is attached to the label's response, not to the combo. It is given here because the
  // shared help table has no entry for "Scale".
  brevik::widgets::hover_text(help_label(row, "Scale", optional_name_width(every_slot, layer_list_width)),
                              "Metadata only \u2014 which pitches this layer is meant to use; never changes what a "
                              "pitch sounds like");
  changed |= optional_name_combo(row, id, every_slot, scale, scales, layer_list_width);
}

void volume_param_list(Flow& row, uikit::WidgetId id, ostrel::track::multisong::Layer& layer, bool& changed,
                       std::span<const std::string> params) {
  const auto& binding = layer.volume_param;
  // A copy of the bound name in the form pick expects, so the list does not depend on the binding
  // that bind_volume may replace.
  const std::optional<std::string> bound = binding ? std::optional<std::string>(binding->param) : std::nullopt;
  help_label(row, "Vol param", Flow::sized(-1.0f));
  const auto picked = pick(row, id, no_param, bound, params, -1.0f);
  // This has to come before anything else is drawn, because last_item must still be the combo. It
  // also runs ahead of the early return, so the hover text shows in frames without a pick.
  brevik::widgets::hover_text(brevik::widgets::last_item(),
                              "Bind this layer's volume to a playtime parameter \u2014 the game (or the Params tab) "
                              "fades it live; the static volume then only sets the starting value");
  if (!picked) return;
  // Receives nullopt when "none" was picked. Picking the parameter already bound never gets this
  // far, because pick reports it as no change.
  editing::bind_volume(layer, *picked);
  changed = true;
}

}  // namespace tavrin::ui::inspector
