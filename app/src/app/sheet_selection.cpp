/*
 * Changes which notes are selected on the sheet and applies group edits to them: move, duplicate,
 * delete, quantize and loop. The selection is a sorted set of row and index pairs, and it can hold
 * pairs whose notes are gone, so the edits check each pair before using it. What a pair refers to
 * depends on motif_subject and instance_subject, with the motif tested first in most branches.
 * Edits finish with reserialize(), and the selecting methods finish with mirror_sheet_selection(),
 * which derives the general selection from the sheet's.
 */
#include <algorithm>
#include <cmath>
#include <ranges>

#include "sheet_rows.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin {

namespace song = ostrel::song;
using sheet_ops::instance_row;
using sheet_ops::motif_row;
using SheetPairs = std::set<std::pair<std::size_t, std::size_t>>;

namespace {

// Starts closer together than this, in beats, count as the same position when stepping between
// notes.
constexpr float same_beat = 0.0001f;
constexpr float default_grid = 0.25f;

// Every note of the list, on the row.
void add_row(SheetPairs& pairs, std::size_t row, std::size_t count) {
  for (std::size_t note = 0; note < count; ++note) pairs.emplace(row, note);
}

// The notes of the current song's layers that pass the test, only those of the
// selected layers when some are selected.
template <class Test>
SheetPairs layer_notes(const App& app, Test test) {
  SheetPairs pairs;
  const auto& layers = app.model().layers;
  for (std::size_t row = 0; row < layers.size(); ++row) {
    if (!app.selected_tracks.empty() && !app.selected_tracks.contains(row)) continue;
    for (std::size_t note = 0; note < layers[row].notes.size(); ++note) {
      if (test(layers[row].notes[note])) pairs.emplace(row, note);
    }
  }
  return pairs;
}

// The selected pairs whose notes exist, with what they show.
std::vector<std::pair<std::pair<std::size_t, std::size_t>, sheet_ops::NoteFields>> selected_fields(const App& app) {
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, sheet_ops::NoteFields>> found;
  found.reserve(app.sheet_selection.size());
  for (const auto& pair : app.sheet_selection) {
    if (const auto fields = app.sheet_note_fields(pair.first, pair.second)) found.emplace_back(pair, *fields);
  }
  return found;
}

// Rounds to the nearest multiple of the grid: 1.13 on a grid of 0.25 gives round(4.52) = 5 steps,
// so 1.25. The grid must not be zero.
float on_grid(float value, float grid) { return std::round(value / grid) * grid; }

// Removes the notes at the indexes, the highest first so no index still to go moves.
void remove_notes(std::vector<song::Note>& notes, const std::set<std::size_t>& indexes) {
  for (const std::size_t index : indexes | std::views::reverse) {
    if (index < notes.size()) notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

}  // namespace

// An edited motif or placement is selected as a whole, whatever notes are marked on the sheet.
// Only the plain song view turns the pairs into note clips, and an empty set there clears the
// general selection.
void App::mirror_sheet_selection() {
  if (motif_subject) {
    selection = Selection{Selection::Motif{*motif_subject}};
  } else if (instance_subject) {
    selection = Selection::clip(instance_subject->first, ClipRef::motif_instance(instance_subject->second));
  } else if (sheet_selection.empty()) {
    selection = {};
  } else {
    Selection::Clips clips;
    for (const auto& [row, note] : sheet_selection) clips.clips.emplace(row, ClipRef::note(note));
    selection = Selection{std::move(clips)};
  }
}

void App::select_all_notes() {
  SheetPairs pairs;
  if (motif_subject) {
    const auto motif = model().motifs.find(*motif_subject);
    if (motif != model().motifs.end()) add_row(pairs, motif_row, motif->second.size());
  } else if (const auto* notes = instance_subject ? sheet_rows::placement_notes(*this) : nullptr) {
    add_row(pairs, instance_row, notes->size());
  } else {
    pairs = layer_notes(*this, [](const song::Note&) { return true; });
  }
  sheet_selection = std::move(pairs);
  mirror_sheet_selection();
}

void App::select_track_notes(std::size_t layer) {
  sheet_selection.clear();
  // A layer that does not exist leaves the note selection empty instead of keeping the old one.
  if (layer < model().layers.size()) add_row(sheet_selection, layer, model().layers[layer].notes.size());
  mirror_sheet_selection();
}

void App::select_notes_by_sound(const std::string& sound) {
  sheet_selection = layer_notes(*this, [&](const song::Note& note) { return note.sound == sound; });
  mirror_sheet_selection();
}

// Scans the whole list, because the notes need not be sorted by start. It works only from exactly
// one selected layer note and returns false, changing nothing, when no note lies beyond it.
bool App::select_adjacent_note(bool forward) {
  if (motif_subject || instance_subject || sheet_selection.size() != 1) return false;
  const auto [row, index] = *sheet_selection.begin();
  if (row >= model().layers.size() || index >= model().layers[row].notes.size()) return false;
  const auto& notes = model().layers[row].notes;
  const float from = notes[index].start;
  std::optional<std::size_t> found;
  for (std::size_t other = 0; other < notes.size(); ++other) {
    const float start = notes[other].start;
    const bool beyond = forward ? start > from + same_beat : start < from - same_beat;
    // The strict comparison lets the first of several notes at one start win. Going forward from
    // 1.0 over starts 1.0, 1.5, 1.5 and 2.0, the first 1.5 is taken, and the other note at 1.0 is
    // passed over as not beyond.
    const bool nearer = !found || (forward ? start < notes[*found].start : start > notes[*found].start);
    if (beyond && nearer) found = other;
  }
  if (!found) return false;
  sheet_selection = {{row, *found}};
  mirror_sheet_selection();
  set_play_position(notes[*found].start);
  return true;
}

void App::sheet_nudge_selection(float pitch_change, float beat_change) {
  // The shown values are copied before any edit, so each note moves from its original place and
  // the deltas are worked out once for the whole group.
  const auto fields = selected_fields(*this);
  std::vector<std::pair<float, float>> places;
  places.reserve(fields.size());
  for (const auto& [pair, shown] : fields) places.emplace_back(shown.pitch, shown.start);
  const auto [pitch_move, beat_move] = sheet_ops::group_move_deltas(places, pitch_change, beat_change);
  for (const auto& [pair, shown] : fields) {
    // A zero delta is skipped, so a move in pitch alone never sets a start, and the reverse.
    if (beat_move != 0.0f) sheet_set_start(pair.first, pair.second, shown.start + beat_move);
    if (pitch_move != 0.0f) sheet_set_pitch(pair.first, pair.second, shown.pitch + pitch_move);
  }
  reserialize();
}

std::pair<std::size_t, std::size_t> App::sheet_duplicate_selection(std::size_t row, std::size_t note) {
  std::pair anchor{row, note};
  if (instance_subject) return anchor;
  SheetPairs copies;
  // The copies are gathered first: appending moves no index, but a stale pair past
  // a list's end must not pick up a copy made a moment before.
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, song::Note>> made;
  if (motif_subject) {
    if (const auto motif = model().motifs.find(*motif_subject); motif != model().motifs.end()) {
      for (const auto& [pair_row, index] : sheet_selection) {
        if (index < motif->second.size()) made.push_back({{motif_row, index}, motif->second[index]});
      }
    }
  } else {
    for (const auto& pair : sheet_selection) {
      if (const song::Note* found = sheet_rows::own_note(*this, pair.first, pair.second)) made.push_back({pair, *found});
    }
  }
  for (auto& [from, copy] : made) {
    // A motif_row pair is gathered only after the edited motif was found, so the dereference and
    // at() cannot fail here. Layer pairs were likewise checked by own_note().
    auto& notes = from.first == motif_row ? model().motifs.at(*motif_subject) : model().layers[from.first].notes.edit();
    notes.push_back(std::move(copy));
    // The copy's index is read after the append. In a list of four notes with 1 and 3 selected,
    // the copies land at 4 and 5, and those two become the new selection.
    const std::pair added{from.first, notes.size() - 1};
    copies.insert(added);
    // The caller's note is followed to its copy. If that note was not among the copied ones, the
    // anchor is returned unchanged.
    if (from == anchor) anchor = added;
  }
  sheet_selection = std::move(copies);
  reserialize();
  return anchor;
}

void App::sheet_delete_selection() {
  if (instance_subject) {
    for (const auto& [row, note] : sheet_selection) {
      // A placement's notes belong to its motif, so they are marked as skipped in this placement's
      // overrides and the motif's own list stays as it is.
      if (auto edit = sheet_rows::placed_note_edit(*this, note)) edit->change.skip = true;
    }
  } else if (motif_subject) {
    std::set<std::size_t> indexes;
    // The indexes go into one set, so remove_notes() can erase them from the highest down in a
    // single call.
    for (const auto& [row, note] : sheet_selection) indexes.insert(note);
    if (const auto motif = model().motifs.find(*motif_subject); motif != model().motifs.end()) {
      remove_notes(motif->second, indexes);
    }
    selection = Selection{Selection::Motif{*motif_subject}};
  } else {
    auto& layers = model().layers;
    // Pairs sort by row and then by note, so walking backwards erases the higher index of a row
    // first. With (0,1) and (0,3) selected, 3 goes before 1, and neither index shifts before its
    // turn.
    for (const auto& [row, note] : sheet_selection | std::views::reverse) {
      if (row < layers.size()) remove_notes(layers[row].notes.edit(), {note});
    }
    selection = {};
  }
  sheet_selection.clear();
  reserialize();
}

void App::quantize_selection() {
  // With snapping off, quantizing still needs a usable step, so the default grid stands in.
  const float grid = snap > 0.0f ? snap : default_grid;
  for (const auto& [pair, shown] : selected_fields(*this)) {
    sheet_set_start(pair.first, pair.second, std::fmax(on_grid(shown.start, grid), 0.0f));
    // The length never falls below one grid step: 0.1 on a grid of 0.25 rounds to 0 and is raised
    // to 0.25. Starts are only held at zero or above.
    sheet_set_duration(pair.first, pair.second, std::fmax(on_grid(shown.duration, grid), grid));
  }
  reserialize();
}

void App::loop_region_from_selection() {
  std::optional<std::pair<float, float>> span;
  for (const auto& [pair, shown] : selected_fields(*this)) {
    const float end = shown.start + shown.duration;
    // The span grows to cover each note: one from 1 to 1.5 and one from 3 to 4 give a loop from 1
    // to 4.
    span = span ? std::pair{std::fmin(span->first, shown.start), std::fmax(span->second, end)}
                : std::pair{shown.start, end};
  }
  // Notes of no length at a single start give an empty span, which is refused and leaves the
  // present loop as it was.
  if (span && std::isfinite(span->first) && span->second > span->first) {
    loop_region = span;
    return;
  }
  set_status("Select notes first to set a loop region");
}

}  // namespace tavrin
