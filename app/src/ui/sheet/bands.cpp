/*
 * Converts between screen heights and pitches on a sheet whose layers are stacked in bands or
 * share a single one, and works out which pitches it shows. Heights grow downward, so a band's top
 * is the highest pitch. map_y carries a point from one geometry to another, as when the zoom
 * changes. The range functions build on each other: the notes are folded, the fold is widened to
 * whole octaves, and the bottom is then lowered to the editable pitches.
 */
#include "tavrin/ui/sheet/bands.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tamsel/saturate.hpp"
#include "tavrin/edit/sheet_ops.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float gap_cap = 12.0f;
constexpr float gap_per_semitone = 1.5f;
constexpr float default_span = 24.0f;
constexpr float octave = 12.0f;

void fold_pitch(std::pair<float, float>& range, float pitch) {
  if (std::isnan(pitch)) return;
  range.first = std::min(range.first, pitch);
  range.second = std::max(range.second, pitch);
}

void fold_notes(std::pair<float, float>& range, const std::vector<ostrel::song::Note>& notes, float transpose) {
  for (const auto& note : notes) fold_pitch(range, note.pitch + transpose);
}

// Whole octaves beyond the default span that hold `beyond` slots, never negative.
float octaves_for(float beyond) { return std::max(0.0f, std::ceil(beyond / octave)); }

}  // namespace

// The gap grows with the zoom up to its cap: 4 pixels a semitone give 6, and from 8 on it stays at
// 12.
float band_gap(float px_per_semitone) { return std::min(gap_per_semitone * px_per_semitone, gap_cap); }

LayerBands LayerBands::make(float top, std::pair<float, float> range, float px_per_semitone, std::size_t band_count,
                            bool stacked) {
  // At least one band is kept, so that band_count - 1 cannot wrap around.
  return {std::max<std::size_t>(band_count, 1), top, (range.second - range.first) * px_per_semitone, range.second,
          px_per_semitone, stacked};
}

// A layer past the end falls into the last band: with three stacked bands, layer 5 gives 2.
std::size_t LayerBands::band_of(std::size_t layer) const { return stacked ? std::min(layer, band_count - 1) : 0; }

float LayerBands::band_top(std::size_t band) const { return top + static_cast<float>(band_of(band)) * stride(); }

float LayerBands::pitch_y(std::size_t band, float pitch) const {
  return band_top(band) + (highest_pitch - pitch) * px_per_semitone;
}

std::size_t LayerBands::band_at(float y) const {
  if (!stacked || band_height <= 0.0f) return 0;
  const float quotient = std::floor((y - top) / stride());
  // Written as a negation so that NaN ends in band 0 too, along with points above the second band.
  if (!(quotient > 0.0f)) return 0;
  return std::min(tamsel::saturate_cast<std::size_t>(quotient), band_count - 1);
}

float LayerBands::pitch_at(float y) const { return pitch_in_band(band_at(y), y); }

float LayerBands::pitch_in_band(std::size_t band, float y) const {
  return highest_pitch - (y - band_top(band)) / px_per_semitone;
}

float LayerBands::map_y(float y, const LayerBands& other) const {
  const std::size_t band = band_at(y);
  const float local = y - band_top(band);
  const float base = other.top + static_cast<float>(band) * other.stride();
  const std::size_t bands = stacked ? band_count : 1;
  // Band and gap scale differently because the gap is capped. Going from 4 to 16 pixels a semitone
  // over 24 semitones, bands grow from 96 to 384 and gaps from 6 to 12: a point 48 into the band
  // lands at 192, and one at 99 lands at 384 + 3 * 12 / 6 = 390. Below the last band there is no
  // gap, so the band's scale goes on.
  if (local > band_height && band + 1 < bands) {
    return base + other.band_height + (local - band_height) * other.gap() / gap();
  }
  return base + local * (other.px_per_semitone / px_per_semitone);
}

float LayerBands::semitone_height_to_fit(float height, std::pair<float, float> range, std::size_t count) {
  const auto bands = static_cast<float>(std::max<std::size_t>(count, 1));
  const float rows = (range.second - range.first) * bands;
  const float gaps = bands - 1.0f;
  // Solved for capped gaps first, and kept only if the result really reaches the cap. Two bands of
  // 24 semitones in 492 pixels give (492 - 12) / 48 = 10, which does. In 198 pixels it gives
  // 3.875, which does not, so the second formula yields 198 / 49.5 = 4.
  const float capped = (height - gap_cap * gaps) / rows;
  if (gap_per_semitone * capped >= gap_cap) return capped;
  return height / (rows + gap_per_semitone * gaps);
}

std::pair<float, float> pitch_range(const edit_song::Song& model) {
  // Starting at zero keeps pitch 0 in the range, also for a song without notes.
  std::pair<float, float> range{0.0f, 0.0f};
  for (const auto& layer : model.layers) fold_notes(range, layer.notes, 0.0f);
  // Motifs count once as written, placed or not, and again below with the transpose of each
  // placement. A placement of an unknown motif adds nothing.
  for (const auto& [name, notes] : model.motifs) fold_notes(range, notes, 0.0f);
  for (const auto& layer : model.layers) {
    for (const auto& placed : layer.motifs) {
      if (const auto motif = model.motifs.find(placed.motif); motif != model.motifs.end()) {
        fold_notes(range, motif->second, placed.transpose);
      }
    }
  }
  return range;
}

std::pair<float, float> fitted_range(std::pair<float, float> fold) {
  // A fold from -30 to 40 is 6 below and 16 above the default span, which makes one octave down
  // and two up: -36 to 48, before the limits are applied.
  const float bottom = -default_span - octave * octaves_for(-default_span - fold.first);
  const float top = default_span + octave * octaves_for(fold.second - default_span);
  return {std::max(bottom, -farthest_displayed_pitch), std::min(top, farthest_displayed_pitch)};
}

std::pair<float, float> displayed_range(std::pair<float, float> fold) {
  const std::pair<float, float> fitted = fitted_range(fold);
  const float reach = -default_span - octave * octaves_for(-default_span - sheet_ops::lowest_pitch);
  // The reach is compared after fitting, so the limit on the fitted bottom cannot cut off the
  // lowest editable pitch.
  return {std::min(fitted.first, reach), fitted.second};
}

}  // namespace tavrin::ui::sheet
