#pragma once
// A floating window over the panels: a title shown exactly as given, a close button
// that turns the caller's flag off, and a size it starts with and the user may change.

#include <functional>
#include <string_view>

#include <imgui.h>

#include "brevik/rect.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::controls {

struct FloatingOptions {
  ImVec2 default_size = {420.0f, 320.0f};
};

// While `open` is on, draws the window under `id` with `content` given its area; the
// close button turns `open` off. Result: whether the window was drawn.
bool floating_window(uikit::WidgetId id, std::string_view title, bool& open, const std::function<void(const Rect&)>& content,
                     const FloatingOptions& options = {});

}  // namespace brevik::controls
