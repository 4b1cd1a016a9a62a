#include "tavrin/ui/editor_window.hpp"

#include <imgui.h>

#include <optional>
#include <string>
#include <utility>

#include "tavrin/app/frame_due.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin/ui/lyric_tab.hpp"
#include "tavrin/ui/sheet/note_cache.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

void EditorWindow::ui(WindowFrame& frame) { window_ui(*app_, uikit::current(), frame); }

bool EditorWindow::frame_due() { return tavrin::frame_due(*app_); }

bool EditorWindow::raw_wheel(WheelEvent& wheel) {
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  std::optional<std::pair<float, float>> anchor;
  if (ImGui::IsMousePosValid(&pointer)) anchor = std::pair{pointer.x, pointer.y};
  return app_->raw_wheel(wheel, anchor);
}

bool EditorWindow::raw_key(const uikit::KeyEvent& key) { return ui::raw_key(*app_, key); }

void EditorWindow::dropped_file(std::string path) { app_->files->dropped.emplace_back(std::move(path)); }

// Held piano keys would never see their release: their voices would sound on and
// their recorded notes keep the undo step open.
void EditorWindow::focus_lost() { app_->release_held_keys(); }

std::unique_ptr<App> start_editor(std::span<const std::string> paths) {
  auto app = std::make_unique<App>();
  app->tab_sheet = sheet::NoteCache::of_tab;
  // What the settings file could not give is said once, at start: beside what the
  // files opened say, not replaced by it.
  std::optional<std::string> settings_word = std::exchange(app->status, std::nullopt);
  // The files are read away from the window's thread; the first of them is made live
  // once all are shown.
  io::start_opening(*app, paths, std::move(settings_word));
  return app;
}

}  // namespace tavrin::ui
