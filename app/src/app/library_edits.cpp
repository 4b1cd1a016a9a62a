/*
 * Adds, renames, duplicates and deletes the named items that the document keeps in maps: sounds,
 * waves, scales, tunings and motifs. The templates hold the common path, and the callers supply
 * the map, the selection type and the function that updates references. Deleting a sound leaves
 * its uses in place, while deleting one of the other kinds drops the references too. An added or
 * renamed item becomes the selection, a deletion clears it, and the edits commit through
 * `reserialize`.
 */
#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/instance_sheets.hpp"
#include "tavrin/app/default_sound.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/edit/references.hpp"

namespace tavrin {

namespace {

using Rewrite = void (*)(edit_song::Song&, const std::string&, const std::string&);
using Drop = std::size_t (*)(edit_song::Song&, const std::string&);

// A new item under the default name of its map, selected; the caller commits.
template <class Chosen, class Value>
std::string add_item(App& app, std::map<std::string, Value>& map, std::string_view base, Value value) {
  // The name must be free: `emplace` on a taken key would keep the old item and drop the new
  // value.
  const std::string name = editing::one_word_name(base, [&](const std::string& taken) { return map.contains(taken); });
  map.emplace(name, std::move(value));
  app.selection.value = Chosen{name};
  return name;
}

// Moves the item to its trimmed new name, rewrites the references to it and selects
// it; the new name, or none when nothing changed (a refusal has set the status).
// An item an import provides is read-only: its file holds it, not this document.
using OriginsOf = const edit_song::Origins edit_song::Song::*;

// `items` and `origins` are pointers to members of the song, so one body serves each kind. Null
// `origins`, as for sounds and motifs, skips the import check. `Chosen` is the selection type that
// will hold the new name.
template <class Chosen, class Value>
std::optional<std::string> rename_item(App& app, std::map<std::string, Value> edit_song::Song::* items,
                                       OriginsOf origins, const std::string& old_name, std::string_view typed,
                                       Rewrite rewrite) {
  const std::string name(tamsel::trim(typed));
  // Must come before `reject_name`, or an unchanged name would be refused as already taken.
  if (name == old_name) return std::nullopt;
  if (origins && (app.model().*origins).contains(old_name)) return std::nullopt;
  if (app.reject_name(name, (app.model().*items).contains(name))) return std::nullopt;
  // A stale name has to stop here: `extract` would return an empty handle, and setting the key of
  // one is undefined.
  if (!(app.model().*items).contains(old_name)) return std::nullopt;
  // Changes the key of the map node itself, so the value is neither copied nor moved and pointers
  // to it stay valid.
  auto found = (app.model().*items).extract(old_name);
  found.key() = name;
  (app.model().*items).insert(std::move(found));
  rewrite(app.model(), old_name, name);
  // When the commit fails, the selection is left alone and the caller gets no name, so it must not
  // follow the rename.
  if (!app.reserialize(editing::unwritable_name)) return std::nullopt;
  app.selection.value = Chosen{name};
  return name;
}

// Removes the item, deals with its references and reports their count: "Deleted
// {kind} "{name}"{before}{count}{after}".
template <class Value>
void delete_item(App& app, std::map<std::string, Value>& map, const edit_song::Origins* origins,
                 const std::string& name, Drop drop, std::string_view kind, std::string_view before,
                 std::string_view after) {
  // An imported item stays, without a status or a commit.
  if (origins && origins->contains(name)) return;
  map.erase(name);
  // The count fills the message. With 3 uses of a wave "saw2" it reads: Deleted wave "saw2" — 3
  // harmonics fell back to sine.
  const std::size_t count = drop(app.model(), name);
  app.set_status("Deleted " + std::string(kind) + " \"" + name + "\"" + std::string(before) + std::to_string(count) +
                 std::string(after));
  app.selection = {};
  app.reserialize();
}

}  // namespace

// True means refused, with the reason already in the status, so callers just return. The form is
// checked before `taken`, so a name that fails both gets the message about its form.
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
  model().own_sounds.insert(add_item<Selection::Sound>(*this, model().sounds, "sound", default_sound()));
  reserialize();
}

void App::add_wave() {
  add_item<Selection::Wave>(*this, model().waves, "wave",
                            std::vector<ostrel::song::WavePoint>{{.x = 0.0f, .y = -1.0f}, {.x = 0.5f, .y = 1.0f}});
  reserialize();
}

void App::add_scale() {
  add_item<Selection::Scale>(*this, model().scales, "scale", ostrel::song::Scale{});
  reserialize();
}

void App::add_tuning() {
  add_item<Selection::Tuning>(*this, model().tunings, "tuning", ostrel::song::Tuning::default_tuning());
  reserialize();
}

void App::rename_sound(const std::string& old_name, const std::string& new_name) {
  rename_item<Selection::Sound>(*this, &edit_song::Song::sounds, nullptr, old_name, new_name,
                                editing::rename_sound_references);
}

void App::rename_wave(const std::string& old_name, const std::string& new_name) {
  rename_item<Selection::Wave>(*this, &edit_song::Song::waves, &edit_song::Song::wave_origins, old_name, new_name,
                               editing::rename_wave_references);
}

void App::rename_scale(const std::string& old_name, const std::string& new_name) {
  rename_item<Selection::Scale>(*this, &edit_song::Song::scales, &edit_song::Song::scale_origins, old_name,
                                new_name, editing::rename_scale_references);
}

void App::rename_tuning(const std::string& old_name, const std::string& new_name) {
  rename_item<Selection::Tuning>(*this, &edit_song::Song::tunings, &edit_song::Song::tuning_origins, old_name,
                                 new_name, editing::rename_tuning_references);
}

void App::rename_motif(const std::string& old_name, const std::string& new_name) {
  // Compared before the rename, while `motif_subject` still holds the old name. It follows only a
  // rename that went through, and takes the trimmed name instead of the typed one.
  const bool edited = motif_subject == old_name;
  const auto name = rename_item<Selection::Motif>(*this, &edit_song::Song::motifs, nullptr, old_name, new_name,
                                                 editing::rename_motif_references);
  if (name && edited) motif_subject = *name;
}

void App::duplicate_sound(const std::string& name) {
  const auto found = model().sounds.find(name);
  if (found == model().sounds.end()) return;
  ostrel::song::Sound copy = found->second;
  const std::string copy_name = editing::numbered_name(
      name, "_", 2, name + "_copy", [&](const std::string& taken) { return model().sounds.contains(taken); });
  model().sounds.emplace(copy_name, std::move(copy));
  // The copy counts as the document's own whether or not the original did.
  model().own_sounds.insert(copy_name);
  selection.value = Selection::Sound{copy_name};
  reserialize();
}

// Does not go through `delete_item`, because notes and placements keep naming the sound. They are
// only counted, and the status mentions them when there is at least one.
void App::delete_sound(const std::string& name) {
  model().sounds.erase(name);
  model().own_sounds.erase(name);
  const std::size_t uses = editing::count_sound_uses(model(), name);
  const std::string deleted = "Deleted sound \"" + name + "\"";
  set_status(uses > 0 ? deleted + " \u2014 " + std::to_string(uses) + " notes and placements still use it" : deleted);
  selection = {};
  reserialize();
}

void App::delete_wave(const std::string& name) {
  delete_item(*this, model().waves, &model().wave_origins, name, editing::drop_wave_references, "wave", " \u2014 ",
              " harmonics fell back to sine");
}

void App::delete_scale(const std::string& name) {
  delete_item(*this, model().scales, &model().scale_origins, name, editing::drop_scale_references, "scale",
              " \u2014 ", " layers no longer snap to it");
}

void App::delete_tuning(const std::string& name) {
  delete_item(*this, model().tunings, &model().tuning_origins, name, editing::drop_tuning_references, "tuning",
              " \u2014 ", " layers and placements fell back to the default");
}

void App::delete_motif(const std::string& name) {
  // A motif already gone (a stale selection) has nothing to delete and nothing to say.
  if (!model().motifs.contains(name)) return;
  // Every placement of the motif goes: the later ones of each layer move down.
  std::vector<std::vector<std::optional<std::size_t>>> kept(model().layers.size());
  // Built while the placements are still there, as `delete_item` takes them out below. Each entry
  // is a placement's new index, or none if it goes: deleting A from A, B, A, C gives none, 0,
  // none, 1.
  for (std::size_t layer = 0; layer < kept.size(); ++layer) {
    std::size_t next = 0;
    for (const auto& placed : model().layers[layer].motifs) {
      kept[layer].push_back(placed.motif == name ? std::nullopt : std::optional(next++));
    }
  }
  follow_moved_placements(*this, [&kept](PlacementPlace place) -> std::optional<PlacementPlace> {
    // A place outside the table is passed on unchanged.
    if (place.first >= kept.size() || place.second >= kept[place.first].size()) return place;
    const auto index = kept[place.first][place.second];
    if (!index) return std::nullopt;
    return PlacementPlace{place.first, *index};
  });
  delete_item(*this, model().motifs, nullptr, name, editing::drop_motif_references, "motif", " and its ",
              " placements");
  motif_subject.reset();
}

void App::add_motif() {
  const std::string name = editing::numbered_name(
      "motif", "", 1, "motif", [&](const std::string& taken) { return model().motifs.contains(taken); });
  model().motifs.emplace(name, std::vector<ostrel::song::Note>{});
  selection.value = Selection::Motif{name};
  // Opens the new, still empty motif for editing, so `sheet_add_note` puts its notes there and not
  // in a layer.
  motif_subject = name;
  reserialize();
}

}  // namespace tavrin
