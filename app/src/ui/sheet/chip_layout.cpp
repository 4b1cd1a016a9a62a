#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "tavrin/edit_song/song.hpp"
#include "tavrin/ui/sheet/chips.hpp"

namespace tavrin::ui::sheet {

namespace {

namespace song = ostrel::song;
using Layer = ostrel::track::multisong::Layer;

// One placement of a layer: its motif instances first, numbered from 0, then its
// subtrack instances, numbered from 0 on their own.
struct PlacementEntry {
  Placement kind = Placement::Motif;
  std::size_t index = 0;
  const std::string& name;  // the motif, or the placed layer
  float start = 0.0f;
  float transpose = 0.0f;
};

// Visits each placement of the layer in that order, copying nothing: a layer may
// place a motif hundreds of thousands of times.
template <typename Visit>
void for_each_placement(const Layer& holder, Visit visit) {
  for (std::size_t i = 0; i < holder.motifs.size(); ++i) {
    const auto& placed = holder.motifs[i];
    visit(PlacementEntry{Placement::Motif, i, placed.motif, placed.start, placed.transpose});
  }
  for (std::size_t i = 0; i < holder.subtracks.size(); ++i) {
    const auto& placed = holder.subtracks[i];
    visit(PlacementEntry{Placement::Subtrack, i, placed.layer, placed.start, placed.transpose});
  }
}

constexpr float margin_share = 0.6f;
constexpr float straight_tolerance = 1.1920929e-7f;

// The pitch a note glides to when its curve is one straight ramp from its start.
float glide_end(const song::Note& note) {
  const std::vector<song::WavePoint> curve = note.pitch_curve();
  if (curve.size() != 2 || curve[0].x != 0.0f || curve[0].y != 0.0f) return 0.0f;
  return std::fabs(curve[1].x - 1.0f) <= straight_tolerance ? curve[1].y : 0.0f;
}

const Layer* layer_named(const edit_song::Song& model, const std::string& name) {
  for (const auto* list : {&model.layers, &model.other_layers}) {
    const auto found = std::ranges::find(*list, name, &Layer::name);
    if (found != list->end()) return &*found;
  }
  return nullptr;
}

const std::vector<song::Note>* placed_notes(const edit_song::Song& model, const PlacementEntry& entry) {
  if (entry.kind == Placement::Subtrack) {
    const Layer* layer = layer_named(model, entry.name);
    return layer ? &layer->notes.all() : nullptr;
  }
  const auto motif = model.motifs.find(entry.name);
  return motif == model.motifs.end() ? nullptr : &motif->second;
}

struct Extent {
  float first = std::numeric_limits<float>::infinity();
  float last = -std::numeric_limits<float>::infinity();
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();

  // The note placed at the start, transposed; NaN leaves a bound as it was.
  void take(const song::Note& note, float start, float transpose) {
    first = std::fmin(first, note.start + start);
    last = std::fmax(last, note.start + start + note.duration());
    for (const float pitch : {note.pitch + transpose, note.pitch + glide_end(note) + transpose}) {
      low = std::fmin(low, pitch);
      high = std::fmax(high, pitch);
    }
  }
};

// The beats the placed notes span from the placement's start, each list looked at
// once however often it is placed: a placement far from the beats asked for is left
// out before its own notes are looked at.
class PlacedSpans {
 public:
  bool may_reach(const std::vector<song::Note>& notes, float start, const BeatSpan& beats) {
    auto [found, added] = spans_.try_emplace(&notes);
    if (added) {
      for (const song::Note& note : notes) found->second.take(note, 0.0f, 0.0f);
    }
    const Extent& extent = found->second;
    // Without notes, the chip is a beat wide at the start.
    const float first = std::isfinite(extent.first) ? extent.first : 0.0f;
    const float last = std::isfinite(extent.last) ? extent.last : 1.0f;
    // A beat of slack for the rounding of the sums in the other order.
    return !(start + first > beats.last + 1.0f || start + last < beats.first - 1.0f);
  }

 private:
  std::unordered_map<const std::vector<song::Note>*, Extent> spans_;
};

}  // namespace

std::vector<Chip> build_chips(const edit_song::Song& model, const SheetMapping& mapping, const BeatSpan& beats) {
  std::vector<Chip> chips;
  const LayerBands& bands = mapping.bands;
  const float per_semitone = bands.px_per_semitone;
  const float margin = margin_share * per_semitone;
  PlacedSpans spans;
  for (std::size_t layer = 0; layer < model.layers.size(); ++layer) {
    const float top = bands.band_top(bands.band_of(layer));
    for_each_placement(model.layers[layer], [&](const PlacementEntry& entry) {
      const std::vector<song::Note>* notes = placed_notes(model, entry);
      if (notes == nullptr) return;
      // NaN starts are kept: what is no number is drawn as the writer meant it.
      if (std::isfinite(entry.start) && !spans.may_reach(*notes, entry.start, beats)) return;
      Extent extent;
      for (const song::Note& note : *notes) extent.take(note, entry.start, entry.transpose);
      Chip chip{entry.name, layer, entry.index, 0, 0, 0, 0, entry.start, entry.transpose, entry.kind};
      if (std::isfinite(extent.first)) {
        chip.x0 = mapping.x(extent.first);
        chip.x1 = mapping.x(extent.last);
        chip.y0 = top + (bands.highest_pitch - extent.high) * per_semitone - margin;
        chip.y1 = top + (bands.highest_pitch - extent.low) * per_semitone + margin;
      } else {
        chip.x0 = mapping.x(entry.start);
        chip.x1 = chip.x0 + mapping.px_per_beat;
        chip.y0 = top + (bands.highest_pitch - entry.transpose) * per_semitone;
        chip.y1 = chip.y0 + per_semitone;
      }
      chips.push_back(std::move(chip));
    });
  }
  return chips;
}

std::pair<float, float> dragged_placement(const ChipDrag& drag, Point at, const SheetMapping& mapping, float snap,
                                          bool shift) {
  float start = std::max(0.0f, drag.start + (at.x - drag.origin.first) / mapping.px_per_beat);
  if (snap > 0.0f && !shift) start = std::round(start / snap) * snap;
  const float transpose = std::round(drag.transpose - (at.y - drag.origin.second) / mapping.bands.px_per_semitone);
  return {start, transpose};
}

}  // namespace tavrin::ui::sheet
