/*
 * Edits the document's layers and keeps what refers to them in step. Songs and subtracks name a
 * layer by its name, while the focused track, the selections and the sheet rows count places in
 * `layers`. So an edit changes the list first, then carries names or indices over to the new
 * state, and ends with `reserialize`. Layers in `other_layers` belong to the document but not to
 * the open song, and attaching or detaching moves a layer between the two lists.
 */
#include <algorithm>

#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/instance_sheets.hpp"
#include "tavrin/app/unique_name.hpp"
#include "tavrin/edit/layer_rows.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/edit/references.hpp"

namespace tavrin {

namespace {

namespace multisong = ostrel::track::multisong;

}  // namespace

// A layer gone from the document leaves no song and no placement naming it: either
// would fail to render.
void App::forget_deleted_layer(const std::string& name) {
  // Runs after the layer has left its list, so a hit here is another layer of the same name, and
  // the references still have something to name.
  if (editing::layer_name_taken(model(), name)) return;
  forget_layer_reference(name);
  // Selected placements after a removed one would now name their neighbours.
  const std::size_t dropped = editing::drop_subtrack_placements(model(), name);
  if (dropped > 0 && std::holds_alternative<Selection::Clips>(selection.value)) selection = {};
}

void App::add_track() {
  model().layers.emplace_back(free_layer_name(model()));
  reserialize();
}

void App::rename_layer(const std::string& old_name, const std::string& typed) {
  // The file trims a layer's name where it reads it: spaces around it would be lost
  // on the next reload.
  const std::string new_name(tamsel::trim(typed));
  // Checked before the taken test, which would count the layer's own name. Typing "Bass " for
  // "Bass" ends here without a message.
  if (new_name == old_name) return;
  if (editing::layer_name_taken(model(), new_name) || new_name.empty()) {
    set_status("A layer name must be unique and not empty");
    return;
  }
  // A subtrack line names its layer by one word; a placed layer keeps such a name.
  if (!editing::is_plain_name(new_name) && editing::placed_as_subtrack(model(), old_name)) {
    set_status("A layer placed as a subtrack needs a name without spaces");
    return;
  }
  editing::rename_layer_references(model(), old_name, new_name);
  reserialize();
}

void App::delete_track(std::size_t index) {
  auto& layers = model().layers;
  if (index >= layers.size()) return;
  // Taken out before the erase because its name and note count are still needed for the references
  // and the status.
  const multisong::Layer removed = std::move(layers[index]);
  layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(index));
  forget_deleted_layer(removed.name);
  // The rows were numbered before the removal, so the old count goes in: 4 layers less one leaves
  // 3, and 3 + 1 gives 4 again.
  editing::move_sheet_rows(sheet_selection, layers.size() + 1, editing::removal_move(index));
  follow_moved_placements(*this, layers_moved(editing::removal_move(index)));
  set_status("Deleted layer \"" + removed.name + "\" with " + std::to_string(removed.notes.size()) + " notes");
  selection = {};
  reserialize();
}

void App::delete_inactive_layer(std::size_t index) {
  auto& others = model().other_layers;
  if (index >= others.size()) return;
  const std::string name = others[index].name;
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(index));
  forget_deleted_layer(name);
  set_status("Deleted layer \"" + name + "\"");
  reserialize();
}

void App::forget_layer_reference(const std::string& name) { editing::forget_layer_reference(model(), name); }

// The layer goes to the end of the song, so the indices already held elsewhere stay right and need
// no move.
void App::attach_layer(std::size_t index) {
  auto& others = model().other_layers;
  if (index >= others.size()) return;
  model().layers.push_back(std::move(others[index]));
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(index));
  focused_track = model().layers.size() - 1;
  selected_tracks = {focused_track};
  reserialize();
}

// Unlike a deletion, this keeps references by name, since the layer stays in the document.
void App::detach_layer(std::size_t index) {
  auto& layers = model().layers;
  if (index >= layers.size()) return;
  const std::size_t count = layers.size();
  multisong::Layer layer = std::move(layers[index]);
  layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(index));
  set_status("Layer \"" + layer.name + "\" moved to \"Elsewhere in the file\" \u2014 it no longer plays in this song");
  model().other_layers.push_back(std::move(layer));
  selection = {};
  const editing::LayerMove move = editing::removal_move(index);
  // Focus on the detached layer falls back to the first one; the loop below drops that layer from
  // the selected tracks.
  focused_track = move(focused_track).value_or(0);
  std::set<std::size_t> selected;
  for (const std::size_t track : selected_tracks) {
    if (const auto moved = move(track)) selected.insert(*moved);
  }
  selected_tracks = std::move(selected);
  editing::move_sheet_rows(sheet_selection, count, move);
  follow_moved_placements(*this, layers_moved(move));
  reserialize();
}

void App::reorder_track(std::size_t from, std::size_t to) {
  auto& layers = model().layers;
  if (from == to || from >= layers.size()) return;
  const std::size_t count = layers.size();
  multisong::Layer layer = std::move(layers[from]);
  layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(from));
  // `to` is a gap in the list before the removal. Moving A in A B C D from 0 to 3 leaves B C D,
  // where that gap is now 2, giving B C A D. A `to` past the end puts the layer last.
  if (from < to) --to;
  const std::size_t inserted = std::min(to, layers.size());
  layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(inserted), std::move(layer));
  const editing::LayerMove move = editing::reorder_move(from, inserted);
  // The same clips exist after a reorder, so the selection is renumbered here and not cleared.
  editing::move_clip_layers(selection, move);
  editing::move_sheet_rows(sheet_selection, count, move);
  follow_moved_placements(*this, layers_moved(move));
  reserialize();
}

// Other songs list their layers by name, but the open song holds the layers themselves, so it is
// searched separately and its name sorted in with the rest.
std::vector<std::string> App::songs_using_layer(const std::string& name) const {
  std::vector<std::string> songs;
  for (const auto& [song_name, song] : model().other_songs) {
    if (std::ranges::find(song.layers, name) != song.layers.end()) songs.push_back(song_name);
  }
  if (std::ranges::find(model().layers, name, &multisong::Layer::name) != model().layers.end()) {
    songs.push_back(model().song_name);
  }
  std::ranges::sort(songs);
  return songs;
}

}  // namespace tavrin
