#pragma once
// Runs Dear ImGui frames without a window: the views under test build their UI, the
// frame is rendered into draw lists that are never submitted, and the tests read
// those draw lists. A click takes three frames: lay out, press, release.

#include <imgui.h>

#include "uikit/context.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::test {

struct Rect {
  ImVec2 min;
  ImVec2 max;

  ImVec2 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
  bool contains(ImVec2 point) const;
};

// The rectangle of the item just submitted; call it inside a view.
Rect last_item_rect();

class HeadlessGui {
 public:
  using View = std::function<void()>;

  static constexpr float frame_seconds = 1.0f / 60.0f;

  explicit HeadlessGui(ImVec2 display_size = {1400, 800});
  ~HeadlessGui();
  HeadlessGui(const HeadlessGui&) = delete;
  HeadlessGui& operator=(const HeadlessGui&) = delete;

  // One frame: display size, time step and pointer state, NewFrame, the view, Render.
  void frame(const View& view);

  void move_pointer(ImVec2 position) { pointer_ = position; }
  // A key pressed (and released) in the next frame, seen by Dear ImGui and by the
  // frame's key list; keys queue up until a frame takes them.
  void press_key(SDL_Keycode key, uikit::Modifiers modifiers = {});
  // A key held down from the next frame on, until released.
  void hold_key(SDL_Keycode key, uikit::Modifiers modifiers = {});
  void release_key(SDL_Keycode key);
  // Text typed in the next frame (UTF-8).
  void type_text(std::string_view utf8);
  void set_button(ImGuiMouseButton button, bool down);

  // Three frames with the pointer at `position`: lay out, press, release.
  void click(ImVec2 position, const View& view, ImGuiMouseButton button = ImGuiMouseButton_Left);
  // A press at `from` after a frame there, moved sideways by `travel` in two frames and
  // let go; two frames follow the release.
  void drag_sideways(ImVec2 from, float travel, const View& view);

  ImGuiContext* context() const { return context_; }
  uikit::Context& widgets() { return widgets_; }

  // The draw data of the last frame.
  const ImDrawData& draw_data() const;
  // Vertices of the last frame drawn in exactly this colour.
  std::size_t vertices_with_colour(ImU32 colour) const;
  // The box around those vertices, none when there are none.
  std::optional<Rect> bounds_of_colour(ImU32 colour) const;

 private:
  struct PendingKey {
    uikit::KeyEvent event;
    bool release_after = false;  // a press that ends in the same frame
  };

  void feed_keys(ImGuiIO& io);

  ImGuiContext* context_;
  uikit::Context widgets_;
  std::vector<PendingKey> pending_keys_;
  std::vector<SDL_Scancode> released_next_frame_;
  std::string pending_text_;
  uikit::Modifiers held_;
  ImVec2 display_size_;
  ImVec2 pointer_{-1.0f, -1.0f};
  bool buttons_[ImGuiMouseButton_COUNT] = {};
};

// Ctrl+click opens the number drawn at the point for typing, all of it selected; the
// typed text replaces it; Enter.
void type_number(HeadlessGui& gui, const HeadlessGui::View& view, ImVec2 at, std::string_view typed);

}  // namespace tavrin::test
