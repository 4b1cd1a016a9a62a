// A motif dragged from the library over the notes area: its notes previewed where
// they would land, in the compose layer's band, and placed there on release,
// transposed so that its first note lands on the pitch under the pointer.

#include <algorithm>
#include <cmath>

#include "brevik/controls/drag_drop.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/draw.hpp"
#include "tavrin/ui/sheet/gestures.hpp"

namespace tavrin::ui::sheet {

namespace {

namespace drag_drop = brevik::controls::drag_drop;

constexpr float preview_shade = 0.55f;
constexpr std::uint8_t preview_alpha = 140;

struct Drop {
  float beat = 0.0f;
  float transpose = 0.0f;
};

Drop drop_at(const App& app, const CanvasPass& pass, const GestureInput& input, const std::string& motif, Point at) {
  return {snapped(input, pass.mapping.beat_at(at.x)), app.motif_drop_transpose(motif, pass.mapping.pitch_at(at.y))};
}

// The end of a note's pitch curve when it is one straight ramp from its start.
float ramp_end(const ostrel::song::Note& note) {
  const auto curve = note.pitch_curve();
  if (curve.size() != 2 || curve[0].x != 0.0f || curve[0].y != 0.0f || curve[1].x != 1.0f) return 0.0f;
  return curve[1].y;
}

ImU32 preview_colour(const std::string& motif) {
  const draw::Rgba colour = draw::motif_color(motif);
  const auto shade = [](std::uint8_t channel) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(channel) * preview_shade));
  };
  return IM_COL32(shade(colour.r), shade(colour.g), shade(colour.b), preview_alpha);
}

void paint_preview(const App& app, ImDrawList& painter, const CanvasPass& pass, const std::string& motif, Drop drop) {
  const auto found = app.model().motifs.find(motif);
  if (found == app.model().motifs.end()) return;
  const LayerBands& bands = pass.mapping.bands;
  const std::size_t band = bands.stacked ? std::min(bands.band_count - 1, app.focused_track) : 0;
  const float width = std::max(0.6f * bands.px_per_semitone, 1.5f);
  const ImU32 colour = preview_colour(motif);
  for (const auto& note : found->second) {
    const float pitch = note.pitch + drop.transpose;
    const float from = pass.mapping.x(note.start + drop.beat);
    const float to = std::max(from + 2.0f, pass.mapping.x(note.start + drop.beat + note.duration()));
    painter.AddLine({from, pass.mapping.pitch_y(band, pitch)}, {to, pass.mapping.pitch_y(band, pitch + ramp_end(note))},
                    colour, width);
  }
}

}  // namespace

void motif_drop(App& app, ImDrawList& painter, const CanvasPass& pass, const GestureInput& input) {
  if (!input.pointer || !pass.in_notes_area(*input.pointer)) return;
  const Point at = *input.pointer;
  const brevik::Rect notes_area{{pass.gutter_edge(), pass.ruler_bottom()}, pass.visible.max};
  if (const MotifDrag* hovering = drag_drop::hovering<MotifDrag>(notes_area, motif_drag_type)) {
    paint_preview(app, painter, pass, hovering->name, drop_at(app, pass, input, hovering->name, at));
  }
  if (const auto dropped = drag_drop::target<MotifDrag>(notes_area, motif_drag_type)) {
    const Drop drop = drop_at(app, pass, input, dropped->name, at);
    app.place_motif_instance(app.focused_track, dropped->name, drop.beat, drop.transpose);
  }
}

}  // namespace tavrin::ui::sheet
