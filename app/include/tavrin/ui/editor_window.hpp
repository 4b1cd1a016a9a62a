#pragma once
// The editor as the window runner's application: it owns the state and runs the
// editor's frame on it.

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "tavrin/app/app.hpp"
#include "tavrin/ui/window_runner.hpp"

namespace tavrin::ui {

class EditorWindow final : public WindowApp {
 public:
  explicit EditorWindow(std::unique_ptr<App> app) : app_(std::move(app)) {}
  void ui(WindowFrame& frame) override;
  bool frame_due() override;
  bool raw_wheel(WheelEvent& wheel) override;
  bool raw_key(const uikit::KeyEvent& key) override;
  void dropped_file(std::string path) override;
  void focus_lost() override;
  App& app() { return *app_; }

 private:
  std::unique_ptr<App> app_;
};

// The state the program starts with: each path opened in command-line order (a
// file that cannot be opened leaves its message in the status line, followed by what
// the settings file could not give), then the first document tab made live.
std::unique_ptr<App> start_editor(std::span<const std::string> paths);

}  // namespace tavrin::ui
