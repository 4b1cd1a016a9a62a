#pragma once
// The key presses and typed text of one frame, in the order they came, each of which
// can be consumed once. Dear ImGui 1.86 cannot take a press out of its own input, so
// every shortcut, menu, tree and text editor of the program reads this list instead:
// one press acts once, whoever tests for it first.

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace uikit {

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool command = false;  // the platform's command key (Super); Ctrl is the program's command modifier

  bool any() const { return ctrl || shift || alt || command; }
  bool operator==(const Modifiers&) const = default;
  // From SDL's modifier mask.
  static Modifiers from_sdl(Uint16 mask);
};

struct KeyEvent {
  SDL_Keycode key = SDLK_UNKNOWN;           // the key as the keyboard layout names it
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;  // its physical position
  bool pressed = true;                      // false for a release
  bool repeat = false;                      // an auto-repeat of a held key
  Modifiers modifiers{};                    // held when the event came
  bool consumed = false;
};

class FrameInput {
 public:
  using ModifierRule = std::function<bool(const Modifiers&)>;

  // Forgets the last frame's events; `held` is the modifier state now.
  void begin_frame(Modifiers held = {});

  void push_key(const KeyEvent& event);
  // Text typed this frame, UTF-8 (whole characters, also above U+FFFF).
  void push_text(std::string_view utf8);

  // Every event of the frame, consumed ones included (marked).
  std::span<const KeyEvent> events() const { return events_; }
  // The modifiers held at the end of the frame's events.
  const Modifiers& held() const { return held_; }

  // The pressed test: a press (or repeat) of `key` this frame not yet consumed.
  bool pressed(SDL_Keycode key) const;
  // Consumes the first unconsumed press of `key` whose modifiers satisfy the rule.
  bool consume(SDL_Keycode key, const ModifierRule& rule);
  // Consumes the first unconsumed press of `key` with exactly these modifiers.
  bool consume_exact(SDL_Keycode key, const Modifiers& modifiers);
  // Marks an event of `events()` consumed.
  void consume_at(std::size_t index);

  // Typed text not yet consumed; `take_text` consumes it.
  const std::string& text() const { return text_; }
  bool has_text() const { return !text_.empty(); }
  std::string take_text();

  // Whether the pointer's last press or move came from a touch screen; kept from
  // frame to frame until the pointer says otherwise.
  void set_pointer_touch(bool touch) { pointer_touch_ = touch; }
  bool pointer_is_touch() const { return pointer_touch_; }

 private:
  std::optional<std::size_t> find_press(SDL_Keycode key, const ModifierRule& rule) const;

  std::vector<KeyEvent> events_;
  std::string text_;
  Modifiers held_;
  bool pointer_touch_ = false;
};

}  // namespace uikit
