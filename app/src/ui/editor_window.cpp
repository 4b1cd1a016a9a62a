#include "tavrin/ui/editor_window.hpp"

#include <imgui.h>

#include "tavrin/app/frame_due.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin/ui/lyric_tab.hpp"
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
  io::load_paths(*app, paths);
  app->activate_document(0);
  return app;
}

}  // namespace tavrin::ui
