#pragma once
// One note of a layer or motif, with its pitch trajectory, and the change of
// one note that a placement can make.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/song/curve.hpp"

namespace ostrel::song {

// One piece of a pitch trajectory.
struct NoteSegment {
  // Change of pitch over the piece, in slots.
  float delta = 0.0f;
  // Length in beats; 0 for an instant jump.
  float duration = 0.0f;
  CurveShape curve = CurveShape::ease();

  bool operator==(const NoteSegment&) const = default;
};

// A pitch trajectory: leading segments and the final one.
struct Trajectory {
  std::vector<NoteSegment> segments;
  NoteSegment last_segment;

  bool operator==(const Trajectory&) const = default;
};

// Builds a trajectory of `length` beats from curve points whose x is a
// fraction of the length; points that stop before x = 1 are held to the end.
Trajectory trajectory_from_curve(const std::vector<WavePoint>& points, float length);

// Pitch offsets stepped through at a rate; no offsets means no arpeggio.
struct Arpeggio {
  std::vector<float> offsets;
  // Steps per second.
  float rate = 0.0f;

  bool operator==(const Arpeggio&) const = default;
};

// The part of a sampled sound's recording that a note plays, in seconds.
struct ClipWindow {
  float start = 0.0f;
  std::optional<float> end;

  bool operator==(const ClipWindow&) const = default;
};

// A change of one note of a placement, chosen by its 0-based index.
struct NoteOverride {
  std::uint64_t index = 0;
  bool skip = false;
  std::optional<float> pitch;
  std::optional<float> start;
  std::optional<float> duration;
  // A glide that reaches this pitch offset at the note's end.
  std::optional<float> glide;
  std::optional<float> volume;
  std::optional<std::string> text;
  std::optional<std::vector<WavePoint>> pitch_curve;

  bool operator==(const NoteOverride&) const = default;
};

struct Note {
  // Beats from the start of the layer or motif.
  float start = 0.0f;
  // Pitch in slots at the start of the note.
  float pitch = 0.0f;
  // Empty for a motif's notes, which take the placement's sound.
  std::string sound;
  std::vector<NoteSegment> segments;
  NoteSegment last_segment;
  float volume = 1.0f;
  std::vector<WavePoint> volume_curve;
  // The sung text; empty means none.
  std::string text;
  // The sung text ties into the previous note.
  bool legato = false;
  Arpeggio arpeggio;
  std::optional<ClipWindow> clip;
  // Plays of the pitch and volume curves within the note; 0 and 1 mean once.
  std::uint32_t pitch_repeat = 0;
  std::uint32_t volume_repeat = 0;

  // Every field at its default. Written out rather than left to the compiler, a note
  // made in place, as the readers make one for each note line, only gets these
  // values: otherwise the whole note is cleared to zero bytes first.
  Note() {}

  // A note with a flat pitch of `length` beats and every option at its default.
  static Note flat(std::string sound, float start, float pitch, float length);

  // Total length in beats, the sum of every segment's duration.
  float duration() const;
  // The trajectory as curve points; empty for a flat note.
  std::vector<WavePoint> pitch_curve() const;
  // The same into the vector given, which keeps its room.
  void write_pitch_curve(std::vector<WavePoint>& points) const;
  // Replaces the trajectory by one built from the points over the note's length.
  void set_pitch_curve(const std::vector<WavePoint>& points);
  // A copy of the note with the override applied; `skip` and `index` are the
  // caller's to act on.
  Note apply_override(const std::optional<NoteOverride>& change) const;

  bool operator==(const Note&) const = default;
};

}  // namespace ostrel::song
