/*
 * Renames and names the current song's parameters and captures their values for a snapshot. A
 * rename is tried on a copy of the song, and the copy replaces the model only if its text parses
 * back to the same text.
 */
#include "tavrin/edit/params.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "tavrin/edit/names.hpp"

namespace tavrin::editing {

namespace {

namespace multisong = ostrel::track::multisong;

template <typename Binding>
void rename_binding(std::optional<Binding>& binding, const std::string& old_name, const std::string& new_name) {
  if (binding && binding->param == old_name) binding->param = new_name;
}

// Only a condition whose source is a parameter holds a name to rename; for another kind of source
// get_if gives null.
void rename_condition(multisong::Jump& jump, const std::string& old_name, const std::string& new_name) {
  if (!jump.condition) return;
  auto* param = std::get_if<multisong::ConditionSource::Param>(&jump.condition->source.kind);
  if (param != nullptr && param->name == old_name) param->name = new_name;
}

void rename_references(edit_song::Song& model, const std::string& old_name, const std::string& new_name) {
  // The node is taken out so its key can change while its value stays. The old name must be
  // present, or key() would act on an empty node; rename_param checks this first.
  auto node = model.params.extract(old_name);
  node.key() = new_name;
  model.params.insert(std::move(node));
  if (model.tempo_param && model.tempo_param->param == old_name) model.tempo_param->param = new_name;
  for (multisong::Layer& layer : model.layers) {
    rename_binding(layer.volume_param, old_name, new_name);
    rename_binding(layer.pan_param, old_name, new_name);
    rename_binding(layer.cutoff_param, old_name, new_name);
  }
  for (multisong::Jump& jump : model.jumps) rename_condition(jump, old_name, new_name);
  for (multisong::JumpAt& jump : model.jumps_at) rename_condition(jump.jump, old_name, new_name);
}

}  // namespace

bool reserved_param_name(std::string_view name) {
  constexpr std::array<std::string_view, 2> reserved{"plays", "random"};
  return std::ranges::find(reserved, name) != reserved.end();
}

// False leaves the model as it was. Renaming to the same name also gives false, since the new name
// is already in params.
bool rename_param(edit_song::Song& model, const std::string& old_name, const std::string& new_name) {
  if (!model.params.contains(old_name) || model.params.contains(new_name) || !is_plain_name(new_name) ||
      reserved_param_name(new_name)) {
    return false;
  }
  edit_song::Song renamed = model;
  rename_references(renamed, old_name, new_name);
  if (!text_reads_back(renamed)) return false;
  model = std::move(renamed);
  return true;
}

// The lowest free number wins: with param1 and param3 present, the result is param2.
std::string next_param_name(const edit_song::ParamValues& params) {
  return numbered_name("param", "", 1, "param", [&](const std::string& name) { return params.contains(name); });
}

std::map<std::string, float> overwritten_snapshot(std::map<std::string, float> values,
                                                  const edit_song::ParamValues& params,
                                                  const std::function<float(const std::string&)>& current) {
  // Parameters get their current value, not their default; snapshot entries for names outside
  // params stay as they were.
  for (const auto& [name, default_value] : params) values.insert_or_assign(name, current(name));
  return values;
}

}  // namespace tavrin::editing
