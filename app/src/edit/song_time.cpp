/*
 * Inserts, removes and stretches time in the current song by rewriting the beats of notes, motif
 * placements, subtitles, markers and beat-based jumps, and the song length. Spans include their
 * first beat and exclude their end. Layers in other_layers are not touched.
 */
#include "tavrin/edit/song_time.hpp"

#include <algorithm>

#include "tavrin/edit/sheet_ops.hpp"

namespace tavrin::editing {

namespace {

namespace song = ostrel::song;

// Calls `move` with every start the time operations reach.
template <class Move>
void for_each_start(edit_song::Song& model, Move move) {
  for (auto& layer : model.layers) {
    for (song::Note& note : layer.notes.edit()) move(note.start);
    for (song::MotifInstance& placement : layer.motifs) move(placement.start);
  }
  for (auto& subtitle : model.subtitles) move(subtitle.beat);
}

// Beats never go below 0: moving 2 by -5 gives 0.
float moved(float value, float beats) { return std::max(value + beats, 0.0f); }

// Calls `move` with the beat of every marker and of every jump-at given at a beat:
// the places where the song's flow turns, which go with the music around them.
template <class Move>
void for_each_turning_point(edit_song::Song& model, Move move) {
  for (auto& marker : model.markers) move(marker.beat);
  for (auto& jump : model.jumps_at) {
    if (auto* at = std::get_if<ostrel::track::multisong::SongPosition::Beat>(&jump.at.at)) move(at->beat);
  }
}

}  // namespace

// Something exactly at the given beat moves too. Negative beats pull the music earlier.
void shift_song_time(edit_song::Song& model, float beat, float beats) {
  const auto shift = [&](float& start) {
    if (start >= beat) start = moved(start, beats);
  };
  for_each_start(model, shift);
  for_each_turning_point(model, shift);
  if (model.length && *model.length >= beat) model.length = moved(*model.length, beats);
}

void remove_song_time(edit_song::Song& model, float first, float beats) {
  const float end = first + beats;
  auto inside = [&](float start) { return start >= first && start < end; };
  // Erasing must come before shifting. With first 4 and beats 4, a note at 10 moves to 6, inside
  // the removed span, and would be erased if the order were reversed.
  for (auto& layer : model.layers) {
    std::erase_if(layer.notes.edit(), [&](const song::Note& note) { return inside(note.start); });
    std::erase_if(layer.motifs, [&](const song::MotifInstance& placement) { return inside(placement.start); });
  }
  std::erase_if(model.subtitles, [&](const auto& subtitle) { return inside(subtitle.beat); });
  for_each_start(model, [&](float& start) {
    if (start >= end) start = moved(start, -beats);
  });
  // A turning point in the span is kept, where the span was.
  for_each_turning_point(model, [&](float& point) {
    if (point >= end) {
      point = moved(point, -beats);
    } else if (inside(point)) {
      point = first;
    }
  });
  if (model.length && *model.length >= end) model.length = moved(*model.length, -beats);
}

// Returns how many motif placements start in the region. Their starts are scaled but nothing else
// about them is, so the caller can tell that some were only moved.
std::size_t scale_song_region(edit_song::Song& model, float start, float end, float factor) {
  // What follows the region moves by the length it gains or loses. For 4 to 8 at factor 2 the
  // shift is 4: beat 6 becomes 8 and beat 8 becomes 12.
  const float shift = (factor - 1.0f) * (end - start);
  auto place = [&](float& beat) {
    if (beat >= end) {
      beat = moved(beat, shift);
      return false;
    }
    if (beat < start) return false;
    beat = start + (beat - start) * factor;
    return true;
  };
  std::size_t moved_placements = 0;
  for (auto& layer : model.layers) {
    for (song::Note& note : layer.notes.edit()) {
      // The start is tested before place changes it, since a scaled start may land past the end. A
      // note starting inside is stretched whole, even where it rings past the end; one starting
      // earlier keeps its length.
      if (note.start >= start && note.start < end) {
        sheet_ops::scale_note_duration(note, note.duration() * factor);
      }
      place(note.start);
    }
    for (song::MotifInstance& placement : layer.motifs) moved_placements += place(placement.start) ? 1 : 0;
  }
  for (auto& subtitle : model.subtitles) place(subtitle.beat);
  for_each_turning_point(model, place);
  if (model.length && *model.length >= end) model.length = moved(*model.length, shift);
  return moved_placements;
}

}  // namespace tavrin::editing
