#pragma once
// What the window runner hands to the program for one frame, and what the program
// asks of the runner in return. Kept free of the window toolkit so frame logic can be
// tested without a window.

#include "tavrin/image.hpp"

#include <chrono>
#include <optional>

namespace tavrin {

// A wheel movement as the window delivers it, before the toolkit sees it.
struct WheelEvent {
  enum class Unit { Points, Lines, Pages };
  float x = 0.0f;
  float y = 0.0f;
  Unit unit = Unit::Lines;
  bool ctrl = false;
  bool shift = false;
};

class WindowFrame {
 public:
  using Delay = std::chrono::milliseconds;

  explicit WindowFrame(std::optional<Image> delivered_screenshot = std::nullopt, bool brought_by_input = false)
      : screenshot_(std::move(delivered_screenshot)), brought_by_input_(brought_by_input) {}

  // A screenshot the runner took at the end of an earlier frame that asked for one.
  const std::optional<Image>& screenshot() const { return screenshot_; }
  // Whether window events (the pointer, keys, the window shown or uncovered) came
  // with this frame, rather than a repaint or a look alone.
  bool brought_by_input() const { return brought_by_input_; }

  void request_screenshot() { screenshot_requested_ = true; }
  void request_close() { close_requested_ = true; }
  // A frame is due then: what the window shows moves or expires by itself.
  void request_repaint() { request_repaint_after(Delay::zero()); }
  // Several requests keep the earliest.
  void request_repaint_after(Delay delay);
  // Only a look is due then: the runner wakes and asks the application whether a
  // frame would show anything new (work that ended, a file changed on disk), and
  // builds none when it would not. Several requests keep the earliest.
  void request_look_after(Delay delay);

  bool screenshot_requested() const { return screenshot_requested_; }
  bool close_requested() const { return close_requested_; }
  // None: the next frame waits for input.
  std::optional<Delay> repaint_after() const { return repaint_after_; }
  // None: nothing asks for a look before the next frame.
  std::optional<Delay> look_after() const { return look_after_; }

 private:
  std::optional<Image> screenshot_;
  bool brought_by_input_ = false;
  bool screenshot_requested_ = false;
  bool close_requested_ = false;
  std::optional<Delay> repaint_after_;
  std::optional<Delay> look_after_;
};

}  // namespace tavrin
