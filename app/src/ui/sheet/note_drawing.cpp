// The notes of one canvas pass, painted line by line: each note follows its pitch
// over time, as thick as it is loud, in its lane of the pitch row.

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "brevik/fonts.hpp"
#include "palette.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/draw.hpp"
#include "tavrin/ui/sheet/note_cache.hpp"
#include "tavrin/ui/sheet/notes.hpp"
#include "tavrin/ui/sheet/sheet.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float lyric_zoom = 9.0f;
constexpr float far_off = 100000.0f;
// A lane is at most this share of a pitch row thick; its stroke reaches 4 pixels
// further with its edge and halo, a lyric or handle no further than 4 pixels.
constexpr double lane_reach = 0.6;
constexpr double screen_slack = 8.0;
// Far more than the relative rounding of a float screen position.
constexpr double rounding_share = 1e-6;

// Ghosts first, then editable notes, then the selected ones on top; the collected
// order within each class.
enum class DrawingClass { Ghost, Editable, Selected };

DrawingClass drawing_class(const SheetNote& note, const App& app) {
  if (!note.editable) return DrawingClass::Ghost;
  return app.sheet_selection.contains({note.row(), note.note()}) ? DrawingClass::Selected : DrawingClass::Editable;
}

// The beats whose notes the pass lays out: those drawn on screen and those the
// pointer can reach from it, widened for the rounding of far-off screen positions;
// while a box is open, those under it too, as the box may reach past the screen.
// Every beat when the zoom gives no span.
std::pair<double, double> laid_out_beats(const App& app, const SheetMapping& mapping, const brevik::Rect& clip) {
  const double per_semitone = mapping.bands.px_per_semitone;
  const double reach = std::max<double>(hit_tolerance(mapping.bands.px_per_semitone), lane_reach * per_semitone + 1.5) +
                       screen_slack;
  double left = clip.min.x;
  double right = clip.max.x;
  if (const auto& box = app.sheet_gestures.box) {
    left = std::min({left, double{box->start.first}, double{box->current.first}});
    right = std::max({right, double{box->start.first}, double{box->current.first}});
    if (ImGui::IsMousePosValid()) {
      left = std::min<double>(left, ImGui::GetIO().MousePos.x);
      right = std::max<double>(right, ImGui::GetIO().MousePos.x);
    }
  }
  const double per_beat = mapping.px_per_beat;
  const double first = (left - reach - mapping.x0) / per_beat;
  const double last = (right + reach - mapping.x0) / per_beat;
  if (!(per_beat > 0.0) || !std::isfinite(first) || !std::isfinite(last)) return {-INFINITY, INFINITY};
  const double rounding = rounding_share * (std::fabs(mapping.x0) / per_beat + std::max(std::fabs(first), std::fabs(last)));
  return {first - rounding - 1.0, last + rounding + 1.0};
}

// The line as painted: points closer than a pixel to the last kept are left out
// (the last point always stays), so a curved note far out of zoom costs few vertices.
// Points far off screen are pulled in to a bounded distance, where the painter's
// arithmetic stays exact, and points that are no finite number are left out. The
// line reuses the buffer of the note painted before it.
void painted_line(const std::vector<Point>& points, const brevik::Rect& clip, ImVector<ImVec2>& line) {
  line.resize(0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) continue;
    const ImVec2 point{std::clamp(points[i].x, clip.min.x - far_off, clip.max.x + far_off),
                       std::clamp(points[i].y, clip.min.y - far_off, clip.max.y + far_off)};
    const bool last = i + 1 == points.size();
    if (!line.empty() && !last && std::fabs(point.x - line.back().x) < 1.0f && std::fabs(point.y - line.back().y) < 1.0f) {
      continue;
    }
    line.push_back(point);
  }
}

bool in_view(const NoteLayout& layout, const brevik::Rect& clip) {
  const float reach = layout.stroke.thickness + 4.0f;
  const float left = std::min(layout.start_x, layout.end_x);
  const float right = std::max(layout.start_x, layout.end_x);
  return right >= clip.min.x - reach && left <= clip.max.x + reach && layout.highest_y >= clip.min.y - reach &&
         layout.lowest_y <= clip.max.y + reach;
}

bool flat(const ImVector<ImVec2>& line) {
  return std::ranges::all_of(line, [&](const ImVec2& point) { return point.y == line.front().y; });
}

// A flat line is a filled rectangle of four vertices, where an anti-aliased stroke
// costs eight; the look is the same, as a level line has no slanted edge to smooth.
// A curved line is drawn a whole pixel wide, which ImGui smooths from its baked line
// texture at two vertices a point instead of four.
void stroke(ImDrawList& painter, const ImVector<ImVec2>& line, ImU32 colour, float width) {
  if (flat(line)) {
    const float left = std::min(line.front().x, line.back().x);
    const float right = std::max(line.front().x, line.back().x);
    const float y = line.front().y;
    painter.AddRectFilled({left, y - width / 2.0f}, {right, y + width / 2.0f}, colour);
    return;
  }
  painter.AddPolyline(line.Data, line.Size, colour, ImDrawFlags_None, std::max(std::round(width), 1.0f));
}

void paint_line(ImDrawList& painter, const SheetNote& note, const NoteLayout& layout, bool selected,
                const brevik::Rect& clip, ImVector<ImVec2>& line) {
  painted_line(layout.points, clip, line);
  if (line.Size < 2) return;
  const float width = layout.stroke.width;
  if (note.editable && selected) {
    stroke(painter, line, palette::selection_halo, width + 4.0f);
  } else if (note.outline) {
    stroke(painter, line, palette::hovered_motif_outline, width + 3.0f);
  }
  stroke(painter, line, palette::note_edge, width + 2.0f);
  if (note.colour.a != 0 && width > 0.0f) stroke(painter, line, draw::packed(note.colour), width);
}

void paint_profile(const App& app, ImDrawList& painter, const SheetNote& note, const NoteLayout& layout,
                   const SheetMapping& mapping) {
  if (!note.sample_file()) return;
  const CachedAudio* audio = app.cached_audio(*note.sample_file());
  if (audio == nullptr) return;
  const float per_semitone = mapping.bands.px_per_semitone;
  draw::draw_sample_profile(painter, audio->profile.frames, {layout.start_x, layout.end_x}, note.pitch, mapping.bands,
                            layout.band, layout.stroke.offset, note.colour, 1.5f * per_semitone);
}

void paint_lyric(ImDrawList& painter, const SheetNote& note, const NoteLayout& layout, float per_semitone) {
  if (per_semitone < lyric_zoom || note.text().empty() || layout.points.empty()) return;
  ImFont* font = brevik::fonts::font(brevik::fonts::TextStyle::Monospace);
  const float size = std::clamp(per_semitone - 1.0f, 7.0f, 11.0f);
  const Point first = layout.points.front();
  const float bottom = first.y - (layout.stroke.thickness / 2.0f + 1.0f);
  painter.AddText(font, size, {first.x + 1.0f, bottom - size}, draw::packed(note.colour), note.text().c_str());
}

void paint_handles(ImDrawList& painter, const NoteLayout& layout, const std::vector<Point>& handles) {
  const auto square = [&](Point at, ImU32 colour) {
    painter.AddRectFilled({at.x - 4.0f, at.y - 4.0f}, {at.x + 4.0f, at.y + 4.0f}, colour, 1.0f);
  };
  square(layout.points.front(), palette::start_handle);
  square(layout.points.back(), palette::end_handle);
  if (handles.size() < 3) return;
  for (std::size_t i = 1; i + 1 < handles.size(); ++i) {
    painter.AddCircleFilled({handles[i].x, handles[i].y}, 4.0f, palette::start_handle);
  }
}

void draw_note(const App& app, ImDrawList& painter, CanvasPass& pass, const SheetNote& note, bool selected,
               const brevik::Rect& clip, ImVector<ImVec2>& line) {
  NoteLayout layout = layout_note(note, pass.mapping);
  std::vector<Point> handles = curve_handles(note, layout, pass.mapping);
  if (in_view(layout, clip)) {
    paint_line(painter, note, layout, selected, clip, line);
    paint_profile(app, painter, note, layout, pass.mapping);
    paint_lyric(painter, note, layout, pass.mapping.bands.px_per_semitone);
    if (selected && note.editable && !note.sample_beats() && !layout.points.empty()) paint_handles(painter, layout, handles);
  }
  if (!note.editable) return;
  const float start_x = layout.start_x;
  const float end_x = layout.end_x;
  pass.notes.push_back(note_geometry(note, std::move(layout), std::move(handles)));
  pass.volume_bars.push_back({&note, start_x, end_x, selected});
}

}  // namespace

void draw_notes(const App& app, NoteCache& cache, ImDrawList& painter, CanvasPass& pass) {
  cache.refresh(app, pass.mapping.bands.stacked);
  pass.editable_drawn = cache.any_editable();
  const brevik::Rect clip = draw::clip_of(painter);
  const auto [first, last] = laid_out_beats(app, pass.mapping, clip);
  const std::span<const SheetNote* const> reached = cache.reaching(first, last);
  pass.notes.reserve(reached.size());
  pass.volume_bars.reserve(reached.size());
  ImVector<ImVec2> line;
  for (const DrawingClass drawn : {DrawingClass::Ghost, DrawingClass::Editable, DrawingClass::Selected}) {
    for (const SheetNote* reached_note : reached) {
      const SheetNote& note = *reached_note;
      if (drawing_class(note, app) == drawn) draw_note(app, painter, pass, note, drawn == DrawingClass::Selected, clip, line);
    }
  }
}

}  // namespace tavrin::ui::sheet
