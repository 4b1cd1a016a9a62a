/*
 * Keeps one frame's key events in arrival order and marks them consumed instead of removing them,
 * so indexes into events() stay good until the next frame. Each way of testing or consuming a
 * press goes through find_press, which returns the earliest match.
 */
#include "uikit/frame_input.hpp"

#include <utility>

namespace uikit {

Modifiers Modifiers::from_sdl(Uint16 mask) {
  return {.ctrl = (mask & KMOD_CTRL) != 0,
          .shift = (mask & KMOD_SHIFT) != 0,
          .alt = (mask & KMOD_ALT) != 0,
          .command = (mask & KMOD_GUI) != 0};
}

void FrameInput::begin_frame(Modifiers held) {
  events_.clear();
  text_.clear();
  held_ = held;
}

void FrameInput::push_key(const KeyEvent& event) {
  events_.push_back(event);
  // A pushed event starts unconsumed, whatever the caller's copy said.
  events_.back().consumed = false;
  held_ = event.modifiers;
}

void FrameInput::push_text(std::string_view utf8) { text_ += utf8; }

std::optional<std::size_t> FrameInput::find_press(SDL_Keycode key, const ModifierRule& rule) const {
  for (std::size_t index = 0; index < events_.size(); ++index) {
    const KeyEvent& event = events_[index];
    // An empty rule accepts any modifiers; pressed() relies on this by passing nullptr.
    if (!event.consumed && event.pressed && event.key == key && (!rule || rule(event.modifiers))) {
      return index;
    }
  }
  return std::nullopt;
}

bool FrameInput::pressed(SDL_Keycode key) const { return find_press(key, nullptr).has_value(); }

bool FrameInput::consume(SDL_Keycode key, const ModifierRule& rule) {
  const auto index = find_press(key, rule);
  if (index) consume_at(*index);
  return index.has_value();
}

bool FrameInput::consume_exact(SDL_Keycode key, const Modifiers& modifiers) {
  return consume(key, [&](const Modifiers& held) { return held == modifiers; });
}

void FrameInput::consume_at(std::size_t index) {
  // An index past the end is ignored.
  if (index < events_.size()) events_[index].consumed = true;
}

std::string FrameInput::take_text() { return std::exchange(text_, {}); }

}  // namespace uikit
