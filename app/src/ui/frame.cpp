#include "tavrin/ui/frame.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "brevik/accent/apply.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/confirm.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/field.hpp"
#include "brevik/panel.hpp"
#include "brevik/window.hpp"
#include "tavrin/io/dialogs.hpp"
#include "tavrin/io/disk.hpp"
#include "tavrin/io/exchange_poll.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/save.hpp"
#include "tavrin/panels/files.hpp"
#include "tavrin/panels/panel_dock.hpp"
#include "tavrin/screenshot.hpp"
#include "tavrin/ui/browse/browse_panel.hpp"
#include "tavrin/ui/editing.hpp"
#include "tavrin/ui/file_questions.hpp"
#include "tavrin/ui/panel_bodies.hpp"
#include "tavrin/ui/jumps/jumps.hpp"
#include "tavrin/ui/library/tunings.hpp"
#include "tavrin/ui/recording_dialog.hpp"
#include "tavrin/ui/shortcuts.hpp"
#include "tavrin/ui/shortcuts/window.hpp"
#include "tavrin/ui/source/source_view.hpp"
#include "tavrin/ui/toolbar/link_dialog.hpp"
#include "tavrin/ui/toolbar/toolbar.hpp"

namespace tavrin::ui {

namespace {

using namespace std::chrono_literals;

constexpr auto disk_look = 500ms;
constexpr auto dialog_look = 100ms;
constexpr auto soon = 16ms;
// While a song plays, the screen changes only as the playhead crosses a pixel and
// the level meters move: 30 frames a second at most, 20 at least for the meters.
constexpr auto fastest_playing_repaint = 33ms;
constexpr auto slowest_playing_repaint = 50ms;

bool pointer_down() {
  const ImGuiIO& io = ImGui::GetIO();
  for (const bool down : io.MouseDown) {
    if (down) return true;
  }
  return false;
}

// The time the playhead takes to cross one pixel of the sheet, within the bounds
// above.
WindowFrame::Delay playing_repaint(const App& app) {
  const float beat = app.current_play_beat().value_or(app.play_position);
  const float pixel_beats = app.px_per_beat > 0.0f ? 1.0f / app.px_per_beat : 1.0f;
  const float seconds = app.player.tempo().span_seconds(beat, pixel_beats);
  const auto pixel = std::chrono::duration_cast<WindowFrame::Delay>(std::chrono::duration<float>(
      std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 1.0f) : 0.0f));
  return std::clamp<WindowFrame::Delay>(pixel, fastest_playing_repaint, slowest_playing_repaint);
}

// What the window shows moves by itself, or a file or the file dialog may have
// news: the frame after this one is asked for accordingly, and none while nothing of
// that is so (work off the frame the window looks for itself).
void ask_next_frame(const App& app, WindowFrame& frame) {
  if (app.hum || !app.recording_notes.empty()) {
    frame.request_repaint();
  } else if (app.transport_running()) {
    frame.request_repaint_after(playing_repaint(app));
  } else if (app.file_dialog) {
    frame.request_look_after(dialog_look);
  }
  if (app.doc.document.path) frame.request_look_after(disk_look);
}

}  // namespace

void tick(App& app, uikit::Context& context, WindowFrame& frame) {
  const Instant now = app.clock();
  app.expire_status(now);
  app.hovered_motif.reset();
  app.poll_audio_loads();
  app.poll_import_usage();
  // The frame that clears the status comes when it is due, whatever frames came since
  // it appeared.
  if (const auto left = app.status_time_left(now)) frame.request_repaint_after(std::chrono::ceil<WindowFrame::Delay>(*left));
  screenshot::debug_screenshot(frame, !io::opening(app));
  // The frame opened by the last tick has seen that frame's views and shortcuts, so
  // their edits are closed into the history here, one step per frame (deferred while
  // a drag, a hummed phrase or held recorded keys are under way); then the next
  // frame opens.
  // A slider's click waits until it can no longer become the double click that takes
  // its move back, so that the double click leaves no step behind.
  const bool slider_click_pending = brevik::controls::slider_click_may_become_double();
  if (slider_click_pending) frame.request_repaint_after(soon);
  app.commit_undo_frame(pointer_down() || slider_click_pending || app.hum || !app.recording_notes.empty() || app.source_parse_pending());
  app.begin_undo_frame();
  app.follow_playback();
  app.grow_recorded_notes();
  app.hum_step();
  app.tick_stingers();
  if (app.advance_param_fade()) frame.request_repaint();
  io::poll_watcher(app);
  io::poll_file_exchange(app);
  io::poll_file_dialog(app, context);
  browse::poll_catalog(app);
  source::advance_parse(app, frame);
  io::handle_close_request(app, context);
  tunings::tuning_dialog(app);
  conflict_dialog(app, context);
  save_over_conflict_question(app, context);
  open_failure_notice(app, context);
  upgrade_dialog(app);
  confirm_dialog(app, context);
  recording_dialog(app);
  toolbar::link_dialog(app);
  jumps::graph_window(app);
  if (!app.docked) shortcuts::shortcuts_window(app);
  ask_next_frame(app, frame);
}

void conflict_dialog(App& app, uikit::Context& context) {
  if (!app.conflict) return;
  const std::string name = app.doc.document.path ? io::display_path(*app.doc.document.path) : std::string();
  // Merging folds in the file on disk; a conflict with another tab's text is not
  // on disk, so merging could only report success while dropping that tab's work.
  const auto choice = brevik::confirm::resolve_conflict(context, name, app.conflict == ConflictKind::Disk);
  if (!choice) return;
  switch (*choice) {
    case brevik::confirm::ConflictChoice::Reload: io::reload_conflict(app); break;
    case brevik::confirm::ConflictChoice::Overwrite: io::overwrite_conflict(app); break;
    case brevik::confirm::ConflictChoice::Merge: io::merge_conflict(app); break;
  }
}

void upgrade_dialog(App& app) {
  if (!app.pending_upgrade) return;
  const std::filesystem::path& old_file = app.pending_upgrade->first;
  const std::string first = io::display_path(old_file) +
                            " is written in the format from before 0.20, where a song had no '## <name>' block of its own.";
  const std::string second =
      "Converting writes " + io::display_path(io::upgrade_target(old_file)) + " and leaves the original untouched.";
  bool convert = false;
  bool leave = false;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (ImGui::Begin("Older file format", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    ImGui::TextUnformatted(first.c_str());
    ImGui::TextUnformatted(second.c_str());
    convert = ImGui::Button("Convert and open");
    ImGui::SameLine();
    leave = ImGui::Button("Leave it alone");
  }
  ImGui::End();
  if (convert) io::accept_upgrade(app);
  if (leave) io::leave_upgrade(app);
}

void confirm_dialog(App& app, uikit::Context& context) {
  io::drop_stale_confirm(app);
  // While a save dialog asks for a name, or a save asks what to do about a change
  // on disk, the question waits behind it.
  if (!app.pending_confirm || app.file_dialog || io::save_over_conflict_pending(app)) return;
  const auto choice = brevik::confirm::confirm_unsaved(context, io::confirm_question(app.pending_confirm->kind));
  if (choice) io::answer_confirm(app, context, *choice);
}

namespace {

// Ctrl held, Shift exactly as asked, Alt not held, the key pressed this frame; the
// press is consumed so it acts once.
bool chord(uikit::FrameInput& input, SDL_Keycode key, bool shift) {
  return input.consume(key, [shift](const uikit::Modifiers& held) {
    return held.ctrl && held.shift == shift && !held.alt;
  });
}

// Without a top bar the file chords take its keys too: open, save and save as, and
// undo and redo as its history buttons allow them (a text field keeps Ctrl+Z and
// Ctrl+Y for its own text; a question about unsaved work must not see that work
// change under it).
void top_bar_chords(App& app, uikit::FrameInput& input) {
  if (chord(input, SDLK_o, false)) io::open_dialog(app);
  if (chord(input, SDLK_s, false)) io::save_current(app);
  if (chord(input, SDLK_s, true)) io::save_as_current(app);
  if (text_has_focus() || app.pending_confirm) return;
  if (chord(input, SDLK_z, false)) app.undo();
  if (chord(input, SDLK_y, false)) app.redo();
}

}  // namespace

void file_shortcuts(App& app, uikit::Context& context) {
  uikit::FrameInput& input = context.input();
  if (chord(input, SDLK_q, true)) {
    app.pending_confirm.reset();
    app.quitting.go(context);
    return;
  }
  if (chord(input, SDLK_t, false)) panels::new_file(app);
  if (chord(input, SDLK_w, false)) io::close_tab_at(app, app.active_document);
  // In the docked window open, save, save as, undo and redo are the top bar's; its
  // reload slot has no key of its own there, so the reload chord stays here.
  if (!app.docked) top_bar_chords(app, input);
  if (chord(input, SDLK_o, true)) io::request_reload(app);
  if (chord(input, SDLK_q, false)) io::request_quit(app, context);
}

void editor_frame(App& app, uikit::Context& context, WindowFrame& frame, const std::function<void()>& draw) {
  static const bool bodies_installed = (install_panel_bodies(), true);
  (void)bodies_installed;
  tick(app, context, frame);
  const bool keys_free = keys_are_free(app);
  handle_shortcuts(app, context);
  brevik::field::release_on_change(editing_id(app));
  draw();
  handle_escape(app, context.input(), keys_free);
  // At the end of the frame whose views changed a setting, whatever has the keyboard
  // (the Source view keeps it while the menus are used); only a drag is waited for.
  app.save_changed_settings(pointer_down());
  // Keyboard commands and the inspector work on the sheet panel pressed in last.
  app.enter_subject(app.active_sheet_subject);
  if (brevik::window::commands(context).repaint) frame.request_repaint_after(soon);
}

void editor_body(App& app, uikit::Context& context, const brevik::Rect& area, panels::SongBody body) {
  ImGui::SetCursorScreenPos(area.min);
  const brevik::accent::Dressing dressing = brevik::accent::apply(area, 2, 1.0f, brevik::accent::is_light());
  toolbar::toolbar(app, context, uikit::WidgetId::of("tavrin"));
  panels::files_ui(app, brevik::available_area(), body);
}

void window_ui(App& app, uikit::Context& context, WindowFrame& frame) {
  app.docked = true;
  editor_frame(app, context, frame, [&] {
    brevik::fill_window("tavrin",
                        [&](const brevik::Rect& window) { editor_body(app, context, window, &panels::docked_body); });
  });
  const std::string title = app.window_title();
  if (app.last_title != title) {
    brevik::window::commands(context).title = title;
    app.last_title = title;
  }
}

}  // namespace tavrin::ui
