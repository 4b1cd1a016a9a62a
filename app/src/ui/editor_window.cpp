#include "tavrin/ui/editor_window.hpp"

#include "tavrin/io/open.hpp"
#include "tavrin/ui/frame.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

void EditorWindow::ui(WindowFrame& frame) { window_ui(*app_, uikit::current(), frame); }

std::unique_ptr<App> start_editor(std::span<const std::string> paths) {
  auto app = std::make_unique<App>();
  for (const std::string& path : paths) io::load_path(*app, path);
  app->activate_document(0);
  return app;
}

}  // namespace tavrin::ui
