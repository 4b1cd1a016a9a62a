/*
 * Keeps the shortest delay asked for during a frame, for repaints and for looks apart.
 */
#include "tavrin/window_frame.hpp"

#include <algorithm>

namespace tavrin {

namespace {

void keep_earliest(std::optional<WindowFrame::Delay>& kept, WindowFrame::Delay delay) {
  // A negative delay counts as zero: after 16, a request of -5 leaves 0.
  delay = std::max(delay, WindowFrame::Delay::zero());
  kept = kept ? std::min(*kept, delay) : delay;
}

}  // namespace

void WindowFrame::request_repaint_after(Delay delay) { keep_earliest(repaint_after_, delay); }

void WindowFrame::request_look_after(Delay delay) { keep_earliest(look_after_, delay); }

}  // namespace tavrin
