#pragma once
// The sheet panel: the piano roll of the current subject (the song's layers, a motif
// or a placement edited in place). The frame lays out the bands, applies the fit and
// zoom requests, sizes the content, picks the scroll and runs the canvas in a scroll
// area; the canvas paints the grid, notes and chrome and keeps what the pointer
// gestures hit-test against.

#include <imgui.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "brevik/rect.hpp"
#include "tavrin/ui/sheet/geometry.hpp"
#include "tavrin/ui/sheet/note_cache.hpp"
#include "tavrin/ui/sheet/ties.hpp"
#include "uikit/frame_input.hpp"

namespace tavrin {
class App;
}

namespace tavrin::ui::sheet {

inline constexpr const char* canvas_help =
    "Ctrl+click places a note · Ctrl+drag places and stretches it (drag the end up or down for a glide)\n"
    "Drag on empty space to box-select · Shift+click adds to the selection · Ctrl+drag a note duplicates it\n"
    "Double-click a selected note to add a curve point · right-click a point to delete it\n"
    "Hold Alt while dragging to turn snapping off · click the ruler to move the playhead · drag the ruler to set a loop region "
    "(Esc clears it)\n"
    "Click the piano keys to hear a pitch";

// What the frame hands the canvas for one frame.
struct FrameContext {
  std::pair<float, float> content_size;
  brevik::Rect viewport;
  LayerBands bands;  // top filled in by the canvas
  float px_per_beat = 60.0f;
  double total_beats = 0.0;
  std::int32_t beats_per_bar = 4;
  std::pair<float, float> range;  // bottom, top
  bool song_subject = true;
  float snap = 0.0f;
  float lane_height = 0.0f;
  float cursor_beat = 0.0f;
};

// One canvas pass: its rectangles, the mapping every gesture shares, and the notes as
// laid out, which gestures hit-test.
struct CanvasPass {
  brevik::Rect content;  // R: the whole scrollable content
  brevik::Rect visible;  // V: what of it is on screen
  SheetMapping mapping;
  std::vector<NoteGeometry> notes;
  std::vector<VolumeBar> volume_bars;
  bool editable_drawn = false;
  float lane_height = 0.0f;  // of the volume lane, 0 when hidden
  // Controls on top of the canvas this frame (chip strips, the volume lane): a press
  // on them is theirs alone.
  std::vector<brevik::Rect> covers;
  // The horizontal scroll a drag applied this frame, in pixels (positive: towards
  // later beats); the frame takes it into the scroll offset.
  float scroll_shift = 0.0f;

  float gutter_edge() const { return visible.min.x + gutter_width; }
  float ruler_bottom() const { return visible.min.y + ruler_height; }
  // Where notes are: right of the gutter and below the ruler.
  bool in_notes_area(Point point) const { return point.x >= gutter_edge() && point.y >= ruler_bottom(); }
  std::vector<NoteHit> notes_at(Point point) const {
    return sheet::notes_at(notes, point, mapping.bands.px_per_semitone);
  }
};

// The sheet panel of the current subject, filling the area.
CanvasPass sheet_panel(App& app, const brevik::Rect& area);

// The zoom keys with the command modifier (Shift not held): Plus or Equals zooms in,
// Minus out, 0 resets the vertical zoom and fits the song again.
void handle_sheet_zoom(App& app, const uikit::FrameInput& input);

// One canvas pass inside the scroll area, its content drawn from `origin`.
CanvasPass canvas(App& app, FrameContext& context, ImVec2 origin, TieCache& ties);

// The notes of the pass, drawn in their classes (ghosts, editable, selected) with
// their lanes, lyrics, sample profiles and handles, from the cache brought up to
// date first. Only the notes the screen shows or the pointer can reach from it (and
// those under an open box) are laid out: painted when in view, recorded for the
// gestures and the volume lane when editable.
void draw_notes(const App& app, NoteCache& cache, ImDrawList& painter, CanvasPass& pass);

// The subtitle overlay the frame paints over the visible part of the sheet after the
// canvas, inside its scroll area.
// The subtitles panel installs it; until then the sheet paints none.
using SubtitleOverlay = void (*)(const App& app, ImDrawList& painter, const brevik::Rect& area);
void set_subtitle_overlay(SubtitleOverlay overlay);

}  // namespace tavrin::ui::sheet
