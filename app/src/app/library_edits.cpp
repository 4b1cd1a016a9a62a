#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/edit/references.hpp"

namespace tavrin {

namespace {

// Moves the item to its trimmed new name when the rename applies; the name it now
// has, or none when nothing changed (a refusal has set the status).
template <class Value>
std::optional<std::string> renamed_item(App& app, std::map<std::string, Value>& map, const std::string& old_name,
                                        std::string_view new_name) {
  const std::string name(tamsel::trim(new_name));
  if (name == old_name) return std::nullopt;
  if (app.reject_name(name, map.contains(name))) return std::nullopt;
  auto found = map.extract(old_name);
  if (found.empty()) return std::nullopt;
  found.key() = name;
  map.insert(std::move(found));
  return name;
}

std::string counted(std::string_view first, const std::string& name, std::string_view middle, std::size_t count,
                    std::string_view last) {
  return std::string(first) + name + std::string(middle) + std::to_string(count) + std::string(last);
}

}  // namespace

bool App::reject_name(const std::string& name, bool taken) {
  if (!editing::is_plain_name(name)) {
    set_status("A name needs at least one character and no spaces");
    return true;
  }
  if (taken) {
    set_status("That name is already taken");
    return true;
  }
  return false;
}

void App::add_sound() {
  const std::string name = editing::unique_name("sound", model().sounds);
  model().sounds.emplace(name, editing::default_sound());
  model().own_sounds.insert(name);
  selection.value = Selection::Sound{name};
  reserialize();
}

void App::add_wave() {
  const std::string name = editing::unique_name("wave", model().waves);
  model().waves.emplace(name, std::vector<ostrel::song::WavePoint>{{.x = 0.0f, .y = -1.0f}, {.x = 0.5f, .y = 1.0f}});
  selection.value = Selection::Wave{name};
  reserialize();
}

void App::add_scale() {
  const std::string name = editing::unique_name("scale", model().scales);
  model().scales.emplace(name, ostrel::song::Scale{});
  selection.value = Selection::Scale{name};
  reserialize();
}

void App::add_tuning() {
  const std::string name = editing::unique_name("tuning", model().tunings);
  model().tunings.emplace(name, ostrel::song::Tuning::default_tuning());
  selection.value = Selection::Tuning{name};
  reserialize();
}

void App::rename_sound(const std::string& old_name, const std::string& new_name) {
  const auto name = renamed_item(*this, model().sounds, old_name, new_name);
  if (!name) return;
  editing::rename_sound_references(model(), old_name, *name);
  selection.value = Selection::Sound{*name};
  reserialize();
}

void App::rename_wave(const std::string& old_name, const std::string& new_name) {
  const auto name = renamed_item(*this, model().waves, old_name, new_name);
  if (!name) return;
  editing::rename_wave_references(model(), old_name, *name);
  selection.value = Selection::Wave{*name};
  reserialize();
}

void App::rename_scale(const std::string& old_name, const std::string& new_name) {
  const auto name = renamed_item(*this, model().scales, old_name, new_name);
  if (!name) return;
  editing::rename_scale_references(model(), old_name, *name);
  selection.value = Selection::Scale{*name};
  reserialize();
}

void App::rename_tuning(const std::string& old_name, const std::string& new_name) {
  const auto name = renamed_item(*this, model().tunings, old_name, new_name);
  if (!name) return;
  editing::rename_tuning_references(model(), old_name, *name);
  selection.value = Selection::Tuning{*name};
  reserialize();
}

void App::duplicate_sound(const std::string& name) {
  const auto found = model().sounds.find(name);
  if (found == model().sounds.end()) return;
  ostrel::song::Sound copy = found->second;
  const std::string copy_name = editing::numbered_name(
      name, "_", 2, name + "_copy", [&](const std::string& taken) { return model().sounds.contains(taken); });
  model().sounds.emplace(copy_name, std::move(copy));
  model().own_sounds.insert(copy_name);
  selection.value = Selection::Sound{copy_name};
  reserialize();
}

void App::delete_sound(const std::string& name) {
  model().sounds.erase(name);
  model().own_sounds.erase(name);
  const std::size_t uses = editing::count_sound_uses(model(), name);
  set_status(uses > 0 ? counted("Deleted sound \"", name, "\" \u2014 ", uses, " notes and placements still use it")
                      : "Deleted sound \"" + name + "\"");
  selection = {};
  reserialize();
}

void App::delete_wave(const std::string& name) {
  model().waves.erase(name);
  const std::size_t harmonics = editing::drop_wave_references(model(), name);
  set_status(counted("Deleted wave \"", name, "\" \u2014 ", harmonics, " harmonics fell back to sine"));
  selection = {};
  reserialize();
}

void App::delete_scale(const std::string& name) {
  model().scales.erase(name);
  const std::size_t layers = editing::drop_scale_references(model(), name);
  set_status(counted("Deleted scale \"", name, "\" \u2014 ", layers, " layers no longer snap to it"));
  selection = {};
  reserialize();
}

void App::delete_tuning(const std::string& name) {
  model().tunings.erase(name);
  const std::size_t uses = editing::drop_tuning_references(model(), name);
  set_status(counted("Deleted tuning \"", name, "\" \u2014 ", uses, " layers and placements fell back to the default"));
  selection = {};
  reserialize();
}

void App::add_motif() {
  const std::string name = editing::numbered_name(
      "motif", "", 1, "motif", [&](const std::string& taken) { return model().motifs.contains(taken); });
  model().motifs.emplace(name, std::vector<ostrel::song::Note>{});
  selection.value = Selection::Motif{name};
  motif_subject = name;
  reserialize();
}

void App::rename_motif(const std::string& old_name, const std::string& new_name) {
  const auto name = renamed_item(*this, model().motifs, old_name, new_name);
  if (!name) return;
  editing::rename_motif_references(model(), old_name, *name);
  if (motif_subject == old_name) motif_subject = *name;
  selection.value = Selection::Motif{*name};
  reserialize();
}

void App::delete_motif(const std::string& name) {
  model().motifs.erase(name);
  const std::size_t placements = editing::drop_motif_references(model(), name);
  set_status(counted("Deleted motif \"", name, "\" and its ", placements, " placements"));
  selection = {};
  motif_subject.reset();
  reserialize();
}

std::string App::ensure_default_sound() {
  if (!model().sounds.empty()) return model().sounds.begin()->first;
  model().sounds.emplace("default", editing::default_sound());
  model().own_sounds.insert("default");
  return "default";
}

}  // namespace tavrin
