/*
 * Lets the user choose between a fixed bpm and a param that drives the tempo, with a multiplier
 * for the latter. Entry 0 of the combo stands for the bpm and the param names follow, so every
 * conversion between entry and name shifts by one. Edits go straight into the model's optional
 * binding, and the returned flag tells the caller that it has to reserialize.
 */
#include <imgui.h>

#include <algorithm>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/params/params.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"

namespace tavrin::ui::params {

namespace {

using ostrel::track::multisong::TempoParam;
using widgets::Flow;

constexpr float param_combo_width = 140.0f;
constexpr float multiplier_width = 80.0f;

std::vector<std::string> param_names(const edit_song::ParamValues& params) {
  std::vector<std::string> names;
  for (const auto& [name, value] : params) names.push_back(name);
  return names;
}

}  // namespace

std::vector<std::string> tempo_entries(std::span<const std::string> params) {
  std::vector<std::string> entries{"(bpm)"};
  entries.insert(entries.end(), params.begin(), params.end());
  return entries;
}

// Nothing bound gives 0, while a binding to a name that is not in the list gives no entry. With
// "danger" and "speed", a binding to "speed" is found at 1 and gives 2.
std::optional<std::size_t> tempo_entry_of(const std::optional<TempoParam>& binding,
                                          std::span<const std::string> params) {
  if (!binding) return 0;
  const auto found = std::ranges::find(params, binding->param);
  if (found == params.end()) return std::nullopt;
  return static_cast<std::size_t>(found - params.begin()) + 1;
}

// Returns true only when the binding really changed, so picking the current entry again causes no
// rewrite.
bool pick_tempo_entry(std::optional<TempoParam>& binding, std::size_t entry, std::span<const std::string> params) {
  if (entry == 0) {
    const bool was_bound = binding.has_value();
    binding.reset();
    return was_bound;
  }
  // Entry params.size() is the last valid one, because entry 0 is taken by the bpm.
  if (entry > params.size()) return false;
  const std::string& name = params[entry - 1];
  if (binding && binding->param == name) return false;
  // The multiplier survives a change of param: going from "danger" at 2.0 to "speed" keeps 2.0. A
  // binding made from the bpm starts at 1.0.
  binding = TempoParam{name, binding ? binding->scale : 1.0f};
  return true;
}

bool tempo_binding(App& app) {
  std::optional<TempoParam>& binding = app.model().tempo_param;
  const std::vector<std::string> names = param_names(app.model().params);
  const uikit::WidgetId scope = uikit::WidgetId::of("tempo-param").with(app.active_document_id).with(app.model().song_name);
  Flow row;
  widgets::label(row, "Tempo follows",
                 "@tempo param \u2014 the game drives the speed instead of a fixed bpm, so a chase can accelerate "
                 "with the danger",
                 param_combo_width);
  const std::vector<std::string> entries = tempo_entries(names);
  bool changed = false;
  row.next(param_combo_width);
  // The text shown comes from the binding itself, so a param missing from the list is still named
  // although no entry is selected.
  if (const auto picked =
          brevik::controls::combo(scope, binding ? binding->param : "(bpm)", entries,
                                  {.width = param_combo_width, .selected = tempo_entry_of(binding, names)})) {
    changed = pick_tempo_entry(binding, *picked, names);
  }
  // This sees the binding after the pick, so the multiplier appears or goes in the same frame as
  // the choice.
  if (!binding) return changed;
  widgets::label(row, "\u00d7", {}, multiplier_width);
  row.next(multiplier_width);
  const brevik::controls::Edit edit = brevik::controls::drag_value(
      scope.with("scale"), binding->scale, {.speed = 0.01, .range = {0.01, 16.0}, .width = multiplier_width});
  widgets::last_item_hover("Multiplier on the parameter value before it becomes the tempo");
  return changed || edit.changed;
}

}  // namespace tavrin::ui::params
