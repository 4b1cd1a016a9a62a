#pragma once
// Everything a layer plays as one flat list of notes: its own notes, its motif
// placements and its subtrack placements (other layers played inside it, at any
// depth), each note with its start as an absolute beat of the song, its pitch as an
// absolute slot of the grid that sounds it, and that grid.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/note.hpp"
#include "ostrel/song/placement.hpp"
#include "ostrel/song/scale.hpp"
#include "ostrel/song/tuning.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/player_error.hpp"
#include "tamsel/shared_text.hpp"

namespace ostrel::track::player::flatten {

// How a flattened note is tuned: the grid whose slots its pitch counts, and the
// frequency of pitch 0. The tuning is borrowed (from the document or the
// renderer's default grid) and must outlive the notes.
struct Voicing {
  const song::Tuning* tuning = nullptr;
  float root = 440.0f;

  bool operator==(const Voicing&) const = default;
};

struct FlatNote {
  song::Note note;  // a copy owned by the list
  Voicing voicing;

  bool operator==(const FlatNote&) const = default;
};

using FlatNotes = std::vector<FlatNote>;

// The per-note changes of one placement.
struct PlacementChanges {
  std::span<const song::NoteOverride> overrides;
  std::optional<song::TrimRange> trim;
};

// What a placement does to the notes it places, handed down through nested
// placements. Everything is borrowed from the document.
struct PlacementContext {
  float start_offset = 0.0f;   // beats added to every start
  float transposition = 0.0f;  // slots added to every pitch
  std::optional<tamsel::SharedText> sound;  // replaces every note's sound
  Voicing voicing;
  std::optional<PlacementChanges> changes;
  const song::Scale* snap = nullptr;  // every pitch is pulled onto it
};

// A layer may expand to no more notes than this. Placements that place each other
// several times multiply; without a bound a small document could ask for more
// notes than any memory holds.
inline constexpr std::size_t max_flat_notes = std::size_t{1} << 18;
// Nor visit more motif and subtrack placements than this: placements of layers
// without notes multiply the work as much, and would never meet the note bound.
inline constexpr std::size_t max_visited_placements = std::size_t{1} << 18;

// The layer's notes with no placement applied: start offset and transposition 0,
// no sound, the given grid and root, no changes, no snapping. The layer's own scale
// never snaps its notes; the caller chooses the grid.
std::expected<FlatNotes, PlayerError> flatten_layer(const multisong::Layer& layer, const song::Tuning& tuning,
                                                    float root, const bank::SoundBank& bank);

// The same notes in the same order, each kept as the written note and the placement
// that places it until it is asked for, so that a layer of many notes is held in
// a few bytes a note. The document must outlive it.
class PlacedNotes {
 public:
  std::size_t size() const { return notes_.size(); }
  // The note as `flatten_layer` gives it.
  FlatNote note(std::size_t index) const;

  // Keeps the notes of one placement that its trim and skips leave.
  void place(std::span<const song::Note> notes, const PlacementContext& context);
  void reserve(std::size_t notes);

 private:
  struct Placed {
    const song::Note* note;
    std::uint32_t placement;
    std::uint32_t index;  // within the placed notes, for the placement's overrides
  };
  std::vector<PlacementContext> placements_;
  std::vector<Placed> notes_;
};

std::expected<PlacedNotes, PlayerError> place_layer_notes(const multisong::Layer& layer, const song::Tuning& tuning,
                                                          float root, const bank::SoundBank& bank);

// Appends the layer's own notes, then its motif placements, then its subtrack
// placements, each expanded in place, depth first. `visiting` holds the names of
// the subtrack layers being expanded above this one (the cycle guard); it is the
// same when this returns. The first name that cannot be resolved ends it with
// "unknown motif '{}'", "unknown tuning '{}'", "unknown scale '{}'", "unknown
// layer '{}'" or "cyclic subtrack '{}'"; so does an expansion beyond
// `max_flat_notes` notes or `max_visited_placements` placements. Notes appended before an error stay in `out` for the caller to
// drop.
std::expected<void, PlayerError> flatten_into(const multisong::Layer& layer, const PlacementContext& context,
                                              const bank::SoundBank& bank, std::vector<std::string>& visiting,
                                              FlatNotes& out);

// Appends the notes with one placement applied: trim, skip and override by index,
// sound, transposition, start offset, then snapping.
void push_placed_notes(std::span<const song::Note> notes, const PlacementContext& context, FlatNotes& out);

// No tuning for no name; the bank's tuning of that name; else "unknown tuning '{}'".
std::expected<const song::Tuning*, PlayerError> named_tuning(const std::optional<std::string>& name,
                                                             const bank::SoundBank& bank);

// The slot of the scale nearest to the pitch rounded to a whole slot (halves away
// from zero, NaN as 0, saturating), across periods of `slots_per_period` slots; ties
// go down.
float snap_pitch(float pitch, const song::Scale& scale, std::size_t slots_per_period);

// Snaps the note's pitch, then re-snaps its pitch steps (its segments, the last one
// ending the glide) as one chain, so that every point of its melody lands on a scale
// slot while the steps stay relative.
void snap_note(song::Note& note, const song::Scale& scale, std::size_t slots_per_period);

}  // namespace ostrel::track::player::flatten
