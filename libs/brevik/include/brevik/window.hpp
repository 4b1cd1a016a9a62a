#pragma once
// The host window as the shell sees it: whether it asked to close in this frame,
// and the commands the frame sends back (cancel that close, close, a new title).
// The window runner fills in the request before the frame and carries out the
// commands after it; both are kept in the widget memory, so the shell needs no
// window toolkit of its own and runs headless in tests.

#include <optional>
#include <string>
#include <string_view>

#include "uikit/context.hpp"

namespace brevik::window {

struct Commands {
  bool cancel_close = false;  // keep the window open although it asked to close
  bool close = false;         // close the window after this frame
  std::optional<std::string> title;
  bool repaint = false;  // draw another frame soon, although no input came

  bool operator==(const Commands&) const = default;
};

// The runner's side: before the frame, whether the window asked to close.
void set_close_requested(uikit::Context& context, bool requested);
bool close_requested(uikit::Context& context);
// The runner's side: after the frame, what the frame asked for; cleared by taking.
Commands take_commands(uikit::Context& context);
// The commands of this frame so far, for the frame's own use and for tests.
Commands& commands(uikit::Context& context);

// The close guard: while unsaved work exists, a close request of the window is held
// back so the host can ask first; once quitting is allowed every close goes through.
class Quitting {
 public:
  // True when this frame's close request was held back because of unsaved work.
  bool caught(uikit::Context& context, bool unsaved);
  // Allows quitting and asks the window to close.
  void go(uikit::Context& context);
  bool allowed() const { return allowed_; }

 private:
  bool allowed_ = false;
};

// Sends the title only when it differs from the last one sent.
void window_title(uikit::Context& context, std::string_view title);

// The runner's side, after a frame: whether a window of the frame was held back while
// its size was measured (a list, menu or tip that has just opened). It shows in the
// next frame, which must be drawn although no input comes.
bool shows_next_frame();

}  // namespace brevik::window
