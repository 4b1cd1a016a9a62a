/*
 * Draws the toolbar's wrapping row of controls: menus, playback, recording, then zoom, snap and
 * view switches. Playback, recording and view controls act on the app at once, while file commands
 * are stored in picked for the caller to run after the row is drawn. One Flow goes through all
 * groups and must be told a control's width before that control is drawn, since it decides there
 * whether the control stays on the line. When the app is docked, the File menu, save indicator and
 * status are left out, as the top bar has them.
 */
#include "tavrin/ui/toolbar/strip.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/disabled.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/field.hpp"
#include "brevik/rect.hpp"
#include "brevik/save_indicator.hpp"
#include "brevik/top_bar/model.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/app/zoom_bounds.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/recording.hpp"
#include "tavrin/ui/browse/quick_import.hpp"
#include "tavrin/ui/markers/markers_menu.hpp"
#include "tavrin/ui/toolbar/level_meter.hpp"
#include "tavrin/ui/toolbar/master_volume.hpp"
#include "tavrin/ui/toolbar/toolbar.hpp"
#include "uikit/context.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "hover_item.hpp"

namespace tavrin::ui::toolbar {

using ui::widgets::Flow;
using ui::widgets::label;

namespace {

namespace widgets = brevik::widgets;
using Kind = Command::Kind;

constexpr std::int32_t lowest_octave = -4;
constexpr std::int32_t highest_octave = 4;

// A grid size offered in the snap box, with its length in beats; 0 means no snapping.
struct SnapStep {
  std::string_view text;
  float beats;
};

// The order here is the order in the combo box, and the picked index leads back into this table.
constexpr std::array<SnapStep, 7> snap_steps = {{
    {"Off", 0.0f},
    {"1", 1.0f},
    {"1/2", 0.5f},
    {"1/3", 1.0f / 3.0f},
    {"1/4", 0.25f},
    {"1/6", 1.0f / 6.0f},
    {"1/8", 0.125f},
}};

const uikit::WidgetId strip_id = uikit::WidgetId::of("toolbar");

constexpr std::string_view play_label = "\u25B6 Play";
constexpr std::string_view pause_label = "\u23F8 Pause";
constexpr std::string_view microphone_idle_label = "\u23FA Mic";
// The room the recorded time takes below 1000 seconds (DejaVu's digits are all of
// one width); a longer take widens the button only then.
constexpr std::string_view microphone_while_recording = "\u25A0 000.0s";

// A button whose label follows a state keeps the width of its widest label, so the
// controls after it stay under the pointer while playback or a recording runs.
float widest(std::initializer_list<std::string_view> labels) {
  float width = 0.0f;
  for (std::string_view label : labels) width = std::max(width, Flow::framed(label));
  return width;
}

// A button that opens a menu under it; the content may close it with
// `ImGui::CloseCurrentPopup`.
void menu_button(Flow& flow, std::string_view label, std::string_view hover, const std::function<void()>& content) {
  flow.next(Flow::framed(label));
  // The label is part of the popup's name and of the button's id, so two menus in the same window
  // need different labels.
  const std::string popup = "strip-menu-" + std::string(label);
  // Asked before the click is handled, so the button looks selected from the frame after the one
  // that opens the menu.
  const widgets::Response button = widgets::button(popup, label, {.selected = ImGui::IsPopupOpen(popup.c_str())});
  widgets::hover_text(button, hover);
  if (button.clicked) ImGui::OpenPopup(popup.c_str());
  if (ImGui::BeginPopup(popup.c_str())) {
    content();
    // Escape puts an open menu away, as it does the top bar's.
    if (uikit::current().input().consume(SDLK_ESCAPE, nullptr)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}

bool button(Flow& flow, std::string_view id, std::string_view label, std::string_view hover,
            const widgets::ButtonOptions& options = {}) {
  // The flow needs the width the button will be drawn with: a fixed one if the options set it,
  // else that of the framed label.
  flow.next(options.width > 0.0f ? options.width : Flow::framed(label));
  const widgets::Response response = widgets::button(id, label, options);
  widgets::hover_text(response, hover);
  return response.clicked;
}

void toggle(Flow& flow, std::string_view label, bool& flag, std::string_view hover) {
  // The frame height makes room for the square box beside the text.
  flow.next(Flow::framed(label) + ImGui::GetFrameHeight());
  const widgets::Response box = widgets::checkbox(label, label, flag);
  widgets::hover_text(box, hover);
  if (box.clicked) flag = !flag;
}

void separator(Flow& flow) {
  flow.next(1.0f);
  widgets::vertical_separator();
}

// The single-panel layout's own File menu: open, the recent files, reload and the
// top bar's File rows.
void file_menu(App& app, Flow& flow, std::optional<Command>& picked) {
  menu_button(flow, "File", {}, [&] {
    // Keeps the command and closes the menu. The command runs after the strip is drawn, so the
    // lists walked below do not change under their loops.
    const auto pick = [&](Command command) {
      picked = command;
      ImGui::CloseCurrentPopup();
    };
    const auto row = [&](std::string_view text, std::string_view shortcut) {
      return widgets::button(text, text, {.frame = false, .fill_width = true, .shortcut = shortcut});
    };
    const widgets::Response open = row("Open\u2026", {});
    widgets::hover_text(open, "Ctrl+O");
    if (open.clicked) pick(Command::of(Kind::Open));
    if (!app.recent.empty() && ImGui::BeginMenu("Open recent")) {
      const auto recent = brevik::top_bar::recent_files<Command>(app.recent, Command::open_again);
      for (const auto& file : recent) {
        const widgets::Response entry = row(file.label, {});
        widgets::hover_text(entry, file.path);
        if (entry.clicked) pick(file.command);
      }
      ImGui::EndMenu();
    }
    const widgets::Response reload = row("Reload", {});
    widgets::hover_text(reload, "Ctrl+Shift+O");
    if (reload.clicked) pick(Command::of(Kind::Reload));
    ImGui::Separator();
    for (const auto& entry : file_entries(app)) {
      if (row(entry.label, entry.shortcut).clicked) pick(entry.command);
    }
  });
}

void edit_menus(App& app, Flow& flow, std::optional<Command>& picked) {
  if (!app.docked) file_menu(app, flow, picked);
  menu_button(flow, "Edit", {}, [&] {
    markers::markers_menu(app);
    ImGui::Separator();
    time_menu(app);
  });
  menu_button(flow, "Quick import", "Import a .track from your configured folders",
              [&] { browse::quick_import_menu(app, true); });
  if (!app.docked) {
    // The save indicator takes no width, so the flow is given that of a sample label to decide on
    // wrapping.
    flow.next(Flow::framed("Save \u2022 \u2026"));
    if (const auto click = brevik::save_indicator(app.live_has_unsaved_changes())) {
      picked = Command::of(*click == brevik::SaveClick::Save ? Kind::Save : Kind::SaveAs);
    }
  }
}

void playback(App& app, Flow& flow) {
  separator(flow);
  const bool running = app.transport_running();
  if (button(flow, "strip-play", running ? pause_label : play_label, "Space", {.width = widest({pause_label, play_label})})) {
    app.toggle_play_pause();
  }
  if (button(flow, "strip-stop", "\u25A0 Stop", "Shift+Space")) app.stop_playback();
  toggle(flow, "Loop", app.loop_playback, "Repeat playback: the loop region if one is set, else the whole song");
  label(flow, "Vol");
  // The same width goes to the flow and to the slider; if they differed, the wrap would be decided
  // for a control of another size.
  flow.next(90.0f);
  master_volume_slider(app, 90.0f);
  const auto master = app.player.master_levels();
  flow.next(60.0f);
  level_meter(master.peak, master.rms, 60.0f, 12.0f);
}

// The presence of a recorder counts as recording: without one the idle label is shown, with one
// the time recorded so far, such as 12.3s behind the stop sign.
std::string microphone_label(const App& app) {
  if (!app.files->recorder) return std::string(microphone_idle_label);
  char text[32];
  std::snprintf(text, sizeof text, "\u25A0 %.1fs", static_cast<double>(app.files->recorder->recorded_seconds()));
  return text;
}

void recording_name_field(App& app, Flow& flow) {
  flow.next(80.0f);
  // The document id is part of the field's id, so two documents get different widgets although
  // both edit the same recording_name.
  brevik::field::text_field({.id = uikit::WidgetId::of("recording-name").with(app.active_document_id),
                             .text = &app.files->recording_name,
                             .hint = "recording name",
                             .width = 80.0f});
  hover_item("File name for microphone recordings, saved next to the document (.wav is added)");
}

void recording(App& app, Flow& flow) {
  separator(flow);
  if (button(flow, "strip-rec", "Rec",
             "Record keyboard notes at the playhead. Off: the keyboard plays the active sound without recording.",
             {.selected = app.recording})) {
    app.toggle_recording();
  }
  if (button(flow, "strip-octave-down", "-", "Piano octave down")) {
    // The octave buttons stop at -4 and 4: a further click at either end leaves the octave there.
    app.piano_octave = std::max(app.piano_octave - 1, lowest_octave);
  }
  label(flow, octave_text(app.piano_octave));
  if (button(flow, "strip-octave-up", "+", "Piano octave up")) {
    app.piano_octave = std::min(app.piano_octave + 1, highest_octave);
  }
  const std::string microphone = microphone_label(app);
  if (button(flow, "strip-mic", microphone, "Record from the microphone; stop saves a WAV and places it at the playhead",
             {.width = widest({microphone_idle_label, microphone_while_recording, microphone})})) {
    io::toggle_microphone_recording(app);
  }
  recording_name_field(app, flow);
  if (button(flow, "strip-hum", "\U0001F3A4 Hum",
             "Hum into the microphone; the detected pitch becomes notes of the active sound at the playhead",
             {.selected = app.hum.has_value()})) {
    app.toggle_hum();
  }
  menu_button(flow, "\u2699", "Tune how humming is turned into notes", [&] { hum_tuning_menu(app); });
}

void snap_box(App& app, Flow& flow) {
  label(flow, "Snap");
  std::vector<std::string> entries;
  std::optional<std::size_t> marked;
  for (std::size_t index = 0; index < snap_steps.size(); ++index) {
    entries.emplace_back(snap_steps[index].text);
    // An exact match marks the entry. A snap that is not in the table, such as 0.2, marks none and
    // is shown as a question mark.
    if (app.snap == snap_steps[index].beats) marked = index;
  }
  flow.next(70.0f);
  const auto picked = brevik::controls::combo(strip_id.with("snap"), snap_text(app.snap), entries,
                                              {.width = 70.0f, .selected = marked});
  if (picked) app.snap = snap_steps[*picked].beats;
}

void view(App& app, Flow& flow) {
  separator(flow);
  label(flow, "Zoom");
  flow.next(110.0f);
  // On the logarithmic scale equal slider distances multiply the pixels per beat by equal factors,
  // so narrow and wide zooms are equally easy to set.
  brevik::controls::slider(strip_id.with("zoom"), app.px_per_beat,
                           {.min = min_px_per_beat,
                            .max = max_px_per_beat,
                            .scale = brevik::controls::SliderScale::Logarithmic,
                            .value_text = false,
                            .width = 110.0f});
  snap_box(app, flow);
  {
    // Disables what is drawn until the closing brace; the toggles after it must stay usable, hence
    // the block of its own.
    const brevik::controls::Disabled none_selected(app.sheet_selection.empty());
    // The selection is checked again beside the click, so quantize_selection is not called with
    // nothing selected.
    if (button(flow, "strip-quantize", "Quantize", "Snap selected notes' start and length to the snap grid") &&
        !app.sheet_selection.empty()) {
      app.quantize_selection();
    }
  }
  toggle(flow, "vol lane", app.volume_lane, "Show a lane under the roll to drag each note's volume");
  toggle(flow, "layer rows", app.layer_rows,
         "Draw every layer in its own row instead of on top of each other \u2014 click a row to compose into that layer");
  // Stays in the row, in red, for as long as the app holds an error.
  if (app.play_error) {
    separator(flow);
    flow.next(Flow::plain(*app.play_error));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 0, 0, 255));
    widgets::label(*app.play_error);
    ImGui::PopStyleColor();
  }
}

}  // namespace

// Zero, negative and NaN snaps read Off. The result points at a string literal, so it outlives the
// call.
std::string_view snap_text(float snap) {
  if (!(snap > 0.0f)) return "Off";
  for (const SnapStep& step : snap_steps) {
    // The small tolerance lets a third that was computed another way still read 1/3. The Off row
    // is skipped because its 0 is no step length.
    if (step.beats > 0.0f && std::abs(snap - step.beats) <= std::numeric_limits<float>::epsilon()) return step.text;
  }
  return "?";
}

std::string octave_text(std::int32_t octave) {
  char text[16];
  // The sign is printed for zero and positive octaves too: 2 gives Oct +2, 0 gives Oct +0. The
  // longest 32-bit value makes 15 characters, so with the terminator it just fills the 16 bytes.
  std::snprintf(text, sizeof text, "Oct %+d", static_cast<int>(octave));
  return text;
}

// picked is written only when a file command is chosen, so an empty value that the caller passes
// in stays empty if there is nothing to run.
void strip(App& app, std::optional<Command>& picked) {
  Flow flow(brevik::available_area().max.x);
  edit_menus(app, flow, picked);
  playback(app, flow);
  recording(app, flow);
  view(app, flow);
  if (!app.docked && app.status) widgets::label(*app.status);
}

}  // namespace tavrin::ui::toolbar
