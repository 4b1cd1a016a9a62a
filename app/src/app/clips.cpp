/*
 * Edits the clips in the model's layers and keeps what names them by index in step. A typical edit
 * changes a layer, repairs the placements, selection and sheet pairs that the change shifted, and
 * ends in reserialize, which publishes the model or puts the earlier one back. The clipboard holds
 * clip contents with the layer index each came from, so it outlives later edits of the clips
 * themselves.
 */
#include <algorithm>
#include <cmath>

#include "ostrel/song/total_order.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/instance_sheets.hpp"
#include "tavrin/edit/clips.hpp"

namespace tavrin {

namespace {

constexpr float duplicate_offset = 0.5f;
constexpr float default_clip_length = 1.0f;
constexpr const char* no_clipboard_in_motif = "Copy and paste are not available while editing a motif";

// The sheet's note pairs after the note at that index of the layer is gone: its own
// pair dropped, the later notes of that layer one index down.
void forget_note(std::set<std::pair<std::size_t, std::size_t>>& pairs, std::size_t layer, std::size_t index) {
  // With note 2 of layer 0 gone, the pairs (0,1), (0,2), (0,3), (1,3) become (0,1), (0,2), (1,3).
  // A new set is built because the elements of a set cannot be changed in place.
  std::set<std::pair<std::size_t, std::size_t>> kept;
  for (const auto& [row, note] : pairs) {
    if (row != layer || note < index) {
      kept.emplace(row, note);
    } else if (note > index) {
      kept.emplace(row, note - 1);
    }
  }
  pairs = std::move(kept);
}

// Copies of the clips of the selection that exist, in set order.
std::vector<std::pair<std::size_t, ClipContent>> selected_clips(const App& app) {
  std::vector<std::pair<std::size_t, ClipContent>> copies;
  const auto* clips = std::get_if<Selection::Clips>(&app.selection.value);
  if (!clips) return copies;
  for (const auto& [layer, clip] : clips->clips) {
    if (layer >= app.model().layers.size()) continue;
    if (auto content = editing::clip_at(app.model().layers[layer], clip)) copies.emplace_back(layer, std::move(*content));
  }
  return copies;
}

}  // namespace

void App::delete_clip(std::size_t layer, ClipRef clip) {
  // take_clip both tests for the clip and removes it, so a missing clip ends the edit before
  // anything is shifted or published.
  if (layer >= model().layers.size() || !editing::take_clip(model().layers[layer], clip)) return;
  if (clip.kind == ClipRef::Kind::Note) forget_note(sheet_selection, layer, clip.index);
  if (clip.kind == ClipRef::Kind::MotifInstance) follow_moved_placements(*this, placement_removed({layer, clip.index}));
  selection = {};
  reserialize();
}

void App::move_clip_between_tracks(std::size_t layer, ClipRef clip, std::size_t target) {
  auto& layers = model().layers;
  if (target == layer || layer >= layers.size() || target >= layers.size()) return;
  std::optional<ClipContent> content = editing::take_clip(layers[layer], clip);
  if (!content) return;
  const ClipRef moved = editing::push_clip(layers[target], std::move(*content));
  if (clip.kind == ClipRef::Kind::MotifInstance) {
    const PlacementPlace from{layer, clip.index};
    follow_moved_placements(*this, [from, to = PlacementPlace{target, moved.index}](PlacementPlace place) {
      // The moved placement must be caught first, as placement_removed would report it gone.
      // Moving {0,1} to {2,4} also turns {0,3} into {0,2}, while {0,0} stays.
      return place == from ? std::optional(to) : placement_removed(from)(place);
    });
  }
  selection = Selection::clip(target, moved);
  sheet_selection.clear();
  if (moved.kind == ClipRef::Kind::Note) sheet_selection.emplace(target, moved.index);
  reserialize();
}

void App::add_clip(std::size_t layer, float start) {
  if (layer >= model().layers.size()) return;
  // May add a sound to the model; the one reserialize below publishes it together with the note.
  std::string sound = ensure_default_sound();
  auto& notes = model().layers[layer].notes;
  notes.push_back(ostrel::song::Note::flat(std::move(sound), start, 0.0f, default_clip_length));
  selection = Selection::clip(layer, ClipRef::note(notes.size() - 1));
  reserialize();
}

void App::copy_selected_clips() {
  if (motif_subject || instance_subject) {
    set_status(no_clipboard_in_motif);
    return;
  }
  // A clip selection replaces the clipboard even if none of its clips exist any more; another kind
  // of selection leaves it as it was.
  if (std::holds_alternative<Selection::Clips>(selection.value)) clipboard = selected_clips(*this);
}

void App::paste_clips() {
  if (clipboard.empty()) return;
  if (motif_subject || instance_subject) {
    set_status(no_clipboard_in_motif);
    return;
  }
  const float at = current_play_beat().value_or(play_position);
  // The earliest start in the clipboard is the anchor that will land on the paste position.
  float first = editing::clip_start(clipboard.front().second);
  for (const auto& [layer, content] : clipboard) {
    const float start = editing::clip_start(content);
    if (ostrel::song::total_order_less(start, first)) first = start;
  }
  std::set<LayerClip> pasted;
  for (const auto& [layer, content] : clipboard) {
    // The layer indexes date from the copy, so clips whose index is now past the last layer are
    // left out.
    if (layer >= model().layers.size()) continue;
    ClipContent copy = content;
    // Clips at 4 and 6 pasted at 10 land at 10 and 12, keeping their distance. The floor stops a
    // start from falling before beat 0.
    editing::set_clip_start(copy, std::fmax(editing::clip_start(content) + (at - first), 0.0f));
    pasted.emplace(layer, editing::push_clip(model().layers[layer], std::move(copy)));
  }
  select_new_clips(pasted);
  reserialize();
}

void App::duplicate_selected_clips() {
  if (instance_subject) {
    set_status("Instances can't be duplicated");
    return;
  }
  if (motif_subject) {
    if (sheet_selection.empty()) return;
    // Taken by value, since the calls below may change the set it comes from. Only the first pair
    // is passed on.
    const auto [row, note] = *sheet_selection.begin();
    sheet_duplicate_selection(row, note);
    sheet_nudge_selection(0.0f, duplicate_offset);
    return;
  }
  if (!std::holds_alternative<Selection::Clips>(selection.value)) return;
  std::set<LayerClip> copies;
  // The loop runs over copies, so pushing into the layers neither lengthens it nor disturbs the
  // contents still to come.
  for (auto& [layer, content] : selected_clips(*this)) {
    editing::set_clip_start(content, editing::clip_start(content) + duplicate_offset);
    copies.emplace(layer, editing::push_clip(model().layers[layer], std::move(content)));
  }
  select_new_clips(copies);
  reserialize();
}

void App::select_new_clips(const std::set<LayerClip>& clips) {
  // When nothing was added, the earlier selection stays in place.
  if (clips.empty()) return;
  sheet_selection.clear();
  for (const auto& [layer, clip] : clips) {
    if (clip.kind == ClipRef::Kind::Note) sheet_selection.emplace(layer, clip.index);
  }
  selection = Selection{Selection::Clips{clips}};
}

}  // namespace tavrin
