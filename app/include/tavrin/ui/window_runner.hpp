#pragma once
// Opens the program's one window (SDL2, OpenGL 3.3 core, Dear ImGui) and calls the
// application once per frame until the window closes.

#include "tavrin/window_frame.hpp"
#include "uikit/frame_input.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>

struct ImGuiContext;

namespace uikit {
class Context;
}

namespace tavrin::ui {

struct WindowOptions {
  std::string app_name;  // also the window's first title
  int width = 0;         // inner size in logical pixels
  int height = 0;
};

// The object the runner owns while the window is open.
class WindowApp {
 public:
  virtual ~WindowApp() = default;
  // Builds the frame's UI; the toolkit's frame has begun.
  virtual void ui(WindowFrame& frame) = 0;
  // At a look the last frame asked for, without input: whether a frame now would
  // show anything the last one did not. Asked on the window's thread between frames.
  virtual bool frame_due() { return true; }
  // Sees each wheel event before the toolkit; false takes it out of the frame.
  virtual bool raw_wheel(WheelEvent& wheel) {
    (void)wheel;
    return true;
  }
  // Sees each key press before the toolkit and the frame's key list; false takes it
  // out of the frame.
  virtual bool raw_key(const uikit::KeyEvent& key) {
    (void)key;
    return true;
  }
  // A file dropped on the window, before the frame that handles it.
  virtual void dropped_file(std::string path) { (void)path; }
  // The window stopped receiving keys: releases of keys held now go elsewhere.
  virtual void focus_lost() {}
};

struct CreationContext {
  ImGuiContext* imgui = nullptr;
  uikit::Context* widgets = nullptr;  // the frame's key events and widget memory
};

// Called once, after the window exists.
using CreateApp = std::function<std::unique_ptr<WindowApp>(CreationContext&)>;

class WindowError {
 public:
  explicit WindowError(std::string text) : text_(std::move(text)) {}
  // The platform's own description of what failed.
  const std::string& message() const { return text_; }

 private:
  std::string text_;
};

// Returns when the window has closed, or at once when it could not be started.
std::expected<void, WindowError> run_window(const WindowOptions& options, const CreateApp& create);

}  // namespace tavrin::ui
