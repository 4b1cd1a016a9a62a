/*
 * Decides how long the window loop sleeps and whether a wake builds a frame. `frame_built` turns
 * the finished frame's delays into two deadlines, `wait` gives the time left to the nearer one,
 * and `builds_frame` tells whether a deadline that has passed is worth a frame.
 */
#include "tavrin/window_wakes.hpp"

#include <algorithm>

#include "tamsel/work_count.hpp"

namespace tavrin {

// Counted before the frame is built, so work that ends while it is being built still shows as new
// at the next look.
void WindowWakes::frame_begins() { work_ends_seen_ = tamsel::work::ends(); }

void WindowWakes::frame_built(Instant now, std::optional<WindowFrame::Delay> repaint,
                              std::optional<WindowFrame::Delay> look, bool picture_changed) {
  // A changed picture asks for another frame at once, up to `settling_frames` in a row; an
  // unchanged one fills that allowance again.
  if (!picture_changed) {
    settling_left_ = settling_frames;
  } else if (settling_left_ > 0 && !(repaint && *repaint <= settles_by_itself)) {
    --settling_left_;
    repaint = WindowFrame::Delay::zero();
  }
  repaint_at_.reset();
  look_at_.reset();
  if (repaint) repaint_at_ = now + *repaint;
  if (tamsel::work::underway() > 0) look = std::min(look.value_or(work_look), work_look);
  if (look) {
    look_interval_ = std::max(*look, look_pacing);
    look_at_ = now + look_interval_;
  }
}

std::optional<WindowFrame::Delay> WindowWakes::wait(Instant now) const {
  std::optional<Instant> next = repaint_at_;
  if (look_at_) next = next ? std::min(*next, *look_at_) : *look_at_;
  if (!next) return std::nullopt;
  // Rounded up: a wake a moment early would find nothing due and wait again at once.
  const auto left = std::chrono::ceil<WindowFrame::Delay>(*next - now);
  return std::max(left, WindowFrame::Delay::zero());
}

bool WindowWakes::builds_frame(Instant now, const std::function<bool()>& frame_would_change) {
  if (repaint_at_ && *repaint_at_ <= now) return true;
  if (!look_at_ || *look_at_ > now) return false;
  if (tamsel::work::ends() != work_ends_seen_ || frame_would_change()) return true;
  // Nothing new was found: the look moves on by its interval, else it would stay due and `wait`
  // would return zero each time.
  look_at_ = now + look_interval_;
  return false;
}

}  // namespace tavrin
