#pragma once
// What the sheet's note edits share beyond the application state: the two rows that
// stand for the motif and the placement being edited, the fields a note shows, the
// piano's pitch reach, and the rules for stretching a note, limiting a group move
// and finding the nearest pitch of another tuning.

#include <cstddef>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/tuning.hpp"

namespace tavrin::sheet_ops {

// Sheet rows from 0 up are the current song's layers; these two sort after all of
// them: the notes of the motif being edited, and those of the placement being edited.
inline constexpr std::size_t motif_row = std::numeric_limits<std::size_t>::max();
inline constexpr std::size_t instance_row = motif_row - 1;

// The pitches a note is given on the sheet, whatever way it comes in (placed, moved,
// dragged, nudged or recorded): the reach of the piano, whose keys span offsets -11
// to +21 from the home key over octaves -3 to +4, from A#0 (29 Hz) to F#10 (23.7 kHz,
// the last semitone below the output's 24 kHz limit). The sheet shows all of it.
inline constexpr float lowest_pitch = -11.0f - 12.0f * 3.0f;
inline constexpr float highest_pitch = 21.0f + 12.0f * 4.0f;

// A note as the sheet shows it; for a placement's note, as placed.
struct NoteFields {
  float pitch = 0.0f;
  float start = 0.0f;
  float duration = 0.0f;
  float glide = 0.0f;

  bool operator==(const NoteFields&) const = default;
};

// The two curves of a note.
enum class CurveKind { Pitch, Volume };

// A placement's override of one note, with where the placement puts its motif.
struct InstanceEdit {
  ostrel::song::NoteOverride& change;
  float start = 0.0f;      // the placement's start beat
  float transpose = 0.0f;  // its transposition in slots
};

// Stretches the note's pitch path to `duration` beats (at least 0.01), every segment
// in proportion; a path of no length gets its last segment that long.
void scale_note_duration(ostrel::song::Note& note, float duration);

// The part of a move by (pitch_change, beat_change) that a group of notes at these
// (pitch, start) places may make: pitches kept within the sheet's pitches (a group
// already past a bound may still move back), no start before beat 0.
std::pair<float, float> group_move_deltas(std::span<const std::pair<float, float>> notes, float pitch_change,
                                          float beat_change);

// The whole pitch of the tuning whose frequency from the base lies nearest to the
// given one in log frequency; ties go to the lower pitch.
float nearest_pitch(const ostrel::song::Tuning& tuning, float frequency, float base_frequency);

}  // namespace tavrin::sheet_ops
