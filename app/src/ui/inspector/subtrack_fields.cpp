#include "tavrin/ui/inspector/subtrack_fields.hpp"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"

namespace tavrin::ui::inspector {

namespace {

namespace controls = brevik::controls;

// The layer's tuning and scale lists, side by side on the pitch row.
constexpr float layer_list_width = 90.0f;

// The entries of an optional-name list and the one standing for the field.
std::pair<std::vector<std::string>, std::size_t> entries_of(std::string_view none,
                                                            const std::optional<std::string>& field,
                                                            std::span<const std::string> names) {
  std::vector<std::string> entries{std::string(none)};
  entries.insert(entries.end(), names.begin(), names.end());
  std::size_t current = 0;
  if (field) {
    const auto found = std::find(entries.begin() + 1, entries.end(), *field);
    current = found != entries.end() ? static_cast<std::size_t>(found - entries.begin()) : entries.size();
  }
  return {std::move(entries), current};
}

// The picked entry, when it is not the one already chosen: none for the first.
std::optional<std::optional<std::string>> pick(uikit::WidgetId id, std::string_view none,
                                               const std::optional<std::string>& field,
                                               std::span<const std::string> names, float width) {
  const auto [entries, current] = entries_of(none, field, names);
  // A set width still shows the empty choice whole ("(each note's own)").
  if (width > 0.0f) {
    width = std::max(width, ImGui::CalcTextSize(std::string(none).c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f +
                                ImGui::GetFrameHeight());
  }
  controls::ComboOptions options{.width = width};
  if (current < entries.size()) options.selected = current;
  const std::optional<std::size_t> picked = controls::combo(id, field.value_or(std::string(none)), entries, options);
  if (!picked || *picked == current) return std::nullopt;
  if (*picked == 0) return std::optional<std::string>{};
  return std::optional<std::string>{entries[*picked]};
}

bool layer_combo(uikit::WidgetId id, std::string& layer, std::span<const std::string> candidates) {
  const auto current = std::ranges::find(candidates, layer);
  controls::ComboOptions options{.width = 100.0f};
  if (current != candidates.end()) options.selected = static_cast<std::size_t>(current - candidates.begin());
  const std::optional<std::size_t> picked = controls::combo(id, layer, candidates, options);
  if (!picked || candidates[*picked] == layer) return false;
  layer = candidates[*picked];
  return true;
}

}  // namespace

bool optional_name_combo(uikit::WidgetId id, std::string_view none, std::optional<std::string>& field,
                         std::span<const std::string> names, float width) {
  const auto picked = pick(id, none, field, names, width);
  if (!picked) return false;
  field = *picked;
  return true;
}

bool subtrack_fields(uikit::WidgetId scope, std::pair<std::size_t, std::size_t> ids,
                     ostrel::song::SubtrackInstance& placement, const PlacementNames& names) {
  const auto id = [&](std::string_view name) {
    return scope.with(name).with(std::uint64_t{ids.first}).with(std::uint64_t{ids.second});
  };
  ImGui::PushID(static_cast<int>(id("subtrack").value));
  bool changed = layer_combo(id("subtrack-layer"), placement.layer, names.layers);
  ImGui::SameLine();
  brevik::widgets::label("at");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(70.0f);
  changed |= controls::drag_value(id("subtrack-start"), placement.start, {.speed = 0.25, .range = {0.0, std::nullopt}})
                 .changed;
  ImGui::SameLine();
  brevik::widgets::label("\u00b1");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(60.0f);
  const controls::Edit transpose =
      controls::drag_value(id("subtrack-transpose"), placement.transpose, {.speed = 1.0, .range = {-48.0, 48.0}});
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Semitones added to every nested note");
  changed |= transpose.changed;

  brevik::widgets::label("sound");
  ImGui::SameLine();
  changed |= optional_name_combo(id("subtrack-sound"), "(each note's own)", placement.sound, names.sounds, 120.0f);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Forces one timbre on the whole placement \u2014 what a motif always does");
  ImGui::SameLine();
  brevik::widgets::label("tuning");
  ImGui::SameLine();
  changed |= optional_name_combo(id("subtrack-tuning"), "(host's)", placement.tuning, names.tunings, 90.0f);
  ImGui::SameLine();
  brevik::widgets::label("snap");
  ImGui::SameLine();
  changed |= optional_name_combo(id("subtrack-snap"), "(none)", placement.snap, names.scales, 90.0f);
  ImGui::PopID();
  return changed;
}

void tuning_list(uikit::WidgetId id, const std::optional<std::string>& tuning, TuningRequest& request,
                 std::span<const std::string> tunings) {
  if (auto picked = pick(id, "12-TET", tuning, tunings, layer_list_width)) request = std::move(*picked);
}

void scale_list(uikit::WidgetId id, std::optional<std::string>& scale, bool& changed,
                std::span<const std::string> scales) {
  changed |= optional_name_combo(id, "every slot", scale, scales, layer_list_width);
}

void volume_param_list(uikit::WidgetId id, std::optional<ostrel::song::VolumeBinding>& binding, bool& changed,
                       std::span<const std::string> params) {
  const std::optional<std::string> bound = binding ? std::optional<std::string>(binding->param) : std::nullopt;
  const auto picked = pick(id, "none", bound, params, -1.0f);
  if (!picked) return;
  binding = *picked ? std::optional<ostrel::song::VolumeBinding>({**picked, 1.0f}) : std::nullopt;
  changed = true;
}

}  // namespace tavrin::ui::inspector
