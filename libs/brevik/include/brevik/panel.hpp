#pragma once
// Panels along the edges of an area with the shell's defaults, a window-filling root
// area, and the interface of a single panel that fills the window.

#include "brevik/rect.hpp"
#include "uikit/widget_id.hpp"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace brevik {

// A single panel that fills the window: its drawing and its title.
class Panel {
 public:
  virtual ~Panel() = default;
  virtual void ui(const Rect& area) = 0;
  virtual std::string title() = 0;
};

namespace panel {

enum class Side { Top, Bottom, Left, Right };

// How far the grip of a resizable left or right panel reaches past its inner edge.
// What is drawn beside such a panel leaves it that room: a press over another child
// window never reaches the grip.
inline constexpr float grip_reach = 3.0f;

// A panel not yet shown: the caller may adjust it, then shows it in the current window.
struct SidePanel {
  Side side = Side::Top;
  uikit::WidgetId id;
  bool resizable = false;
  bool separator = true;
  std::optional<float> default_size;
  float min_size = 20.0f;
  float max_size = std::numeric_limits<float>::infinity();

  // Top and left panels start at the cursor; bottom and right panels sit at the far
  // edge of the room left in the window. Fixed-size panels (equal bounds) are exactly
  // that size; others fit their content within the bounds (side panels keep the width
  // the user dragged them to). Returns the panel's rectangle; afterwards the cursor
  // stands below a top panel and right of a left panel.
  Rect show(const std::function<void()>& content) const;

  // The same panel, `start` wide (or tall) until the user drags it, within min..max.
  SidePanel sized(float start, float min, float max) const;
};

// The panel's id is the area's id combined with the name.
SidePanel top(uikit::WidgetId area, std::string_view name);
SidePanel bottom(uikit::WidgetId area, std::string_view name);
SidePanel left(uikit::WidgetId area, std::string_view name);
SidePanel right(uikit::WidgetId area, std::string_view name);

}  // namespace panel

// An undecorated window over the whole display, without padding; `body` receives its
// area. For the program's frame and for headless frames.
void fill_window(std::string_view name, const std::function<void(const Rect&)>& body);

}  // namespace brevik
