#pragma once
// The notes the sheet shows, as flat records: the song's layers, the motif being
// edited, or the placement being edited in place, with read-only ghosts of what
// placements play and, around a placement, the song behind it. Notes that overlap
// on one pitch row are split into side-by-side lanes. The sheet keeps them between
// frames (note_cache.hpp).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/song/placement.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "tavrin/edit_song/song.hpp"
#include "tamsel/value_ptr.hpp"
#include "tavrin/ui/sheet/colours.hpp"

namespace tavrin {
class App;
}

namespace tavrin::ui::sheet {

// Row and note index of a note that edits cannot reach.
inline constexpr std::size_t unreachable = std::numeric_limits<std::size_t>::max();

// A large song's notes are nearly all plain, so what few of them carry (curves, a
// lyric, a recording) is held apart, and each note of the sheet stays a small record:
// the first frame of a song writes one per note it shows.
struct SheetNote {
  struct Detail {
    std::vector<ostrel::song::WavePoint> pitch_curve{};
    std::vector<ostrel::song::WavePoint> volume_curve{};  // empty for ghosts and the background
    std::string text{};
    std::optional<std::string> sample_file{};
    std::optional<float> sample_beats{};  // known once the sample is decoded

    bool empty() const;
  };

  tamsel::ValuePtr<Detail> detail;       // none when the note carries nothing of it
  std::uint32_t band = 0;                // the layer whose band and lanes the note uses
  // In 16 bits each: past 65,535 notes sounding at once in one row the lanes are
  // thinner than a pixel, and the last lane takes the rest.
  std::uint16_t lane = 0;
  std::uint16_t lane_count = 1;
  float pitch = 0.0f;
  float start = 0.0f;
  float duration = 0.0f;
  float volume = 1.0f;
  draw::Rgba colour;
  bool editable = false;
  bool outline = false;

  // Where edits reach the note: a layer, `sheet_ops::motif_row` or
  // `sheet_ops::instance_row`, and its index in the row's note list.
  std::size_t row() const;
  std::size_t note() const;
  void reach(std::size_t row, std::size_t note);
  const std::vector<ostrel::song::WavePoint>& pitch_curve() const;
  const std::vector<ostrel::song::WavePoint>& volume_curve() const;
  const std::string& text() const;
  const std::optional<std::string>& sample_file() const;
  std::optional<float> sample_beats() const { return detail ? detail->sample_beats : std::nullopt; }
  // Keeps what is given, or nothing when it is all empty.
  void set_detail(Detail given);

  // The drawn length: the sample's when the note plays one of known length.
  float length() const { return sample_beats().value_or(duration); }

 private:
  // In 32 bits each: no song holds four billion layers or notes in one, and the rows
  // past every layer keep their places at the top of the range.
  std::uint32_t row_ = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t note_ = std::numeric_limits<std::uint32_t>::max();
};

// What ghosts and resolved notes read of a motif or subtrack placement.
struct PlacementView {
  std::optional<ostrel::song::TrimRange> trim;
  std::string_view name;
  std::span<const ostrel::song::NoteOverride> overrides;
  float start = 0.0f;
  float transpose = 0.0f;

  static PlacementView of(const ostrel::song::MotifInstance& placed);
  static PlacementView of(const ostrel::song::SubtrackInstance& placed);
  // Whether the placement drops the note: trimmed away or skipped by an override.
  bool hides(std::size_t note) const;
};

struct ResolvedNote {
  std::vector<ostrel::song::WavePoint> pitch_curve;
  float pitch = 0.0f;
  float start = 0.0f;
  float duration = 0.0f;
  std::string text;
};

// A placed note as the placement plays it: its first override applied (the volume
// is not), moved by the placement's start and transposition.
ResolvedNote resolve_instance_note(const PlacementView& view, const ostrel::song::Note& note, std::size_t index);

// Appends the ghosts of one placement's notes, in the placement's colour.
void push_instance_ghosts(std::vector<SheetNote>& out, std::size_t band, const PlacementView& view,
                          std::span<const ostrel::song::Note> notes, std::uint8_t alpha, bool outline);

// Which layers the song sheet shows: those not muted and, while any layer is
// soloed, soloed; a layer it does not show has no notes, ghosts or ties there.
std::vector<bool> shown_layers(std::span<const ostrel::track::multisong::Layer> layers);

// What the song's notes are collected from: the model, the layers shown at full
// strength (every one when none is named), the motif the pointer rests on, and the
// editor whose decoded samples give sampled notes their lengths (none: no sample is
// decoded yet). Collecting reads nothing else, so it may run away from the window's
// thread on a model no one else writes.
struct SongSource {
  const edit_song::Song& model;
  const std::set<std::size_t>& visible_layers;
  const std::optional<std::string>& hovered_motif;
  const App* decoded = nullptr;

  static SongSource of(const App& app);
  bool visible(std::size_t layer) const { return visible_layers.empty() || visible_layers.contains(layer); }
};

// What one layer of the song shows there, appended: its own notes, and the ghosts of
// what it places. The list of the song is, for every shown layer in order, the one
// and then the other.
void collect_layer_notes(const SongSource& source, std::size_t layer, std::vector<SheetNote>& out);
void collect_layer_ghosts(const SongSource& source, std::size_t layer, std::vector<SheetNote>& out);

// Every note the current subject shows, in drawing order before lanes and classes.
std::vector<SheetNote> collect_sheet_notes(const App& app);
// The same into a list whose room is kept from the collection before.
void collect_sheet_notes(const App& app, std::vector<SheetNote>& out);

// Gives each note its lane: notes of one band (when stacked) and one rounded pitch
// that overlap by more than a ten-thousandth of a beat form a cluster sharing one
// lane count.
void assign_stack_lanes(std::vector<SheetNote>& notes, bool stacked);

// The group whose lanes a note shares: its band when stacked, and its pitch row.
using LaneGroup = std::uint64_t;
LaneGroup lane_group(const SheetNote& note, bool stacked);
// The same for the notes of several lists taken one after another as one list, in
// the groups named only (in every group when none are named): the lanes of the
// other groups stay as they were.
void assign_stack_lanes(std::span<std::vector<SheetNote>* const> lists, bool stacked,
                        const std::unordered_set<LaneGroup>* only);

}  // namespace tavrin::ui::sheet
