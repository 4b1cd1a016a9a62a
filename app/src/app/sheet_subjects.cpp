/*
 * Switches what the sheet shows and moves the focus to a named object. A requested subject is
 * first checked against the model, and one that no longer exists becomes the default subject. Each
 * subject keeps its own zoom and scroll: the live members hold the current subject's view, and
 * sheet_views holds those of subjects that were left. Focusing by name changes the selection and
 * related focus state only once the name has been found.
 */
#include <algorithm>

#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin {

namespace {

// The subject as it can stand now, with what the sheet's note edits go to.
struct Resolved {
  SheetSubject subject;
  std::optional<std::string> motif;
  std::optional<std::pair<std::size_t, std::size_t>> placement;
};

// The result has at most one of motif and placement set, so note edits have a single target. A bad
// index or an unknown motif name leaves both empty.
Resolved resolve(const edit_song::Song& model, const SheetSubject& requested) {
  if (const auto* instance = std::get_if<SheetSubject::Instance>(&requested.value)) {
    if (instance->layer < model.layers.size() && instance->instance < model.layers[instance->layer].motifs.size()) {
      return {requested, std::nullopt, std::pair{instance->layer, instance->instance}};
    }
  } else if (const auto* motif = std::get_if<SheetSubject::Motif>(&requested.value)) {
    if (model.motifs.contains(motif->name)) return {requested, motif->name, std::nullopt};
  }
  return {SheetSubject{}, std::nullopt, std::nullopt};
}

// "Sounds" and "sound " name the kind sound; only lower-case plural endings go.
std::string kind_word(std::string_view kind) {
  // Trimming comes first, since a trailing space would hide the final s: "Waves " becomes "Waves",
  // then "Wave", then "wave".
  std::string word(tamsel::trim(kind));
  while (!word.empty() && word.back() == 's') word.pop_back();
  std::ranges::transform(word, word.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return word;
}

}  // namespace

SheetSubject App::enter_subject(const SheetSubject& subject) {
  Resolved resolved = resolve(model(), subject);
  // The edit targets are set before the early return, so they match the resolved subject even when
  // the sheet already shows it.
  motif_subject = std::move(resolved.motif);
  instance_subject = resolved.placement;
  if (resolved.subject == sheet_subject) return sheet_subject;
  // The outgoing view must be stored under the old subject before the members below are
  // overwritten.
  sheet_views[sheet_subject] = SheetView{pending_zoom,       sheet_scroll,       px_per_beat,
                                         px_per_semitone,    scroll_to_playhead, fit_request, fit_beat_width};
  SheetView view;
  // A subject without a kept view starts from the SheetView defaults, except that its fit width is
  // taken from the current beat width.
  view.fit_beat_width = px_per_beat;
  if (const auto kept = sheet_views.find(resolved.subject); kept != sheet_views.end()) {
    view = kept->second;
    // The entry is removed because the members now hold this view, and a copy left in the map
    // would go stale as the user scrolls.
    sheet_views.erase(kept);
  }
  pending_zoom = view.pending_zoom;
  sheet_scroll = view.scroll;
  px_per_beat = view.px_per_beat;
  px_per_semitone = view.px_per_semitone;
  scroll_to_playhead = view.scroll_to_playhead;
  fit_request = view.fit_request;
  fit_beat_width = view.fit_beat_width;
  sheet_subject = std::move(resolved.subject);
  return sheet_subject;
}

bool App::focus_object(std::string_view kind, const std::string& name) {
  const std::string word = kind_word(kind);
  const auto library_item = [&](const auto& map, Selection selected, LibraryTab tab) {
    // An unknown name returns before anything is assigned, so a failed lookup keeps the current
    // selection and tab.
    if (!map.contains(name)) return false;
    selection = std::move(selected);
    library_tab = tab;
    return true;
  };
  if (word == "tuning") return library_item(model().tunings, Selection{Selection::Tuning{name}}, LibraryTab::Tunings);
  if (word == "scale") return library_item(model().scales, Selection{Selection::Scale{name}}, LibraryTab::Scales);
  if (word == "wave") return library_item(model().waves, Selection{Selection::Wave{name}}, LibraryTab::Waves);
  if (word == "sound") {
    if (!library_item(model().sounds, Selection{Selection::Sound{name}}, LibraryTab::Sounds)) return false;
    chosen_sound = name;
    return true;
  }
  if (word == "motif") {
    if (!library_item(model().motifs, Selection{Selection::Motif{name}}, LibraryTab::Motifs)) return false;
    // The selected indexes counted notes of the previous subject and would point at unrelated
    // notes of this motif.
    sheet_selection.clear();
    instance_subject.reset();
    motif_subject = name;
    return true;
  }
  if (word == "layer") {
    const auto& layers = model().layers;
    // When several layers share the name, the first one is focused.
    const auto found = std::ranges::find(layers, name, &ostrel::track::multisong::Layer::name);
    if (found == layers.end()) return false;
    focused_track = static_cast<std::size_t>(found - layers.begin());
    selected_tracks = {focused_track};
    selection = Selection{Selection::Track{focused_track}};
    return true;
  }
  if (word == "song") {
    // The song is looked up first, so switch_song() gets only a name that is in the song order.
    if (std::ranges::find(model().song_order, name) == model().song_order.end()) return false;
    switch_song(name);
    return true;
  }
  return false;
}

}  // namespace tavrin
