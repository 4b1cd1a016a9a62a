// One pass of the sheet's canvas: the content rectangle as one interactive area,
// painted in a fixed order (grid, notes, ties, chips, then the chrome that stays in
// view: gutter, band labels, ruler, markers, loop region, volume lane, the
// empty-sheet message and the playhead), with the pointer's gestures between.

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>

#include "brevik/widgets.hpp"
#include "brevik/window.hpp"
#include "palette.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/draw.hpp"
#include "tavrin/ui/sheet/gestures.hpp"
#include "tavrin/ui/sheet/sheet.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float empty_text_size = 15.0f;
// The help waits for the pointer to rest this long, once in each visit of the sheet.
constexpr double help_rest = 2.5;
constexpr const char* first_steps = "Ctrl-click the grid to place a note   ·   Space plays   ·   Ctrl-scroll zooms";

brevik::Rect intersection(const brevik::Rect& a, const brevik::Rect& b) {
  return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
          {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}

std::string counted(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

bool has_song_content(const edit_song::Song& model) {
  return !model.layers.empty() || !model.other_layers.empty() || !model.other_songs.empty();
}

// What an empty song sheet says: how to begin, or what the file holds instead. A
// document with a song of its own (a new one has "song", which its tab shows and a
// save writes) holds a song, however empty.
std::string empty_message(const edit_song::Song& model) {
  if (has_song_content(model) || !model.song_order.empty()) return first_steps;
  std::size_t motifs = 0;
  for (const auto& [name, notes] : model.motifs) motifs += model.motif_origins.contains(name) ? 0 : 1;
  const std::size_t sounds = model.own_sounds.size();
  std::vector<std::string> parts;
  if (motifs > 0) parts.push_back(counted(motifs, "motif"));
  if (sounds > 0) parts.push_back(counted(sounds, "sound"));
  if (parts.empty()) return first_steps;
  std::string joined = parts.front();
  if (parts.size() > 1) joined += " and " + parts[1];
  return "This file defines " + joined + " and no song";
}

// Notes or placements in any of the song's layers: the sheet then has something to
// show, even when mute, solo or the scroll leave none of it in view, and the first
// steps would mislead.
bool song_has_notes(const edit_song::Song& model) {
  return std::ranges::any_of(model.layers, [](const edit_song::multisong::Layer& layer) {
    return !layer.notes.empty() || !layer.motifs.empty() || !layer.subtracks.empty();
  });
}

template <class Item>
const Item* named(const std::map<std::string, Item>& items, const std::optional<std::string>& name) {
  if (!name) return nullptr;
  const auto found = items.find(*name);
  return found == items.end() ? nullptr : &found->second;
}

void paint_grid(ImDrawList& painter, const CanvasPass& pass, const FrameContext& context) {
  draw::draw_grid_columns(painter, pass.content, context.total_beats, pass.mapping, context.beats_per_bar);
  const LayerBands& bands = pass.mapping.bands;
  const std::size_t count = bands.stacked ? bands.band_count : 1;
  for (std::size_t band = 0; band < count; ++band) {
    draw::draw_grid_rows(painter, pass.content, context.range, bands, band);
  }
}

bool band_in_view(const LayerBands& bands, std::size_t band, const brevik::Rect& visible) {
  const float top = bands.band_top(band);
  return top <= visible.max.y && top + bands.band_height >= visible.min.y;
}

void paint_gutter_and_labels(const App& app, ImDrawList& painter, const CanvasPass& pass,
                             const FrameContext& context) {
  const brevik::Rect& visible = pass.visible;
  const float edge = pass.gutter_edge();
  painter.AddRectFilled(visible.min, {edge, visible.max.y}, palette::gutter_fill);
  const edit_song::Song& model = app.model();
  const LayerBands& bands = pass.mapping.bands;
  const std::size_t count = bands.stacked ? bands.band_count : 1;
  for (std::size_t band = 0; band < count; ++band) {
    if (!band_in_view(bands, band, visible)) continue;
    const std::size_t index = bands.stacked ? band : app.focused_track;
    const auto* layer = index < model.layers.size() ? &model.layers[index] : nullptr;
    const auto* tuning = layer ? named(model.tunings, layer->tuning) : nullptr;
    const auto* scale = layer ? named(model.scales, layer->scale) : nullptr;
    painter.PushClipRect(visible.min, {edge, visible.max.y}, true);
    draw::draw_pitch_gutter(painter, {visible.min, {edge, visible.max.y}}, context.range, bands, band, tuning, scale);
    painter.PopClipRect();
    if (!bands.stacked) continue;
    const float top = bands.band_top(band);
    const bool emphasised =
        band == app.focused_track && (app.selected_tracks.empty() || app.selected_tracks.contains(band));
    draw::draw_band_label(painter, {{edge, top}, {visible.max.x, top + bands.band_height}},
                          layer ? std::string_view(layer->name) : std::string_view("(no layer)"), emphasised);
  }
}

void paint_ruler(const App& app, ImDrawList& painter, const CanvasPass& pass, const FrameContext& context) {
  const float top = pass.visible.min.y;
  draw::draw_ruler(painter, pass.content, top, context.total_beats, pass.mapping, context.beats_per_bar);
  painter.PushClipRect({pass.gutter_edge(), pass.visible.min.y}, pass.visible.max, true);
  draw::draw_markers(painter, pass.content, top, app.model().markers, pass.mapping, pass.gutter_edge());
  painter.PopClipRect();
  if (!app.loop_region) return;
  const auto [low, high] = *app.loop_region;
  const float from = std::max(pass.gutter_edge(), pass.mapping.x(low));
  const float to = pass.mapping.x(high);
  if (!(from < to)) return;
  painter.AddRectFilled({from, top}, {to, pass.ruler_bottom()}, palette::loop_fill);
  painter.AddRect({from, top}, {to, pass.ruler_bottom()}, palette::loop_edge, 0.0f, ImDrawFlags_None, 1.0f);
}

void paint_empty_sheet(App& app, ImDrawList& painter, const CanvasPass& pass) {
  const brevik::Rect& visible = pass.visible;
  const std::string message = empty_message(app.model());
  ImFont* font = ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(empty_text_size, FLT_MAX, 0.0f, message.c_str());
  const float x = (visible.min.x + visible.max.x) / 2.0f;
  const float y = visible.min.y + 0.42f * (visible.max.y - visible.min.y);
  painter.AddText(font, empty_text_size, {x - size.x / 2.0f, y - size.y / 2.0f}, palette::empty_text, message.c_str());
  if (has_song_content(app.model())) return;
  ImGui::SetCursorScreenPos({x - 45.0f, y + 28.0f - 12.0f});
  if (brevik::widgets::button("+ Song", brevik::widgets::ButtonOptions{.width = 90.0f, .min_height = 24.0f}).clicked) {
    app.add_track();
  }
}

void paint_playhead(ImDrawList& painter, const CanvasPass& pass, float cursor) {
  const float x = pass.mapping.x(cursor);
  if (!(x >= pass.gutter_edge())) return;
  painter.AddLine({x, pass.visible.min.y}, {x, pass.visible.max.y}, palette::playhead, 2.0f);
}

// A question window the frame shows over the panels.
bool question_in_front(const App& app) {
  return app.pending_confirm || app.conflict || app.pending_upgrade || app.pending_tuning;
}

// One visit of the pointer to the sheet: since when it rests where it is, whether it
// moved in the visit (a pointer the window found there at its start rests on nothing
// the user chose), and whether the help was shown in it.
struct HelpVisit {
  ImVec2 pointer;
  double resting_since = 0.0;
  bool moved = false;
  bool shown = false;
  bool showing = false;
};

// The help shows once a visit, when the pointer has rested on the visible sheet for
// a while, and goes when it moves; never while the pointer is elsewhere, or while a
// dialog stands in front of the sheet.
void canvas_help_hover(const CanvasPass& pass, const brevik::widgets::Response& response, bool dialog_open) {
  uikit::WidgetMemory& memory = uikit::current().memory();
  const uikit::WidgetId id = uikit::WidgetId::of("sheet help visit").with(std::uint64_t{ImGui::GetID("sheet-canvas")});
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  const bool inside = response.hovered && ImGui::IsMousePosValid() && pass.visible.contains(pointer);
  if (!inside) {
    memory.remove<HelpVisit>(id);
    return;
  }
  const double now = ImGui::GetTime();
  HelpVisit& visit = memory.get_or_insert(id, HelpVisit{pointer, now});
  if (pointer.x != visit.pointer.x || pointer.y != visit.pointer.y || response.held || dialog_open) {
    visit = {pointer, now, true, visit.shown || visit.showing, false};
    return;
  }
  if (visit.moved && !visit.shown && now - visit.resting_since >= help_rest) visit.showing = true;
  if (visit.showing) {
    brevik::widgets::hover_text(response, canvas_help);
  } else if (visit.moved && !visit.shown) {
    brevik::window::commands(uikit::current()).repaint = true;
  }
}

void hover_cursor(const CanvasPass& pass, const brevik::widgets::Response& response) {
  if (!response.hovered || !ImGui::IsMousePosValid()) return;
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  if (!pass.notes_at({pointer.x, pointer.y}).empty()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

}  // namespace

CanvasPass canvas(App& app, FrameContext& context, ImVec2 origin, TieCache& ties) {
  CanvasPass pass;
  const auto [width, height] = context.content_size;
  pass.content = {origin, {origin.x + width, origin.y + height}};
  pass.visible = intersection(pass.content, context.viewport);
  pass.lane_height = context.lane_height;
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy({width, height});
  const brevik::widgets::Response response =
      brevik::widgets::interact(pass.content, ImGui::GetID("sheet-canvas"), true);
  canvas_help_hover(pass, response, question_in_front(app));
  guard_gestures(app);
  GestureInput input = gesture_input(response, context.snap);

  context.bands.top = origin.y + bands_offset;
  pass.mapping = {context.bands, origin.x + gutter_width, context.px_per_beat};
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  painter.PushClipRect(pass.visible.min, pass.visible.max, true);
  painter.AddRectFilled(pass.visible.min, pass.visible.max, palette::canvas_fill);
  paint_grid(painter, pass, context);
  if (!app.sheet_notes) app.sheet_notes = std::make_shared<NoteCache>();
  draw_notes(app, *app.sheet_notes, painter, pass);
  if (context.song_subject) {
    draw::draw_phrase_ties(app, painter, pass.mapping, ties);
    placement_chips(app, painter, pass, input);
  }
  cover_volume_lane(pass);
  leave_covered_presses(app, pass, input);
  hover_cursor(pass, response);
  motif_drop(app, painter, pass, input);
  bool selection_changed = canvas_clicks(app, pass, input);
  selection_changed = canvas_drags(app, pass, input) || selection_changed;
  paint_box(app, painter);
  paint_gutter_and_labels(app, painter, pass, context);
  paint_ruler(app, painter, pass, context);
  volume_lane(app, painter, pass, input);
  if (!pass.editable_drawn && context.song_subject && !song_has_notes(app.model())) paint_empty_sheet(app, painter, pass);
  paint_playhead(painter, pass, context.cursor_beat);
  painter.PopClipRect();
  if (selection_changed) app.mirror_sheet_selection();
  settle_gestures(app);
  return pass;
}

}  // namespace tavrin::ui::sheet
