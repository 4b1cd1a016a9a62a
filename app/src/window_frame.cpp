#include "tavrin/window_frame.hpp"

#include <algorithm>

namespace tavrin {

void WindowFrame::request_repaint_after(Delay delay) {
  delay = std::max(delay, Delay::zero());
  repaint_after_ = repaint_after_ ? std::min(*repaint_after_, delay) : delay;
}

}  // namespace tavrin
