#pragma once
// Which mouse-button events one frame takes, and the buttons as the taken events
// leave them. Dear ImGui 1.86 counts a press on an item only when the item was
// hovered at the pointer's place in the frame before (rows and tabs that other
// controls overlap ask for that), and SDL's button state already holds every event
// SDL has queued. So a press that comes where no frame has seen the pointer (a move
// and a click that arrive together after a busy frame, or a click into a window that
// just got the pointer back) waits one frame, which sees the pointer there first,
// and the frame's buttons are the ones its own events leave, not SDL's look-ahead.
// The pointer's place is likewise the one the taken events leave: SDL reports where
// the pointer is now, which after a busy frame is where the last of the queued
// clicks went, not the place of the click this frame takes. Moves queued after a
// release wait until a frame has shown the button up where it was released, since
// Dear ImGui counts a click only when the release is seen on the item.
// Dear ImGui also counts a press only after a frame that showed the button up: a
// press of a button the last frame showed down waits one frame, so the two clicks of
// a double click queued behind a busy frame stay two presses, not one long hold.

#include <array>
#include <cstdint>
#include <optional>

union SDL_Event;

namespace uikit {

struct PointerPlace {
  float x = 0.0f;
  float y = 0.0f;
};

class PointerFrames {
 public:
  static constexpr int buttons = 3;  // left, right, middle, in Dear ImGui's order

  // Starts a frame; `seen` is where the last frame saw the pointer, none when it
  // saw it nowhere in the window.
  void begin_frame(std::optional<PointerPlace> seen);
  // Whether this frame takes the event; a refused press is the next frame's.
  bool takes(const SDL_Event& event);
  // Each button as the taken events leave it; a button pressed this frame counts as
  // down even when released in the same frame, so a short click is never missed.
  // `sdl_state` is SDL's button mask: a button SDL holds released (its release went
  // to no window of the program) is let go too. What it returns is the frame's, and
  // remembered for the next frame's presses.
  std::array<bool, buttons> down(std::uint32_t sdl_state);
  // Whether the frame took a press, and whether SDL counted it the second of a double
  // click. SDL counts by when the presses came, where Dear ImGui counts by its frames'
  // times, which a busy frame stretches past a double click's limit.
  std::optional<bool> press_is_double() const { return press_is_double_; }
  // Where the taken events left the pointer; none before any, or once it left.
  const std::optional<PointerPlace>& place() const { return place_; }

 private:
  std::optional<PointerPlace> seen_;
  std::optional<PointerPlace> place_;
  std::optional<bool> press_is_double_;
  std::array<bool, buttons> held_{};
  std::array<bool, buttons> pressed_now_{};
  std::array<bool, buttons> shown_down_{};
  bool press_taken_ = false;
  bool press_waited_ = false;
  bool moves_wait_ = false;          // moves are a later frame's
  bool release_shows_next_ = false;  // a release this frame is shown up by the next
};

}  // namespace uikit
