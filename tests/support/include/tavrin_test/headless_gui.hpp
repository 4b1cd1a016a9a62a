#pragma once
// Runs Dear ImGui frames without a window: the views under test build their UI, the
// frame is rendered into draw lists that are never submitted, and the tests read
// those draw lists. A click takes three frames: lay out, press, release.

#include <imgui.h>

#include <cstddef>
#include <functional>
#include <optional>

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
  void set_button(ImGuiMouseButton button, bool down);

  // Three frames with the pointer at `position`: lay out, press, release.
  void click(ImVec2 position, const View& view, ImGuiMouseButton button = ImGuiMouseButton_Left);

  ImGuiContext* context() const { return context_; }

  // The draw data of the last frame.
  const ImDrawData& draw_data() const;
  // Vertices of the last frame drawn in exactly this colour.
  std::size_t vertices_with_colour(ImU32 colour) const;
  // The box around those vertices, none when there are none.
  std::optional<Rect> bounds_of_colour(ImU32 colour) const;

 private:
  ImGuiContext* context_;
  ImVec2 display_size_;
  ImVec2 pointer_{-1.0f, -1.0f};
  bool buttons_[ImGuiMouseButton_COUNT] = {};
};

}  // namespace tavrin::test
