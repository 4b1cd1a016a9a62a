#pragma once
// A scroll area on both axes: its content may be wider and taller than the area, and
// the program sets and reads its offsets (a view that restores or follows a place).

#include <functional>
#include <optional>

#include <imgui.h>

#include "brevik/rect.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::controls {

struct ScrollOptions {
  ImVec2 size = {0.0f, 0.0f};       // 0 on an axis: all the room left on it
  std::optional<float> set_x = {};  // offsets to scroll to in this frame
  std::optional<float> set_y = {};
};

struct Scroll {
  ImVec2 offset = {};      // where the area stands after this frame
  ImVec2 max_offset = {};  // the furthest it can go on each axis
  Rect area = {};          // the visible rectangle
};

// Draws `content` inside the area under `id`; the offsets set are clamped to the
// content when it is laid out.
Scroll scroll_area(uikit::WidgetId id, const std::function<void()>& content, const ScrollOptions& options = {});

// A dock panel's body: `content` in a scroll area under `id` that fills the panel's
// area less a margin of 6 px on every side.
Scroll panel_body(uikit::WidgetId id, const Rect& panel, const std::function<void()>& content);

}  // namespace brevik::controls
