#pragma once
// A layer: one voice line of a song with its clips, mix settings, effect
// chain and pitch grid; the item of a # Layers block.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ostrel/song/binding.hpp"
#include "ostrel/song/effect.hpp"
#include "ostrel/song/note.hpp"
#include "ostrel/song/note_list.hpp"
#include "ostrel/song/placement.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/rename.hpp"
#include "quillet/blocks.hpp"
#include "quillet/parse_error.hpp"

namespace ostrel::track::multisong {

// The structural errors of a layer block, shown as `Line` errors at the
// block line of the indented line that has nothing to belong to.
struct LayerBodyError {
  enum class Kind { CurveWithoutNote, OverrideWithoutPlacement };
  Kind kind;

  std::string message() const;
};

struct Layer {
  std::string name;
  float volume = 1.0f;
  // Used instead of `volume` when set.
  std::optional<song::VolumeBinding> volume_param;
  // A fixed cutoff is a lowpass effect; a layer only has the bound one.
  std::optional<song::CutoffBinding> cutoff_param;
  // -1 left to 1 right; not clamped when read.
  float pan = 0.0f;
  // Used instead of `pan` when set.
  std::optional<song::PanBinding> pan_param;
  bool mute = false;
  bool solo = false;
  // Beats; when set the layer repeats without end.
  std::optional<float> loop_length;
  // Beats of lead-in that only the first pass of a loop plays.
  float loop_skip = 0.0f;
  // Sorted by start after a read.
  song::NoteList notes;
  std::vector<song::MotifInstance> motifs;
  std::vector<song::SubtrackInstance> subtracks;
  // Chain order.
  std::vector<song::Effect> effects;
  // Unset: the default tuning.
  std::optional<std::string> tuning;
  std::optional<std::string> scale;
  // Hz, the frequency of pitch 0.
  float root = 440.0f;

  // A layer with every field but the name at its default.
  Layer() = default;
  explicit Layer(std::string layer_name) : name(std::move(layer_name)) {}

  // Reads the body lines of a block (numbered from 1, blank lines counted)
  // into a layer without a name. The first failure ends the reading with a
  // `Line` error at its block line, handed on at that block line so that the
  // section list moves it to the document line.
  static std::expected<Layer, quillet::ParseError> parse(const quillet::TextLines& lines);
  // Reads a `##` block: its lines as above, a failing line moved to the
  // document line, and the name from the heading.
  static std::expected<Layer, quillet::ParseError> parse_nested(const quillet::Instance& instance);
  // Appends the block body: the directive line, the notes by start, then the
  // motif and subtrack placements, every line ended by a line feed.
  void serialize(std::string& out) const;
  // Renames the layer and every sound, motif, layer, tuning, scale and
  // reverb preset it refers to; param names stay.
  void rename_references(const format::RenameMap& renames);

  bool operator==(const Layer&) const = default;
};

}  // namespace ostrel::track::multisong
