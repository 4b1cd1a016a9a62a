/*
 * Compares a touch's hold times at two frames: 0.48 then 0.51 seconds begins a long touch, 0.51
 * then -1 lifts it.
 */
#include "uikit/long_touch.hpp"

namespace uikit {

bool long_touch_began(const PrimaryHold& hold) {
  return hold.touch && hold.stayed && hold.held_now >= long_touch_seconds && hold.held_before < long_touch_seconds;
}

bool long_touch_lifted(const PrimaryHold& hold) {
  return hold.touch && hold.stayed && hold.held_now < 0.0f && hold.held_before >= long_touch_seconds;
}

}  // namespace uikit
