#pragma once
// A touch screen has no secondary button: a touch held still stands for it. The hold
// counts once, on the frame it passes `long_touch_seconds`, and the release that ends
// it is no click of the primary button.

namespace uikit {

inline constexpr float long_touch_seconds = 0.5f;

// The primary button as the frame sees it; the durations are negative while it is up.
struct PrimaryHold {
  bool touch = false;          // the pointer is a touch screen's
  float held_before = -1.0f;   // seconds held at the frame before
  float held_now = -1.0f;      // seconds held at this frame
  bool stayed = true;          // not moved past the drag threshold since the press
};

// The frame a still touch passes the long-touch time.
bool long_touch_began(const PrimaryHold& hold);
// The frame a touch that passed it is lifted.
bool long_touch_lifted(const PrimaryHold& hold);

}  // namespace uikit
