#include "uikit/pointer_frames.hpp"

#include <SDL_events.h>
#include <SDL_mouse.h>

#include <utility>

namespace uikit {

namespace {

// Dear ImGui's index of an SDL button; none for the side buttons it does not track.
std::optional<std::size_t> button_index(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return std::nullopt;
  }
}

bool same_place(const std::optional<PointerPlace>& seen, const SDL_MouseButtonEvent& press) {
  return seen && seen->x == static_cast<float>(press.x) && seen->y == static_cast<float>(press.y);
}

}  // namespace

void PointerFrames::begin_frame(std::optional<PointerPlace> seen) {
  seen_ = seen;
  pressed_now_ = {};
  press_taken_ = false;
  press_is_double_.reset();
  moves_wait_ = std::exchange(release_shows_next_, false);
}

bool PointerFrames::takes(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION) {
    // A move after the frame's press is the next frame's, so the press acts where it
    // was made; a move after a release waits for the frame after the one that shows
    // the button up, so the release too is seen where it was made.
    if (press_taken_ || moves_wait_) return false;
    place_ = PointerPlace{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
    return true;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) place_.reset();
  if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return true;
  const std::optional<std::size_t> index = button_index(event.button.button);
  if (event.type == SDL_MOUSEBUTTONUP) {
    if (index) {
      held_[*index] = false;
      // Pressed in this frame too, the button is shown up only in the next one.
      if (pressed_now_[*index]) release_shows_next_ = true;
    }
    moves_wait_ = true;
    place_ = PointerPlace{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
    return true;
  }
  // The frame before showed this button down (a click taken whole in it, or a hold
  // this frame's events released): this frame shows it up before the press counts.
  if (index && shown_down_[*index]) return false;
  // One press a frame, and a press where the pointer was not seen waits once: the
  // press that waited is taken in the next frame wherever the pointer went since.
  if (press_taken_ || (!press_waited_ && !same_place(seen_, event.button))) {
    press_waited_ = true;
    return false;
  }
  press_waited_ = false;
  press_taken_ = true;
  press_is_double_ = event.button.clicks >= 2;
  place_ = PointerPlace{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
  if (index) {
    held_[*index] = true;
    pressed_now_[*index] = true;
  }
  return true;
}

std::array<bool, PointerFrames::buttons> PointerFrames::down(std::uint32_t sdl_state) {
  constexpr std::array<Uint32, buttons> masks{SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK};
  for (std::size_t index = 0; index < shown_down_.size(); ++index) {
    shown_down_[index] = pressed_now_[index] || (held_[index] && (sdl_state & masks[index]) != 0);
  }
  return shown_down_;
}

}  // namespace uikit
