#pragma once
// When the window's loop wakes without input, and whether a wake builds a frame. A
// frame asks for two kinds of wake: a repaint, when what the window shows moves or
// expires by itself (playback, a fade, the status line's end), and a look, when
// something may have come in (a file changed on disk, the file dialog's answer).
// Work off the frame (downloads, decodes, parses, searches, renders) is looked for
// the same way while any of it is under way, and its ends are one count compared
// with the count when the last frame began. A repaint's wake builds a frame; a
// look's wake builds one only when work ended since or the application says a frame
// would show something new, and otherwise looks again one interval later. A frame
// whose picture changed is followed by another at once, until the picture holds:
// the toolkit lays out what appears over two frames (a window that opens is hidden
// in its first, a menu closes after the frame that chose from it), and a change that
// came without input would otherwise stay half drawn. Free of the window toolkit, so
// the rule is tested without a window.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "tavrin/window_frame.hpp"

namespace tavrin {

class WindowWakes {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  // Looks come at most once a display refresh: one asked for at once, again and
  // again, would otherwise spin the processor.
  static constexpr WindowFrame::Delay look_pacing{16};
  // While work is under way, a look as often as that: its end is drawn by the next
  // frame, a stinger's render handed to the mixer by it.
  static constexpr WindowFrame::Delay work_look{16};
  // How many frames in a row follow a changed picture at most: a picture that changes
  // on every frame stops asking for more after them.
  static constexpr int settling_frames = 3;
  // A repaint asked for this soon settles the picture by itself (a playing song's).
  static constexpr WindowFrame::Delay settles_by_itself{50};

  // A frame begins: what ended before now, it takes in.
  void frame_begins();
  // That frame was built at `now`, asked for these wakes, and changed the picture
  // on screen or not.
  void frame_built(Instant now, std::optional<WindowFrame::Delay> repaint, std::optional<WindowFrame::Delay> look,
                   bool picture_changed);
  // How long to wait for input from `now`: none waits until input comes.
  std::optional<WindowFrame::Delay> wait(Instant now) const;
  // At a wake without input: whether it builds a frame. `frame_would_change` is asked
  // only when a look is due, no repaint is and no work ended.
  bool builds_frame(Instant now, const std::function<bool()>& frame_would_change);

 private:
  std::optional<Instant> repaint_at_;
  std::optional<Instant> look_at_;
  WindowFrame::Delay look_interval_{0};
  std::uint64_t work_ends_seen_ = 0;
  int settling_left_ = settling_frames;
};

}  // namespace tavrin
