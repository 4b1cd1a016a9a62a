#pragma once
// The program's side of one Dear ImGui context: the frame's key events and the widget
// memory. Whoever owns the ImGui context (the window runner, a headless test) owns one
// of these and makes it current; widget code reaches it through `uikit::current()`.

#include "uikit/frame_input.hpp"
#include "uikit/widget_memory.hpp"

#include <cstdint>

namespace uikit {

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The context widget code sees until another is made current or this one ends.
  void make_current();

  // Starts a frame: forgets last frame's events and counts the frame.
  void begin_frame(Modifiers held = {});

  FrameInput& input() { return input_; }
  WidgetMemory& memory() { return memory_; }
  std::uint64_t frame_number() const { return frame_number_; }

 private:
  FrameInput input_;
  WidgetMemory memory_;
  std::uint64_t frame_number_ = 0;
};

// The current context. Widget code runs only while one is current.
Context& current();
bool has_current();

}  // namespace uikit
