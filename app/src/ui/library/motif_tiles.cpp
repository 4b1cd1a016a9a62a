/*
 * Draws one motif as a tile with its name, a small picture of its notes and a corner button, and
 * reports a click on the tile to the caller. Notes are first scaled to the unit square, then
 * turned into pixel lines for the fixed preview area, and the result is kept in the UI memory
 * until the document changes. A frame reserves the tile's space, takes the pointer response,
 * paints, and handles the corner last, so that its click can be kept apart from the tile's own.
 */
#include <imgui.h>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <cmath>
#include <limits>

#include "brevik/accessibility.hpp"
#include "brevik/controls/drag_drop.hpp"
#include "brevik/fonts.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/ui/library/library.hpp"
#include "tavrin/ui/sheet/gestures.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::motifs {

namespace {

const ImVec2 tile_size{92.0f, 58.0f};
constexpr ImU32 light_grey = IM_COL32(220, 220, 220, 255);

// The preview area: the tile less its margins and the name's row.
const ImVec2 preview_area{tile_size.x - 8.0f, tile_size.y - 18.0f};

// The previews of the live document's motifs, each built the first time its tile is
// on screen after a published change.
struct PreviewCache {
  // Document id, change count and seen version: a difference in any one of them makes the cached
  // lines stale.
  std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> key;
  std::map<std::string, std::vector<PreviewLine>> tiles;
};

// The reference points into the cache, so use it before anything replaces the cache. The key holds
// no size because the preview area is constant.
const std::vector<PreviewLine>& cached_preview(const App& app, const std::string& name,
                                               const std::vector<ostrel::song::Note>& notes) {
  PreviewCache& cache = uikit::current().memory().get_or_insert(uikit::WidgetId::of("motif-previews"), PreviewCache{});
  const auto key = std::tuple{app.active_document_id, app.doc.changes(), app.doc.seen_version()};
  // The whole cache is dropped, not just one tile, so lines of renamed or deleted motifs don't
  // pile up.
  if (cache.key != key) cache = PreviewCache{key, {}};
  auto found = cache.tiles.find(name);
  if (found == cache.tiles.end()) found = cache.tiles.emplace(name, preview_lines(preview_segments(notes), preview_area)).first;
  return found->second;
}

// A two-point bend from (0, 0) to (1, d) ends d above the start; any other curve is
// drawn flat.
float end_pitch(const ostrel::song::Note& note) {
  // Pitch 60 with the curve (0, 0), (1, 2) ends at 62; with a third point in the curve it ends at
  // 60.
  const std::vector<ostrel::song::WavePoint> curve = note.pitch_curve();
  const float epsilon = std::numeric_limits<float>::epsilon();
  if (curve.size() == 2 && curve[0].x == 0.0f && curve[0].y == 0.0f && std::abs(curve[1].x - 1.0f) <= epsilon) {
    return note.pitch + curve[1].y;
  }
  return note.pitch;
}

// The name on one row at most `width` wide, cut at a character and ended by "…".
std::string fitted(ImFont& font, float size, const std::string& name, float width) {
  // Measured with no wrap width, so the text is never broken into rows to fit.
  const auto extent = [&](const std::string& text) { return font.CalcTextSizeA(size, 1e9f, 0.0f, text.c_str()).x; };
  if (extent(name) <= width) return name;
  std::string cut = name;
  // Drops one character per pass and measures with the ellipsis included. If nothing fits, the
  // loop ends on an empty string and the ellipsis is returned alone, even where it is wider than
  // the limit.
  while (!cut.empty()) {
    // UTF-8 continuation bytes have the top bits 10, so the cut moves back to the lead byte. For
    // the bytes 6E C3 A9 it steps from A9 to C3 and leaves 6E, never half a character.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
    if (extent(cut + "\u2026") <= width) break;
  }
  return cut + "\u2026";
}

void paint_tile(ImDrawList& painter, const App& app, const brevik::Rect& tile, const std::string& name,
                bool highlighted, bool hovered) {
  const ImU32 colour = motif_colour(name);
  painter.AddRectFilled(tile.min, tile.max, highlighted ? IM_COL32(64, 64, 64, 255) : IM_COL32(28, 28, 28, 255), 3.0f);
  if (highlighted || hovered) {
    // Inset by one pixel so the two-pixel outline stays inside the tile's clip rectangle.
    // Highlighting wins over hovering when both hold.
    painter.AddRect({tile.min.x + 1.0f, tile.min.y + 1.0f}, {tile.max.x - 1.0f, tile.max.y - 1.0f},
                    highlighted ? colour : IM_COL32(200, 200, 200, 255), 3.0f, 0, 2.0f);
  }
  ImFont& mono = *brevik::fonts::font(brevik::fonts::TextStyle::Monospace);
  // 92 - 27 leaves 65 pixels: the name ends by x = 69, four pixels before the corner button, which
  // starts at 92 - 19 = 73.
  painter.AddText(&mono, 10.0f, {tile.min.x + 4.0f, tile.min.y + 2.0f}, light_grey,
                  fitted(mono, 10.0f, name, tile_size.x - 27.0f).c_str());
  const auto motif = app.model().motifs.find(name);
  if (motif == app.model().motifs.end()) return;
  // The preview is 84 by 40 pixels, so from this origin it ends at x = 88 and y = 55 within the 92
  // by 58 tile.
  const ImVec2 area{tile.min.x + 4.0f, tile.min.y + 15.0f};
  for (const PreviewLine& line : cached_preview(app, name, motif->second)) {
    // Cached lines are relative to the preview area; the offset is added at drawing time so they
    // survive scrolling.
    painter.AddLine({area.x + line.from.x, area.y + line.from.y}, {area.x + line.to.x, area.y + line.to.y}, colour, 1.5f);
  }
}

// The lightning corner; true when clicked.
bool stinger_corner(ImDrawList& painter, const brevik::Rect& tile, uikit::WidgetId tile_id, const std::string& name) {
  const brevik::Rect corner{{tile.max.x - 19.0f, tile.min.y + 2.0f}, {tile.max.x - 2.0f, tile.min.y + 16.0f}};
  // Derived from the tile's id, so each tile's corner has its own id, distinct from the tile
  // itself.
  const brevik::widgets::Response response =
      brevik::widgets::interact(corner, static_cast<ImGuiID>(tile_id.with("stinger").value));
  brevik::accessibility::announce_button(response, "Stinger " + name);
  painter.AddRectFilled(corner.min, corner.max, response.hovered ? IM_COL32(96, 96, 96, 255) : IM_COL32(51, 51, 51, 255),
                        2.0f);
  ImFont& body = *brevik::fonts::font(brevik::fonts::TextStyle::Body);
  const ImVec2 extent = body.CalcTextSizeA(10.0f, 1e9f, 0.0f, "\u26a1");
  painter.AddText(&body, 10.0f,
                  {(corner.min.x + corner.max.x - extent.x) / 2.0f, (corner.min.y + corner.max.y - extent.y) / 2.0f},
                  light_grey, "\u26a1");
  brevik::widgets::hover_text(response,
                              "Stinger: play this motif once on top of the running music, quantized to the next bar");
  return response.clicked;
}

}  // namespace

// Hashes the name with 32-bit FNV-1a and uses the result as a hue, so a name has the same colour
// in every session and nothing needs storing. Two names can share a colour, since there are only
// 360 hues.
ImU32 motif_colour(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char byte : name) {
    // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
    // colour would differ between platforms.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 16777619u;
  }
  const float hue = static_cast<float>(hash % 360u);
  const float chroma = 0.46f;
  const float x = chroma * (1.0f - std::abs(std::fmod(hue / 60.0f, 2.0f) - 1.0f));
  // The hue is at most 359, so the sector is at most 5 and stays within the table.
  const int sector = static_cast<int>(hue / 60.0f);
  const std::array<std::array<float, 3>, 6> sectors{{{chroma, x, 0.0f}, {x, chroma, 0.0f}, {0.0f, chroma, x},
                                                      {0.0f, x, chroma}, {x, 0.0f, chroma}, {chroma, 0.0f, x}}};
  const auto channel = [](float value) {
    // The added 0.46 lifts every channel to between 117 and 234, so no colour gets lost on the
    // dark tile. Hue 90 gives x = 0.23 in sector 1, hence (175, 234, 117).
    return static_cast<unsigned>(std::clamp((value + 0.46f) * 255.0f, 0.0f, 255.0f));
  };
  const auto& rgb = sectors[static_cast<std::size_t>(sector)];
  return IM_COL32(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), 255);
}

// Scales time by the latest note end and pitch by the range in use, with y growing upwards. Notes
// at pitch 60 from 0 to 1 and pitch 64 from 1 to 4 become (0, 0)-(0.25, 0) and (0.25, 1)-(1, 1).
std::vector<PreviewSegment> preview_segments(const std::vector<ostrel::song::Note>& notes) {
  if (notes.empty()) return {};
  // A floor above zero keeps the divisions below defined when every note has zero length at time
  // zero.
  float span = 0.001f;
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -std::numeric_limits<float>::infinity();
  std::vector<float> ends;
  ends.reserve(notes.size());
  for (const ostrel::song::Note& note : notes) {
    ends.push_back(end_pitch(note));
    span = std::max(span, note.start + note.duration());
    // Bent ends count towards the range too, otherwise a bend could leave the unit square.
    lowest = std::min({lowest, note.pitch, ends.back()});
    highest = std::max({highest, note.pitch, ends.back()});
  }
  // At least one step, so notes that share a pitch don't divide by zero; they lie on the bottom
  // edge.
  const float pitch_span = std::max(highest - lowest, 1.0f);
  std::vector<PreviewSegment> segments;
  segments.reserve(notes.size());
  for (std::size_t index = 0; index < notes.size(); ++index) {
    const ostrel::song::Note& note = notes[index];
    segments.push_back({{note.start / span, (note.pitch - lowest) / pitch_span},
                        {(note.start + note.duration()) / span, (ends[index] - lowest) / pitch_span}});
  }
  return segments;
}

bool motif_tile(App& app, const std::string& name) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const brevik::Rect tile{origin, {origin.x + tile_size.x, origin.y + tile_size.y}};
  // Space is reserved before the visibility test, so tiles scrolled out of view still hold their
  // place in the layout. They return early and build no preview.
  ImGui::Dummy(tile_size);
  if (!ImGui::IsRectVisible(tile.min, tile.max)) return false;
  // The document id keeps equally named motifs of two documents from sharing widget state.
  const uikit::WidgetId id = uikit::WidgetId::of("motif-tile").with(app.active_document_id).with(name);
  const brevik::widgets::Response response =
      brevik::widgets::interact(tile, static_cast<ImGuiID>(id.value), true);
  brevik::accessibility::announce_button(response, name);
  const auto* selected = std::get_if<Selection::Motif>(&app.selection.value);
  const bool highlighted = app.motif_subject == name || (selected != nullptr && selected->name == name);
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  painter.PushClipRect(tile.min, tile.max, true);
  paint_tile(painter, app, tile, name, highlighted, response.pointer_over);
  // Drawn after the tile so the corner lies on top of it.
  const bool stinger = stinger_corner(painter, tile, id, name);
  painter.PopClipRect();
  const auto motif = app.model().motifs.find(name);
  const std::size_t count = motif == app.model().motifs.end() ? 0 : motif->second.size();
  brevik::widgets::hover_text(response, "Motif \u00ab" + name + "\u00bb \u00b7 " + std::to_string(count) +
                                            " notes \u2014 click to edit, drag into the sheet to place an instance");
  if (response.pointer_over) app.hovered_motif = name;
  brevik::controls::drag_drop::source(response, sheet::motif_drag_type, sheet::MotifDrag{name}, name);
  // A corner click returns false, so the caller doesn't open the motif as well.
  if (stinger) {
    app.trigger_stinger(name);
    return false;
  }
  return response.clicked;
}

}  // namespace tavrin::ui::motifs
