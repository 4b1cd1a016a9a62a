/*
 * Paints the song sheet's ruler, markers, grid, pitch gutter, band outlines, phrase ties, sample
 * profiles and waveform into an ImDrawList. SheetMapping turns beats into x positions and
 * LayerBands turns pitches into y positions. The longer loops first read the painter's clip
 * rectangle and walk only the rows, bars, frames or columns near it, so their cost follows what is
 * in view. Later shapes cover earlier ones, so fills go down before the lines and names that
 * belong on them. The song is only read; what lasts between calls are the waveform cache and the
 * caller's tie cache.
 */
#include "tavrin/ui/sheet/draw.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "brevik/fonts.hpp"
#include "tamsel/saturate.hpp"
#include "palette.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/notes.hpp"
#include "tavrin/ui/sheet/waveform.hpp"

namespace tavrin::ui::sheet::draw {

namespace {

constexpr float ruler_text_size = 10.0f;
constexpr float bar_tick_height = 10.0f;
constexpr float octave_label_size = 11.0f;
constexpr float wide_key = 38.0f;
constexpr float narrow_key = 24.8f;
constexpr std::uint8_t tie_alpha = 200;
constexpr std::uint8_t faint_tie_alpha = 60;

// The part of [from, to] inside [low, high].
std::pair<float, float> clipped(float from, float to, float low, float high) {
  // Ranges that do not meet come back reversed: [0, 10] within [20, 30] gives (20, 10). Callers
  // have to test that the first is below the second before drawing.
  return {std::max(from, low), std::min(to, high)};
}

// A plain cast of a double outside the integer's range is undefined, and dividing by a tiny bar
// width can produce one.
std::int64_t whole(double value) { return tamsel::saturate_cast<std::int64_t>(value); }

// The built-in % keeps the sign of a negative value, and pitches go below zero: -1 % 12 is -1,
// while this gives 11. The divisor must be positive.
std::int64_t floor_mod(std::int64_t value, std::int64_t n) { return ((value % n) + n) % n; }
// Rounds down where / rounds towards zero: for -1 and 12 it is (-1 - 11) / 12 = -1, not 0.
std::int64_t floor_div(std::int64_t value, std::int64_t n) { return (value - floor_mod(value, n)) / n; }

bool black_key_class(std::int64_t pitch) {
  // Adding 69 turns the pitch into a MIDI key number, where multiples of 12 are C. Pitch 0 is then
  // key 69, remainder 9, the white key A; pitch 1 gives 10, a black one.
  switch (floor_mod(pitch + 69, 12)) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
  }
}

ImFont& mono() { return *brevik::fonts::font(brevik::fonts::TextStyle::Monospace); }

ImVec2 text_size(float size, std::string_view text) {
  // A string_view need not end in a null character, so the end of the text is passed along.
  return mono().CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

void text(ImDrawList& painter, float size, ImVec2 at, ImU32 colour, std::string_view value) {
  painter.AddText(&mono(), size, at, colour, value.data(), value.data() + value.size());
}

void horizontal(ImDrawList& painter, const brevik::Rect& area, const brevik::Rect& clip, float y, ImU32 colour,
                float width) {
  const auto [left, right] = clipped(area.min.x, area.max.x, clip.min.x, clip.max.x);
  if (left < right) painter.AddLine({left, y}, {right, y}, colour, width);
}

// Appended rather than concatenated: GCC 12 warns falsely on `"+" + std::string`.
std::string signed_number(std::int64_t value) {
  std::string text = value > 0 ? "+" : "";
  text += std::to_string(value);
  return text;
}

std::string octave_label(std::int64_t octave) {
  std::string text = "C";
  text += std::to_string(octave);
  return text;
}

std::string tuning_label_of(std::int64_t pitch, std::int64_t slot, std::int64_t period, float px_per_semitone) {
  // Pitch 0 is also slot 0, so it has to be tested first. With 31 slots, pitch 31 is labelled "+1"
  // and pitch -1 is labelled "30", the latter only where rows are at least 7 pixels high.
  if (pitch == 0) return "root";
  if (slot == 0) return signed_number(period);
  return px_per_semitone >= 7.0f ? std::to_string(slot) : std::string();
}

Rgba dimmed(Rgba colour) {
  // The alpha is dimmed along with the colours: 200 becomes 110, and a full 255 becomes 140.
  const auto dim = [](std::uint8_t byte) {
    return static_cast<std::uint8_t>(std::clamp(std::round(byte * 0.55f), 0.0f, 255.0f));
  };
  return {dim(colour.r), dim(colour.g), dim(colour.b), dim(colour.a)};
}

// The end offset of a plain glide: a two-point curve from (0, 0) to x = 1.
float glide_end(const ostrel::song::Note& note) {
  const auto curve = note.pitch_curve();
  // Any other curve gives 0, so a tie then leaves from the note's own pitch.
  if (curve.size() != 2 || curve[0].x != 0.0f || curve[0].y != 0.0f) return 0.0f;
  return std::fabs(curve[1].x - 1.0f) <= 1.1920929e-7f ? curve[1].y : 0.0f;
}

// std::min with a NaN depends on the order of its arguments, so the other number is chosen
// explicitly. On screen the smaller y is the higher point.
float lower_of(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}

// A run of pitched frames, with points closer than a pixel to the last kept left out.
void keep_point(ImVector<ImVec2>& run, ImVec2 point) {
  // The kept point takes the newer y but holds its x, so the distance goes on growing until a new
  // point is due. From x = 10.0, 10.4, 10.8 and 11.0 the run keeps 10.0, with the y of 10.8, and
  // 11.0.
  if (!run.empty() && point.x - run.back().x < 1.0f) {
    run.back().y = point.y;
    return;
  }
  run.push_back(point);
}

// Emptying the run starts the next line afresh, so two voiced stretches are not joined. A run of
// one point draws nothing.
void flush_run(ImDrawList& painter, ImVector<ImVec2>& run) {
  if (!run.empty()) painter.AddPolyline(run.Data, run.Size, palette::profile_pitch_line, ImDrawFlags_None, 2.0f);
  run.clear();
}

}  // namespace

ImU32 packed(Rgba colour) { return IM_COL32(colour.r, colour.g, colour.b, colour.a); }

brevik::Rect clip_of(const ImDrawList& painter) { return {painter.GetClipRectMin(), painter.GetClipRectMax()}; }

void draw_ruler(ImDrawList& painter, const brevik::Rect& area, float top, double total, const SheetMapping& mapping,
                std::int32_t beats_per_bar) {
  const brevik::Rect clip = clip_of(painter);
  const auto [left, right] = clipped(area.min.x, area.max.x, clip.min.x, clip.max.x);
  if (left < right) painter.AddRectFilled({left, top}, {right, top + ruler_height}, palette::ruler_background);
  // A count of zero or less is treated as one beat per bar, which keeps the divisions below valid.
  const double bar = std::max(beats_per_bar, 1);
  // The ruler goes on 8 beats past the end: a total of 30 in bars of 4 gives ceil(38 / 4) = 10
  // bars.
  const std::int64_t bars = whole(std::ceil((total + 8.0) / bar));
  const double bar_px = bar * mapping.px_per_beat;
  // One bar more to the left is included, because its number is drawn to the right of its line and
  // may reach into view when the line does not.
  const std::int64_t first = std::max<std::int64_t>(0, whole(std::floor((clip.min.x - mapping.x0) / bar_px)) - 1);
  const std::int64_t last = std::min(bars - 1, whole(std::ceil((clip.max.x - mapping.x0) / bar_px)));
  // Each bar's number stands just right of a tick at its bar line, where the bar begins.
  for (std::int64_t i = first; i <= last; ++i) {
    // Multiplied out in double and narrowed last, so no error builds up from bar to bar.
    const float line = static_cast<float>(mapping.x0 + static_cast<double>(i) * bar_px);
    painter.AddLine({line + 0.5f, top}, {line + 0.5f, top + bar_tick_height}, palette::bar_number, 1.0f);
    text(painter, ruler_text_size, {line + 3.0f, top + 3.0f}, palette::bar_number, std::to_string(i + 1));
  }
  horizontal(painter, area, clip, top + ruler_height, palette::ruler_line, 1.0f);
}

void draw_markers(ImDrawList& painter, const brevik::Rect& area, float top,
                  std::span<const ostrel::track::multisong::Marker> markers, const SheetMapping& mapping, float left) {
  for (const auto& marker : markers) {
    float x = mapping.x(marker.beat);
    // Written in the negative so that a NaN position is skipped as well. A marker up to one pixel
    // left of the edge is kept and moved onto it.
    if (!(x >= left - 1.0f) || x > area.max.x) continue;
    x = std::max(x, left);
    painter.AddLine({x, top + 11.0f}, {x, top + ruler_height}, palette::marker_colour, 1.0f);
    painter.AddTriangleFilled({x, top + 11.0f}, {x + 6.0f, top + 11.0f}, {x, top + 17.0f}, palette::marker_colour);
    const float height = text_size(ruler_text_size, marker.name).y;
    text(painter, ruler_text_size, {x + 8.0f, top + 26.0f - height}, palette::marker_colour, marker.name);
  }
}

void draw_grid_rows(ImDrawList& painter, const brevik::Rect& area, std::pair<float, float> range,
                    const LayerBands& bands, std::size_t band) {
  const brevik::Rect clip = clip_of(painter);
  const WholeSpan rows = visible_rows(bands, band, range, clip.min.y, clip.max.y);
  const auto [left, right] = clipped(area.min.x, area.max.x, clip.min.x, clip.max.x);
  if (rows.empty() || !(left < right)) return;
  const float half = bands.px_per_semitone / 2.0f;
  for (std::int64_t p = rows.first; p <= rows.last; ++p) {
    if (!black_key_class(p)) continue;
    const float y = bands.pitch_y(band, static_cast<float>(p));
    painter.AddRectFilled({left, y - half}, {right, y + half}, palette::black_key_row);
  }
  // The lines get a pass of their own after the fills, so no black row covers one.
  for (std::int64_t p = rows.first; p <= rows.last; ++p) {
    const float y = bands.pitch_y(band, static_cast<float>(p));
    // The stronger line marks pitch 0 and its octaves, which are A on the piano, whereas the
    // gutter's names stand at C.
    const bool octave = floor_mod(p, 12) == 0;
    painter.AddLine({left, y}, {right, y}, octave ? palette::octave_row_line : palette::row_line, octave ? 1.0f : 0.4f);
  }
}

void draw_grid_columns(ImDrawList& painter, const brevik::Rect& area, double total, const SheetMapping& mapping,
                       std::int32_t beats_per_bar) {
  const brevik::Rect clip = clip_of(painter);
  const auto [top, bottom] = clipped(area.min.y, area.max.y, clip.min.y, clip.max.y);
  if (!(top < bottom)) return;
  const std::int64_t bar = std::max(beats_per_bar, 1);
  const std::int64_t bars = whole(std::ceil((total + 8.0) / static_cast<double>(bar)));
  const WholeSpan beats = visible_beats(mapping, clip.min.x, clip.max.x, std::ceil(total + 8.0), 1.0);
  if (beats.empty()) return;
  // Starts at the bar that holds the first visible beat, so a bar beginning left of the view is
  // still shaded. With first beat 14 and bars of 4 this is bar 3, from beat 12 to 16.
  for (std::int64_t i = floor_div(beats.first, bar); i * bar <= beats.last && bars >= 2; ++i) {
    // Odd indices are shaded, which are the bars numbered 2, 4 and so on in the ruler.
    if (i % 2 == 0 || i >= bars) continue;
    const float from = mapping.x(static_cast<float>(i * bar));
    const float to = mapping.x(static_cast<float>((i + 1) * bar));
    painter.AddRectFilled({from, top}, {to, bottom}, palette::shaded_bar);
  }
  for (std::int64_t i = beats.first; i <= beats.last; ++i) {
    const float x = mapping.x(static_cast<float>(i));
    const bool on_bar = i % bar == 0;
    painter.AddLine({x, top}, {x, bottom}, on_bar ? palette::bar_line : palette::beat_line, on_bar ? 1.5f : 0.5f);
  }
}

namespace {

// One row of the gutter: its key and the name it carries, if any.
struct GutterKey {
  bool wide = true;
  ImU32 fill = palette::white_key;
  std::string label;
  ImU32 label_colour = palette::c_label;
  float label_size = octave_label_size;
};

// Without a tuning the row is a piano key, and C rows get a name: p = -9 is key 60, which gives 60
// / 12 - 1 = 4, so "C4". With a tuning the row is a slot within a period, and only slot 0 is wide.
GutterKey gutter_key(std::int64_t p, const ostrel::song::Tuning* tuning, const ostrel::song::Scale* scale,
                     std::int64_t slots, float px_per_semitone) {
  GutterKey key;
  if (tuning == nullptr) {
    key.wide = !black_key_class(p);
    key.fill = key.wide ? palette::white_key : palette::black_key;
    // The note names, one an octave, stay readable however small the rows are.
    if (floor_mod(p + 69, 12) == 0) key.label = octave_label(floor_div(p + 69, 12) - 1);
    return key;
  }
  const std::int64_t slot = floor_mod(p, slots);
  key.wide = slot == 0;
  key.fill = key.wide ? palette::period_start_key : palette::slot_key;
  const bool in_scale = scale == nullptr || scale->contains(tamsel::saturate_cast<std::int32_t>(static_cast<double>(p)),
                                                            static_cast<std::size_t>(slots));
  // This overrides the fill of a period's first slot too, though that key stays wide.
  if (!in_scale) key.fill = palette::outside_scale_key;
  key.label = tuning_label_of(p, slot, floor_div(p, slots), px_per_semitone);
  key.label_colour = palette::tuning_label;
  // The text shrinks with the rows, one pixel below their height and between 6 and 10: rows of 8
  // pixels give size 7.
  if (slot != 0) key.label_size = std::clamp(px_per_semitone - 1.0f, 6.0f, 10.0f);
  return key;
}

}  // namespace

void draw_pitch_gutter(ImDrawList& painter, const brevik::Rect& gutter, std::pair<float, float> range,
                       const LayerBands& bands, std::size_t band, const ostrel::song::Tuning* tuning,
                       const ostrel::song::Scale* scale) {
  const brevik::Rect clip = clip_of(painter);
  const WholeSpan rows = visible_rows(bands, band, range, clip.min.y, clip.max.y);
  const float ps = bands.px_per_semitone;
  const float left = gutter.min.x;
  // At least one slot, because gutter_key divides by this number.
  const auto slots = static_cast<std::int64_t>(tuning ? std::max<std::size_t>(tuning->slots_per_period(), 1) : 12);
  // The names go on after every key, each on a patch of its own key's colour: a name
  // is taller than a small row, and the keys beside its own would cut it in half or
  // darken half of it.
  std::vector<std::pair<GutterKey, ImVec2>> named;
  for (std::int64_t p = rows.first; p <= rows.last; ++p) {
    const float y = bands.pitch_y(band, static_cast<float>(p));
    GutterKey key = gutter_key(p, tuning, scale, slots, ps);
    const float right = left + (key.wide ? wide_key : narrow_key);
    painter.AddRectFilled({left, y - ps / 2.0f + 0.5f}, {right, y + ps / 2.0f - 0.5f}, key.fill, 1.0f);
    if (key.label.empty()) continue;
    // Measured before the key is moved into the list, since the label goes with it. The text then
    // ends 3 pixels inside the key's right edge.
    const ImVec2 extent = text_size(key.label_size, key.label);
    named.emplace_back(std::move(key), ImVec2{right - 3.0f - extent.x, y - extent.y / 2.0f});
  }
  for (const auto& [key, at] : named) {
    const ImVec2 extent = text_size(key.label_size, key.label);
    painter.AddRectFilled({at.x - 1.0f, at.y}, {at.x + extent.x + 1.0f, at.y + extent.y}, key.fill, 1.0f);
  }
  // The names wait until each patch is down, or a neighbour's patch could cover a name already
  // drawn.
  for (const auto& [key, at] : named) text(painter, key.label_size, at, key.label_colour, key.label);
}

void draw_band_label(ImDrawList& painter, const brevik::Rect& band, std::string_view name, bool emphasised) {
  const float width = emphasised ? 1.2f : 0.6f;
  // A line is centred on its path, so moving it in by half its width keeps the outline within the
  // band.
  const float inset = width / 2.0f;
  painter.AddRect({band.min.x + inset, band.min.y + inset}, {band.max.x - inset, band.max.y - inset},
                  emphasised ? palette::band_outline_emphasised : palette::band_outline_plain, 0.0f, ImDrawFlags_None,
                  width);
  const ImVec2 extent = text_size(ruler_text_size, name);
  const ImVec2 plate{band.min.x + 4.0f, band.min.y + 3.0f};
  painter.AddRectFilled(plate, {plate.x + extent.x + 8.0f, plate.y + extent.y + 3.0f}, palette::name_plate, 2.0f);
  if (!name.empty()) {
    text(painter, ruler_text_size, {plate.x + 4.0f, plate.y + 1.0f},
         emphasised ? palette::band_name_emphasised : palette::band_name_plain, name);
  }
}

void draw_phrase_ties(const App& app, ImDrawList& painter, const SheetMapping& mapping, TieCache& cache) {
  const auto& layers = app.model().layers;
  const std::vector<bool> shown = shown_layers(layers);
  const brevik::Rect clip = clip_of(painter);
  for (const Tie& tie : cache.ties(layers)) {
    if (!shown[tie.layer]) continue;
    const auto& from = layers[tie.layer].notes[tie.from];
    const auto& to = layers[tie.layer].notes[tie.to];
    const float ax = mapping.x(from.start + from.duration());
    const float bx = mapping.x(to.start);
    // Notes can overlap, which puts the tie's end left of its start, so both orders are allowed
    // for.
    if (std::max(ax, bx) < clip.min.x || std::min(ax, bx) > clip.max.x) continue;
    const std::size_t band = mapping.bands.band_of(tie.layer);
    const ImVec2 a{ax, mapping.pitch_y(band, from.pitch + glide_end(from))};
    const ImVec2 b{bx, mapping.pitch_y(band, to.pitch)};
    // The control point lies 8 pixels above the higher end. With ends at y = 100 and 60 it is at
    // 52, and the middle of the curve passes through 25 + 26 + 15 = 66.
    const ImVec2 control{(a.x + b.x) / 2.0f, lower_of(a.y, b.y) - 8.0f};
    // A quadratic curve never rises above its control point here, so that point serves as the
    // upper bound.
    if (std::max(a.y, b.y) < clip.min.y || control.y > clip.max.y) continue;
    // With no track selected, each tie is drawn at full strength.
    const bool visible = app.selected_tracks.empty() || app.selected_tracks.contains(tie.layer);
    const Rgba colour = note_color(tie.layer, to.sound).with_alpha(visible ? tie_alpha : faint_tie_alpha);
    painter.AddBezierQuadratic(a, control, b, packed(colour), 1.2f);
  }
}

void draw_sample_profile(ImDrawList& painter, std::span<const ProfileFrame> frames, std::pair<float, float> xs,
                         float pitch, const LayerBands& bands, std::size_t band, float dy, Rgba colour,
                         float level_scale) {
  const auto [xa, xb] = xs;
  // The negated comparison turns away a NaN width together with one under 2 pixels, and the last
  // test an infinite one, so step below is finite and positive.
  if (frames.size() < 2 || !(xb - xa >= 2.0f) || !std::isfinite(xb - xa)) return;
  const brevik::Rect clip = clip_of(painter);
  const double n = static_cast<double>(frames.size());
  const double step = (xb - xa) / n;
  // Clamped while still a double, because casting a negative one to an unsigned type is undefined.
  // With 1000 frames over 500 pixels and a clip starting 100 pixels in, this is 100 / 0.5 - 1 =
  // 199, one frame of slack.
  const auto first = static_cast<std::size_t>(std::clamp(std::floor((clip.min.x - xa) / step) - 1.0, 0.0, n));
  const auto last = static_cast<std::size_t>(std::clamp(std::ceil((clip.max.x - xa) / step) + 1.0, 0.0, n));
  const ImU32 bar_colour = packed(dimmed(colour));
  const float base = bands.pitch_y(band, pitch);
  // Minus infinity lets the first frame drawn have a bar whatever its x.
  float last_bar = -std::numeric_limits<float>::infinity();
  ImVector<ImVec2> run;
  for (std::size_t i = first; i < last; ++i) {
    const ProfileFrame& frame = frames[i];
    const auto x = static_cast<float>(xa + static_cast<double>(i) * step);
    // An unvoiced frame has no pitch of its own to show, so its bar stands at the note's.
    const float y = (frame.voiced ? bands.pitch_y(band, frame.semitone + pitch) : base) + dy;
    // Bars are 2 pixels wide and at least 2 apart, so they do not pile up: at half a pixel per
    // frame, every fourth frame gets one.
    if (x - last_bar >= 2.0f) {
      // The square root lifts quiet frames: level 0.25 with a scale of 20 reaches 10 pixels each
      // way, not 5. A negative level counts as 0.
      const float h = std::sqrt(std::max(frame.level, 0.0f)) * level_scale;
      painter.AddLine({x, y - h}, {x, y + h}, bar_colour, 2.0f);
      last_bar = x;
    }
    if (frame.voiced) {
      keep_point(run, {x, y});
    } else {
      // Ending the run here leaves a gap in the pitch line where the sample is unvoiced.
      flush_run(painter, run);
    }
  }
  // A run still open at the last visible frame has not been drawn yet.
  flush_run(painter, run);
}

void draw_waveform(ImDrawList& painter, const brevik::Rect& area, std::span<const float> samples) {
  if (samples.empty()) return;
  // One cache serves all calls of this function and lasts as long as the program runs.
  static WaveformCache cache;
  // One column for each pixel, with 2 pixels left free on either side: a width of 304 gives 300
  // columns. Very narrow areas still get one.
  const auto count = static_cast<std::size_t>(std::max(area.width() - 4.0f, 1.0f));
  const std::vector<WaveColumn>& columns = cache.columns(samples, count);
  const brevik::Rect clip = clip_of(painter);
  const float middle = (area.min.y + area.max.y) / 2.0f;
  // Samples between -1 and 1 fill at most 90 percent of the height; the limits below keep louder
  // ones a pixel inside the area.
  const float amplitude = area.height() * 0.45f;
  const float left = area.min.x + 2.0f;
  const auto first = static_cast<std::size_t>(std::clamp(std::floor(clip.min.x - left), 0.0f, float(count)));
  const auto last = static_cast<std::size_t>(std::clamp(std::ceil(clip.max.x - left) + 1.0f, 0.0f, float(count)));
  for (std::size_t i = first; i < last; ++i) {
    const float x = left + static_cast<float>(i);
    const float from = std::max(middle + columns[i].lo * amplitude, area.min.y + 1.0f);
    const float to = std::min(middle + columns[i].hi * amplitude, area.max.y - 1.0f);
    painter.AddLine({x, from}, {x, to}, palette::waveform_colour, 1.0f);
  }
}

}  // namespace tavrin::ui::sheet::draw
