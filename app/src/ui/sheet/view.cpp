/*
 * Works out the sheet's zoom, scroll and content size, and the song length and note names it
 * shows. Content coordinates start at the scrolled origin and include the fixed gutter and ruler,
 * so beats and pitches are scaled first and those offsets added after. The functions keep no
 * state: old zoom and scroll come in as arguments and new values go back to the caller.
 */
#include "tavrin/ui/sheet/view.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "tamsel/saturate.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/zoom_bounds.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float shortest_song = 4.0f;
constexpr float fewest_beats = 16.0f;
constexpr float fewest_extra_beats = 8.0f;

bool inside(const ZoomAnchor& anchor, std::pair<float, float> point) {
  return point.first >= anchor.available_min.first && point.first <= anchor.available_max.first &&
         point.second >= anchor.available_min.second && point.second <= anchor.available_max.second;
}

// Infinite and NaN ends are skipped, so one bad note cannot stretch the song without limit.
void fold_end(float& length, float end) {
  if (std::isfinite(end)) length = std::max(length, end);
}

}  // namespace

std::optional<Zoom> fit_zoom(std::pair<float, float> available, float song_length, std::pair<float, float> range,
                             std::size_t band_count) {
  const float width = available.first - gutter_width - fit_spare;
  const float height = available.second - ruler_height - fit_spare;
  // Written as negated comparisons so that a NaN size is refused along with zero and negative
  // ones.
  if (!(width > 0.0f) || !(height > 0.0f)) return std::nullopt;
  const float per_semitone = LayerBands::semitone_height_to_fit(height, range, band_count);
  // Two spare beats are fitted after the song: 1200 px for 10 beats gives 1200 / 12 = 100 px per
  // beat, while 4 beats would give 200 and is held to 120.
  return Zoom{std::clamp(width / (song_length + 2.0f), 10.0f, 120.0f), std::clamp(per_semitone, 4.0f, 32.0f)};
}

// Steps multiply rather than add: a pending 1.5 and a step of 2 make 3.
float compounded_factor(std::optional<float> pending, float step) { return pending ? *pending * step : step; }

// Keeps the content under the anchor point at the same place on screen. Both axes take the same
// factor but are clamped apart, so one can stop at its limit while the other still zooms.
ZoomedView zoom_about(const Zoom& old, float factor, const ZoomAnchor& anchor, std::pair<float, float> scroll,
                      float range_span, std::size_t band_count, bool stacked) {
  const Zoom zoom{std::clamp(factor * old.px_per_beat, min_px_per_beat, max_px_per_beat),
                  std::clamp(factor * old.px_per_semitone, 2.0f, 40.0f)};
  std::pair<float, float> point{(anchor.available_min.first + anchor.available_max.first) / 2.0f,
                                (anchor.available_min.second + anchor.available_max.second) / 2.0f};
  // A point outside the available area is ignored and the centre of the area is used instead.
  if (anchor.point && inside(anchor, *anchor.point)) point = *anchor.point;
  const float rx = point.first - anchor.available_min.first;
  const float ry = point.second - anchor.available_min.second;
  const float cx = scroll.first + rx;
  const float cy = scroll.second + ry - bands_offset;
  // Content y measured from the first band's top, in the old and the new layout.
  const auto layout = [&](float per_semitone) {
    return LayerBands::make(0.0f, {0.0f, range_span}, per_semitone, band_count, stacked);
  };
  const float mapped = layout(old.px_per_semitone).map_y(cy, layout(zoom.px_per_semitone));
  // The gutter does not scale, so it is taken off before the ratio and put back after: content 100
  // px past the gutter at 20 px per beat lies 200 px past it at 40.
  const float x = (zoom.px_per_beat / old.px_per_beat) * (cx - gutter_width) + gutter_width - rx;
  return {zoom, {std::max(0.0f, x), std::max(0.0f, mapped + bands_offset - ry)}};
}

double total_beats(float song_length, float cursor, float available_width, float px_per_beat) {
  const float reach = std::isnan(cursor) ? song_length : std::max(song_length, cursor);
  // Room past the end is one available width in beats, but at least 8: a 4-beat song in 1000 px at
  // 50 px per beat gets 16 + 20 = 36.
  const double beats = std::max<double>(reach, fewest_beats) + std::max<double>(available_width / px_per_beat,
                                                                                 fewest_extra_beats);
  // Caps the beats so that, with the gutter added, the content is no wider than widest_content.
  return std::min(beats, static_cast<double>((widest_content - gutter_width) / px_per_beat));
}

std::pair<float, float> content_size(double total, float px_per_beat, const LayerBands& bands, bool lane) {
  // Bands that are not stacked share one band's height, so they count as one here, with no gap.
  const auto count = static_cast<float>(bands.stacked ? bands.band_count : 1);
  const float height = count * bands.band_height + (count - 1.0f) * bands.gap() + 2.0f * band_margin +
                       ruler_height + (lane ? volume_lane_height : 0.0f);
  return {static_cast<float>(total * px_per_beat) + gutter_width, height};
}

std::optional<std::pair<float, float>> reveal_scroll(const RevealTarget& target, const RevealView& view,
                                                     std::pair<float, float> scroll) {
  auto [x, y] = scroll;
  const float per_beat = view.px_per_beat;
  const auto [width, height] = view.viewport;
  if (target.beats && !view.centring) {
    const float x0 = target.beats->first * per_beat + gutter_width;
    const float x1 = target.beats->second * per_beat + gutter_width;
    // The gutter covers the left of the viewport, so a target must clear it as well as the margin.
    const float lead = gutter_width + reveal_margin;
    if (x0 < scroll.first + lead) {
      x = std::max(0.0f, x0 - lead);
    } else if (x1 > scroll.first + width - reveal_margin) {
      // The smaller scroll brings the end into view, unless the target is too wide to fit; then
      // its start is kept in view instead.
      x = std::max(0.0f, std::min(x0 - lead, x1 + reveal_margin - width));
    }
  }
  const float band = static_cast<float>(view.bands.band_of(target.band));
  // The centre of the pitch's row: y grows downwards, so a pitch 3 below view.top lies 3 rows
  // further down.
  const float row = (view.top - target.pitch) * view.bands.px_per_semitone + view.bands.stride() * band + bands_offset;
  const float row_top = row - view.bands.px_per_semitone / 2.0f;
  const float row_bottom = row + view.bands.px_per_semitone / 2.0f;
  const float head = ruler_height + reveal_margin;
  if (row_top < scroll.second + head) {
    y = std::max(0.0f, row_top - head);
  } else if (row_bottom > scroll.second + height - reveal_margin) {
    y = std::max(0.0f, std::min(row_top - head, row_bottom + reveal_margin - height));
  }
  // No value means that the target already shows or the scroll cannot move closer.
  if (x == scroll.first && y == scroll.second) return std::nullopt;
  return std::pair{x, y};
}

float centred_scroll_x(float cursor, float px_per_beat, float viewport_width) {
  // Centres the cursor in the part right of the gutter: at 500 px into the beats with 400 px
  // visible, the scroll is 300. Near the song's start it stops at 0.
  return std::max(0.0f, cursor * px_per_beat - (viewport_width - gutter_width) / 2.0f);
}

float song_length(const App& app) {
  const edit_song::Song& model = app.model();
  float length = shortest_song;
  for (const auto& layer : model.layers) {
    for (const auto& note : layer.notes) {
      const bool sampled = app.sample_note_file(note.sound, note.pitch).has_value();
      // A sampled note lasts as long as its sample where that length is known, and otherwise its
      // written duration.
      const std::optional<float> sample = sampled ? app.sample_note_beats(note.sound, note.pitch) : std::nullopt;
      fold_end(length, note.start + sample.value_or(note.duration()));
    }
    for (const auto& placed : layer.motifs) {
      const auto motif = model.motifs.find(placed.motif);
      if (motif == model.motifs.end()) continue;
      for (const auto& note : motif->second) fold_end(length, placed.start + note.start + note.duration());
    }
  }
  // The motif named here counts from beat 0, whether or not a layer places it.
  if (app.motif_subject) {
    if (const auto motif = model.motifs.find(*app.motif_subject); motif != model.motifs.end()) {
      for (const auto& note : motif->second) fold_end(length, note.start + note.duration());
    }
  }
  return length;
}

std::string note_name(float frequency) {
  static constexpr std::array<const char*, 12> names{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  if (frequency <= 0.0f) return "-";
  // Counts semitones with 440 Hz as 69. The saturating cast bounds extreme results, and 64 bits
  // leave room for the negation below.
  const auto m = static_cast<std::int64_t>(
      tamsel::saturate_cast<std::int32_t>(std::round(12.0f * std::log2(frequency / 440.0f) + 69.0f)));
  // Integer division truncates towards zero, so negatives are rounded down by hand: 60 gives C4,
  // and -1 gives B-2 rather than an octave too high.
  const std::int64_t octave = (m >= 0 ? m / 12 : -((-m + 11) / 12)) - 1;
  return names[static_cast<std::size_t>(((m % 12) + 12) % 12)] + std::to_string(octave);
}

}  // namespace tavrin::ui::sheet
