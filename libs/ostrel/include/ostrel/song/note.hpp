#pragma once
// One note of a layer or motif, with its pitch trajectory, and the change of
// one note that a placement can make.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "tamsel/shared_text.hpp"
#include "tamsel/value_ptr.hpp"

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

// What few notes carry besides a start, a pitch, a sound, a final segment and a
// volume: pitch pieces before the final one, a volume curve, sung text, an arpeggio,
// a part of a recording, repeated curves.
struct NoteDetail {
  // The pitch trajectory's pieces before the note's final segment.
  std::vector<NoteSegment> segments;
  std::vector<WavePoint> volume_curve;
  // The sung text; empty means none.
  std::string text;
  Arpeggio arpeggio;
  std::optional<ClipWindow> clip;
  // Plays of the pitch and volume curves within the note; 0 and 1 mean once.
  std::uint32_t pitch_repeat = 0;
  std::uint32_t volume_repeat = 0;
  // The sung text ties into the previous note.
  bool legato = false;

  bool operator==(const NoteDetail&) const = default;
};

// The detail of a note that carries none. Made at compile time, so that it is
// there before any note is read.
inline constinit const NoteDetail no_note_detail{};

// A song of a few hundred thousand notes keeps each of them small: nearly all are
// plain, so their detail is left out and costs one empty pointer. A note never
// keeps a detail at its defaults.
struct Note {
  // Beats from the start of the layer or motif.
  float start = 0.0f;
  // Pitch in slots at the start of the note.
  float pitch = 0.0f;
  // Empty for a motif's notes, which take the placement's sound. Shared by the
  // notes read from one layer that name the same sound.
  tamsel::SharedText sound;
  NoteSegment last_segment;
  float volume = 1.0f;

  // Every field at its default. Written out rather than left to the compiler, a note
  // made in place, as the readers make one for each note line, only gets these
  // values: otherwise the whole note is cleared to zero bytes first.
  Note() {}

  // A note with a flat pitch of `length` beats and every option at its default.
  static Note flat(tamsel::SharedText sound, float start, float pitch, float length);

  const NoteDetail& detail() const { return detail_ ? *detail_ : no_note_detail; }
  bool has_detail() const { return static_cast<bool>(detail_); }
  // Replaces the detail by the one given; one at its defaults leaves none.
  void set_detail(NoteDetail detail) {
    if (detail == no_note_detail) {
      detail_.reset();
    } else {
      detail_.edit() = std::move(detail);
    }
  }
  // Changes the detail in place through `change(NoteDetail&)`: a note without one
  // gets one at its defaults first, and one left at its defaults is dropped.
  template <class Change>
  void edit_detail(Change&& change) {
    std::forward<Change>(change)(detail_.edit());
    drop_detail_at_defaults();
  }
  // Changes every segment in place, in the trajectory's order, the final one last.
  template <class Change>
  void edit_each_segment(Change&& change) {
    if (detail_) {
      for (NoteSegment& segment : detail_.edit().segments) change(segment);
    }
    change(last_segment);
  }

  const std::vector<NoteSegment>& segments() const { return detail().segments; }
  const std::vector<WavePoint>& volume_curve() const { return detail().volume_curve; }
  const std::string& text() const { return detail().text; }
  const Arpeggio& arpeggio() const { return detail().arpeggio; }
  const std::optional<ClipWindow>& clip() const { return detail().clip; }
  std::uint32_t pitch_repeat() const { return detail().pitch_repeat; }
  std::uint32_t volume_repeat() const { return detail().volume_repeat; }
  bool legato() const { return detail().legato; }

  void set_segments(std::vector<NoteSegment> segments) { set(&NoteDetail::segments, std::move(segments)); }
  void set_volume_curve(std::vector<WavePoint> curve) { set(&NoteDetail::volume_curve, std::move(curve)); }
  void set_text(std::string text) { set(&NoteDetail::text, std::move(text)); }
  void set_arpeggio(Arpeggio arpeggio) { set(&NoteDetail::arpeggio, std::move(arpeggio)); }
  void set_clip(std::optional<ClipWindow> clip) { set(&NoteDetail::clip, clip); }
  void set_pitch_repeat(std::uint32_t plays) { set(&NoteDetail::pitch_repeat, plays); }
  void set_volume_repeat(std::uint32_t plays) { set(&NoteDetail::volume_repeat, plays); }
  void set_legato(bool legato) { set(&NoteDetail::legato, legato); }

  // Total length in beats, the sum of every segment's duration.
  float duration() const;
  // The trajectory as curve points; empty for a flat note.
  std::vector<WavePoint> pitch_curve() const;
  // The same into the vector given, which keeps its room.
  void write_pitch_curve(std::vector<WavePoint>& points) const;
  // Replaces the trajectory by one built from the points over the note's length.
  void set_pitch_curve(const std::vector<WavePoint>& points);
  // Replaces the trajectory by the one given.
  void set_trajectory(Trajectory trajectory);
  // A copy of the note with the override applied; `skip` and `index` are the
  // caller's to act on.
  Note apply_override(const std::optional<NoteOverride>& change) const;

  bool operator==(const Note&) const = default;

 private:
  // Sets one value of the detail: a default value on a note without detail leaves
  // it without, and a detail brought back to its defaults is dropped.
  template <class Value>
  void set(Value NoteDetail::*field, Value value) {
    const bool to_default = value == Value{};
    if (to_default && !detail_) return;
    detail_.edit().*field = std::move(value);
    if (to_default) drop_detail_at_defaults();
  }
  void drop_detail_at_defaults() {
    if (detail_ && *detail_ == no_note_detail) detail_.reset();
  }

  tamsel::ValuePtr<NoteDetail> detail_;
};

}  // namespace ostrel::song
