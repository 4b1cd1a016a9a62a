// The sheet panel's frame: band layout, the fit and zoom requests, the sample files
// it needs decoded, the content's size and the scroll, then the canvas in a scroll
// area and the subtitle overlay over the part of it in view.

#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>

#include "brevik/input.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/targets.hpp"
#include "tavrin/ui/sheet/model_stamp.hpp"
#include "tavrin/ui/sheet/sheet.hpp"
#include "tavrin/ui/sheet/view.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::sheet {

namespace {

constexpr float zoom_in_step = 1.25f;
constexpr float zoom_out_step = 0.8f;
constexpr float default_px_per_semitone = 8.0f;

SubtitleOverlay installed_overlay = nullptr;

const SheetFacts& facts_of(App& app) {
  if (!app.sheet_facts) app.sheet_facts = std::make_shared<KeptSheetFacts>();
  return app.sheet_facts->of(app);
}

struct Layout {
  bool song = true;
  bool stacked = false;
  std::size_t band_count = 1;
  std::pair<float, float> range;   // laid out
  std::pair<float, float> fitted;  // shown by a fit
};

Layout layout_of(App& app) {
  Layout layout;
  layout.song = !app.motif_subject && !app.instance_subject;
  layout.stacked = app.layer_rows && layout.song;
  layout.band_count = layout.stacked ? std::max<std::size_t>(1, app.model().layers.size()) : 1;
  // Bands of their own per layer stay as compact as a fit shows them, so the layers
  // can be seen together.
  const std::pair<float, float> fold = facts_of(app).pitch_range;
  layout.fitted = fitted_range(fold);
  layout.range = layout.stacked ? layout.fitted : displayed_range(fold);
  return layout;
}

// A fit shows the song from its start and the fitted range from its top: the scroll
// it chooses, when it was applied.
std::optional<std::pair<float, float>> apply_fit(App& app, std::pair<float, float> available, const Layout& layout) {
  if (!app.fit_request) return std::nullopt;
  const std::optional<Zoom> zoom = fit_zoom(available, facts_of(app).song_length, layout.fitted, layout.band_count);
  if (!zoom) return std::nullopt;
  app.px_per_beat = std::exchange(app.fit_beat_width, std::nullopt).value_or(zoom->px_per_beat);
  app.px_per_semitone = zoom->px_per_semitone;
  app.fit_request = false;
  return std::pair{0.0f, 0.0f};
}

// The pending zoom, always taken; the scroll that keeps its anchor in place.
std::optional<std::pair<float, float>> apply_pending_zoom(App& app, const brevik::Rect& available,
                                                          const Layout& layout) {
  const std::optional<ZoomRequest> request = std::exchange(app.pending_zoom, std::nullopt);
  if (!request) return std::nullopt;
  const ZoomAnchor anchor{{available.min.x, available.min.y}, {available.max.x, available.max.y}, request->anchor};
  const ZoomedView zoomed = zoom_about({app.px_per_beat, app.px_per_semitone}, request->factor, anchor,
                                       app.sheet_scroll, layout.range.second - layout.range.first,
                                       layout.band_count, layout.stacked);
  app.px_per_beat = zoomed.zoom.px_per_beat;
  app.px_per_semitone = zoomed.zoom.px_per_semitone;
  return zoomed.scroll;
}

// Every sample file the document's sounds play, asked for each frame; the loader
// decodes each once, off the frame.
void preload_samples(App& app) {
  const std::optional<std::filesystem::path> base = io::document_folder(app);
  for (const auto& [name, sound] : app.model().sounds) {
    for (const auto& zone : sound.sample_zones) {
      if (const std::optional<std::string> file = app.model().sample_file(zone)) app.preload_audio(*file, base);
    }
  }
}

RevealTarget target_of(const App& app, const input::Reveal& reveal) {
  if (const auto* note = std::get_if<input::RevealNote>(&reveal)) {
    return {note->layer, std::pair{note->start, note->end}, note->pitch};
  }
  return {app.focused_track, std::nullopt, std::get<input::RevealPitch>(reveal).pitch};
}

std::string subject_id(const App& app) {
  if (app.instance_subject) {
    return "instance " + std::to_string(app.instance_subject->first) + " " + std::to_string(app.instance_subject->second);
  }
  return app.motif_subject ? "motif " + *app.motif_subject : std::string("song");
}

bool following(const App& app) {
  return (app.play_started && !app.player.is_paused()) || app.recording_clock.has_value();
}

struct ScrollChoice {
  std::pair<float, float> offset;
  bool chosen = false;  // set here this frame, not left to the scroll area
};

ScrollChoice choose_scroll(App& app, std::optional<std::pair<float, float>> zoomed, const RevealView& view,
                           float cursor) {
  ScrollChoice choice{zoomed.value_or(app.sheet_scroll), zoomed.has_value()};
  const std::optional<input::Reveal> reveal = std::exchange(app.reveal, std::nullopt);
  if (reveal && !zoomed) {
    if (const auto revealed = reveal_scroll(target_of(app, *reveal), view, choice.offset)) {
      choice = {*revealed, true};
    }
  }
  if (view.centring) {
    choice.offset.first = centred_scroll_x(cursor, view.px_per_beat, view.viewport.first);
    choice.chosen = true;
    app.scroll_to_playhead = false;
  }
  return choice;
}

// The wheel over the sheet, as on the desktop: it scrolls up and down; with Shift or
// Alt held, and the sideways wheel, it scrolls sideways (Ctrl+wheel zooms, taken
// before the frame). A Shift+wheel may already arrive as a sideways turn. The pixels
// the content moves by, (0, 0) when the pointer is elsewhere.
std::pair<float, float> wheel_travel() {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl || !ImGui::IsWindowHovered()) return {0.0f, 0.0f};
  const bool sideways = io.KeyShift || io.KeyAlt;
  const float across = io.MouseWheelH + (sideways ? io.MouseWheel : 0.0f);
  const float down = sideways ? 0.0f : io.MouseWheel;
  const ImVec2 room = ImGui::GetWindowSize();
  const float step = ImGui::GetFontSize() * 5.0f;
  return {-across * std::min(step, room.x * 0.67f), -down * std::min(step, room.y * 0.67f)};
}

// The offset of this frame inside the scroll area: the one chosen here; else the
// area's own when the user moved it (wheel, scroll bar); else the view state's, which
// another subject's view or a test may have set.
// The wheel's travel is added to it.
std::pair<float, float> settle_scroll(const App& app, const ScrollChoice& choice) {
  const std::pair<float, float> own{ImGui::GetScrollX(), ImGui::GetScrollY()};
  const uikit::WidgetId id = uikit::WidgetId::of("sheet-scroll").with(std::uint64_t{ImGui::GetID("offset")});
  auto& seen = uikit::current().memory().get_or_insert<std::pair<float, float>>(id, own);
  std::pair<float, float> offset = choice.chosen ? choice.offset : app.sheet_scroll;
  if (!choice.chosen && own != seen) offset = own;
  if (const auto [across, down] = wheel_travel(); across != 0.0f || down != 0.0f) {
    offset = {std::clamp(offset.first + across, 0.0f, std::max(offset.first, ImGui::GetScrollMaxX())),
              std::clamp(offset.second + down, 0.0f, std::max(offset.second, ImGui::GetScrollMaxY()))};
  }
  if (offset != own) {
    ImGui::SetScrollX(offset.first);
    ImGui::SetScrollY(offset.second);
  }
  seen = offset;
  return offset;
}

}  // namespace

void handle_sheet_zoom(App& app, const uikit::FrameInput& input) {
  const auto pressed = [&](SDL_Keycode key) { return brevik::command_pressed(input, key, false); };
  const auto step = [&](float factor) {
    const std::optional<float> pending = app.pending_zoom ? std::optional(app.pending_zoom->factor) : std::nullopt;
    app.pending_zoom = ZoomRequest{compounded_factor(pending, factor), std::nullopt};
  };
  if (pressed(SDLK_PLUS) || pressed(SDLK_EQUALS)) step(zoom_in_step);
  if (pressed(SDLK_MINUS)) step(zoom_out_step);
  if (pressed(SDLK_0)) {
    app.px_per_semitone = default_px_per_semitone;
    app.fit_request = true;
  }
}

void set_subtitle_overlay(SubtitleOverlay overlay) { installed_overlay = overlay; }

CanvasPass sheet_panel(App& app, const brevik::Rect& available) {
  const std::pair<float, float> room{available.width(), available.height()};
  const Layout layout = layout_of(app);
  const std::optional<std::pair<float, float>> fitted = apply_fit(app, room, layout);
  if (!ImGui::GetIO().WantTextInput && uikit::has_current()) handle_sheet_zoom(app, uikit::current().input());
  std::optional<std::pair<float, float>> zoomed = apply_pending_zoom(app, available, layout);
  if (!zoomed) zoomed = fitted;
  preload_samples(app);

  const float cursor = app.current_play_beat().value_or(app.play_position);
  FrameContext context;
  context.px_per_beat = app.px_per_beat;
  context.bands = LayerBands::make(0.0f, layout.range, app.px_per_semitone, layout.band_count, layout.stacked);
  context.total_beats = total_beats(facts_of(app).song_length, cursor, room.first, app.px_per_beat);
  context.content_size = content_size(context.total_beats, app.px_per_beat, context.bands, app.volume_lane);
  context.beats_per_bar = static_cast<std::int32_t>(std::clamp<std::uint32_t>(app.model().signature.beats_per_bar, 1, 1u << 16));
  context.range = layout.range;
  context.song_subject = layout.song;
  context.snap = app.snap;
  context.lane_height = app.volume_lane ? volume_lane_height : 0.0f;
  context.cursor_beat = cursor;

  const RevealView reveal_view{app.px_per_beat, layout.range.second, context.bands, room,
                               following(app) || app.scroll_to_playhead};
  const ScrollChoice scroll = choose_scroll(app, zoomed, reveal_view, cursor);

  // Sheets of several subjects may share a window: each keeps its own scroll area.
  ImGui::PushID(subject_id(app).c_str());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0f, 0.0f});
  ImGui::SetCursorScreenPos(available.min);
  ImGui::BeginChild("sheet-scroll", available.size(), false,
                    ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar();
  const std::pair<float, float> offset = settle_scroll(app, scroll);
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  context.viewport = {painter.GetClipRectMin(), painter.GetClipRectMax()};
  const ImVec2 window = ImGui::GetWindowPos();
  static TieCache ties;
  CanvasPass pass = canvas(app, context, {window.x - offset.first, window.y - offset.second}, ties);
  // Over the canvas, on the part of the sheet in view: painted on the window around
  // the scroll area, it would lie under the canvas and its scroll bar.
  if (installed_overlay) installed_overlay(app, painter, context.viewport);
  ImGui::EndChild();
  ImGui::PopID();
  app.sheet_scroll = {offset.first + pass.scroll_shift, offset.second};
  return pass;
}

}  // namespace tavrin::ui::sheet
