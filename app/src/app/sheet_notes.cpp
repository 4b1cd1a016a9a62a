/*
 * Reads and edits the pitch, timing, volume and path of notes in the sheet. The setters try the
 * row's own note first; for `instance_row` they write to an override in the edited placement, so
 * the motif and its other placements stay unchanged. A placed note is shown with the placement's
 * start and transpose added, and these are subtracted again on writing. Adding a note and the two
 * `sheet_move_` methods commit, while the set, shift and adjust methods leave that to their
 * caller.
 */
#include <algorithm>
#include <cmath>

#include "sheet_rows.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/unique_name.hpp"
#include "tavrin/edit/curves.hpp"
#include "tavrin/input/piano_keys.hpp"
#include "tavrin/serialize.hpp"

namespace tavrin {

namespace song = ostrel::song;
using sheet_ops::instance_row;
using sheet_ops::motif_row;

namespace {

constexpr float shortest_added_note = 0.05f;
constexpr float shortest_placed_note = 0.05f;
// Dragging can push one end of a note past the other; this floor keeps the segment's length above
// zero.
constexpr float shortest_segment = 0.01f;
constexpr float loudest = 2.0f;

// `fmax` turns NaN into 0 first, because `clamp` would let it through.
float volume_in_range(float volume) { return std::clamp(std::fmax(volume, 0.0f), 0.0f, loudest); }

}  // namespace

song::Note* App::motif_note_mut(std::size_t note) { return sheet_rows::own_note(*this, motif_row, note); }

// Asking for an edit already changes the placement: a note without an override gets an empty one.
// The index is not checked against the motif's notes here.
std::optional<sheet_ops::InstanceEdit> App::instance_edit(std::size_t note) {
  song::MotifInstance* placement = sheet_rows::edited_placement(*this);
  if (!placement) return std::nullopt;
  auto& overrides = placement->overrides;
  auto found = std::ranges::find(overrides, static_cast<std::uint64_t>(note), &song::NoteOverride::index);
  if (found == overrides.end()) {
    song::NoteOverride change;
    change.index = note;
    overrides.push_back(std::move(change));
    // `push_back` may move the vector's storage, so the iterator from the search can't be used
    // again.
    found = std::prev(overrides.end());
  }
  return sheet_ops::InstanceEdit{*found, placement->start, placement->transpose};
}

std::optional<sheet_ops::NoteFields> App::sheet_note_fields(std::size_t row, std::size_t note) const {
  if (row == instance_row) return instance_note_fields(note);
  const song::Note* found = sheet_rows::own_note(*this, row, note);
  if (!found) return std::nullopt;
  return sheet_ops::NoteFields{found->pitch, found->start, found->duration(), curves::glide(found->pitch_curve())};
}

// The values as heard in the song. A motif note at pitch 60 and beat 1, placed at beat 8 with
// transpose 2, gives pitch 62 and start 9; an override of pitch 64 makes it 66.
std::optional<sheet_ops::NoteFields> App::instance_note_fields(std::size_t note) const {
  const song::MotifInstance* placement = sheet_rows::edited_placement(*this);
  const std::vector<song::Note>* notes = sheet_rows::placement_notes(*this);
  if (!placement || !notes || note >= notes->size()) return std::nullopt;
  const song::Note& original = (*notes)[note];
  const song::NoteOverride* change = song::find_override(placement->overrides, note);
  // Stands in when the note has no override, so each field below falls back to the original.
  const song::NoteOverride none;
  if (!change) change = &none;
  float glide = curves::glide(original.pitch_curve());
  // A curve hides a glide here just as it does in `curve_points`, so both show the same pitch
  // movement.
  if (change->pitch_curve) {
    glide = curves::glide(*change->pitch_curve);
  } else if (change->glide) {
    glide = *change->glide;
  }
  return sheet_ops::NoteFields{change->pitch.value_or(original.pitch) + placement->transpose,
                               change->start.value_or(original.start) + placement->start,
                               change->duration.value_or(original.duration()), glide};
}

std::optional<std::pair<std::size_t, std::size_t>> App::sheet_add_note(float pitch, float start, float duration) {
  // A placement can change its motif's notes but not add to them.
  if (instance_subject) return std::nullopt;
  const std::string sound = active_sound_name();
  // `at` throws for an unknown name, so the active sound has to be in the model by now. A sound
  // without a voice gets no text.
  const std::string text = model().sounds.at(sound).voice.empty() ? "" : std::string(input::next_syllable(syllable_counter));
  pitch = std::fmin(std::fmax(pitch, sheet_ops::lowest_pitch), sheet_ops::highest_pitch);
  song::Note note = song::Note::flat(sound, std::fmax(start, 0.0f), pitch, std::fmax(duration, shortest_added_note));
  note.set_text(text);
  std::pair<std::size_t, std::size_t> added;
  if (motif_subject) {
    const auto motif = model().motifs.find(*motif_subject);
    if (motif == model().motifs.end()) return std::nullopt;
    // Notes in a motif carry no sound of their own; each placement names the one to use.
    note.sound = {};
    motif->second.push_back(std::move(note));
    added = {motif_row, motif->second.size() - 1};
  } else {
    auto& layers = model().layers;
    // A stale focus falls back to the first layer, and a song without layers gets one to hold the
    // note.
    if (focused_track >= layers.size()) {
      if (layers.empty()) layers.emplace_back(free_layer_name(model()));
      focused_track = 0;
    }
    auto& layer = layers[focused_track];
    // Refuses a note that would overlap in its layer, leaving the sheet selection as it was.
    // Motifs are not checked.
    if (serialize::track_overlaps(layer, sound, note.pitch, note.start, note.duration(), {})) return std::nullopt;
    layer.notes.push_back(std::move(note));
    added = {focused_track, layer.notes.size() - 1};
  }
  sheet_selection = {added};
  reserialize();
  return added;
}

void App::sheet_set_duration(std::size_t row, std::size_t note, float duration) {
  if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
    sheet_ops::scale_note_duration(*found, duration);
  } else if (row == instance_row) {
    if (auto edit = sheet_rows::placed_note_edit(*this, note)) edit->change.duration = std::fmax(duration, shortest_placed_note);
  }
}

void App::sheet_move_note_start(std::size_t row, std::size_t note, float pitch, float start) {
  sheet_shift_note_start(row, note, pitch, start);
  reserialize();
}

// Moves the start and holds the end by letting the first segment absorb the change. A note from
// beat 4 to 6 at pitch 60, moved to beat 3 and pitch 62, gets length 3 and delta -2, so it still
// ends at beat 6 on 60. Placed notes are left alone.
void App::sheet_shift_note_start(std::size_t row, std::size_t note, float pitch, float start) {
  if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
    const float pitch_change = pitch - found->pitch;
    const float new_start = std::fmax(start, 0.0f);
    const float start_change = new_start - found->start;
    found->pitch = pitch;
    found->start = new_start;
    const auto shift = [&](song::NoteSegment& first) {
      first.delta -= pitch_change;
      first.duration = std::fmax(first.duration - start_change, shortest_segment);
    };
    // A note without inner segments has just `last_segment`, which is then also its first.
    if (found->segments().empty()) {
      shift(found->last_segment);
    } else {
      found->edit_detail([&](song::NoteDetail& detail) { shift(detail.segments.front()); });
    }
  }
}

void App::sheet_move_note_end(std::size_t row, std::size_t note, float end_pitch, float length) {
  sheet_shift_note_end(row, note, end_pitch, length);
  reserialize();
}

// The inner segments stay and the last one takes the remainder. With pitch 60 and one segment of
// delta 2 and length 1, an end at 65 and length 3 gives the last segment delta 3 and length 2. A
// placed note takes only the length.
void App::sheet_shift_note_end(std::size_t row, std::size_t note, float end_pitch, float length) {
  if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
    float changes = 0.0f;
    float lengths = 0.0f;
    for (const song::NoteSegment& segment : found->segments()) {
      changes += segment.delta;
      lengths += segment.duration;
    }
    found->last_segment.delta = end_pitch - found->pitch - changes;
    found->last_segment.duration = std::fmax(length - lengths, shortest_segment);
  } else if (row == instance_row) {
    if (auto edit = sheet_rows::placed_note_edit(*this, note)) edit->change.duration = std::fmax(length, shortest_placed_note);
  }
}

void App::sheet_set_pitch(std::size_t row, std::size_t note, float pitch) {
  if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
    found->pitch = pitch;
  } else if (row == instance_row) {
    // The sheet's pitch includes the transpose: 67 shown under a transpose of 5 is stored as 62.
    if (auto edit = sheet_rows::placed_note_edit(*this, note)) edit->change.pitch = pitch - edit->transpose;
  }
}

void App::sheet_set_start(std::size_t row, std::size_t note, float start) {
  if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
    found->start = start;
  } else if (row == instance_row) {
    // Stored relative to the placement, and at least 0, so a placed note can't begin before its
    // placement does.
    if (auto edit = sheet_rows::placed_note_edit(*this, note)) edit->change.start = std::fmax(start - edit->start, 0.0f);
  }
}

void App::sheet_set_volume(std::size_t row, std::size_t note, float volume) {
  if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
    found->volume = volume_in_range(volume);
  } else if (row == instance_row) {
    if (auto edit = sheet_rows::placed_note_edit(*this, note)) edit->change.volume = volume_in_range(volume);
  }
}

// Points are beat and pitch. (1, 60), (2, 64), (4, 62) give a start at beat 1 on 60, a segment of
// delta 4 and length 1, and a last segment of delta -2 and length 2. Points that go back in time
// get length 0.
void App::sheet_set_trajectory(std::size_t row, std::size_t note, const std::vector<std::pair<float, float>>& points) {
  song::Note* found = sheet_rows::own_note(*this, row, note);
  if (!found || points.empty()) return;
  found->start = points.front().first;
  found->pitch = points.front().second;
  // A single point skips the loop and keeps this flat, short last segment.
  song::Trajectory trajectory{{}, {0.0f, shortest_added_note, song::CurveShape::ease()}};
  for (std::size_t i = 1; i < points.size(); ++i) {
    const song::NoteSegment segment{points[i].second - points[i - 1].second,
                                    std::fmax(points[i].first - points[i - 1].first, 0.0f), song::CurveShape::ease()};
    if (i + 1 < points.size()) {
      trajectory.segments.push_back(segment);
    } else {
      trajectory.last_segment = segment;
    }
  }
  found->set_trajectory(std::move(trajectory));
}

void App::sheet_adjust_volume(float change) {
  for (const auto& [row, note] : sheet_selection) {
    if (song::Note* found = sheet_rows::own_note(*this, row, note)) {
      found->volume = volume_in_range(found->volume + change);
    } else if (auto edit = row == instance_row ? sheet_rows::placed_note_edit(*this, note) : std::nullopt) {
      // Without a volume override the change counts from 1, so -0.25 stores 0.75.
      edit->change.volume = volume_in_range(edit->change.volume.value_or(1.0f) + change);
    }
  }
}

}  // namespace tavrin
