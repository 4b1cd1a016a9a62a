#pragma once
// The width rule of a dock's tabs and the id under which a tab bar keeps the width of
// the widgets after its tabs.

#include "uikit/widget_id.hpp"

#include <cstdint>
#include <optional>
#include <variant>

namespace brevik::dock {

class TabWidth {
 public:
  struct Natural {};
  struct Fixed {
    float width;
  };
  // The available width shared evenly and kept between the two bounds.
  struct Shared {
    float a;
    float b;
  };

  static TabWidth natural() { return TabWidth{Natural{}}; }
  static TabWidth fixed(float width) { return TabWidth{Fixed{width}}; }
  static TabWidth shared(float a, float b) { return TabWidth{Shared{a, b}}; }

  // The width of one tab; none when each tab takes its content's width, or when the
  // shared rule has no available width to share.
  std::optional<float> of(std::optional<float> available, std::size_t count, float spacing) const;

 private:
  explicit TabWidth(std::variant<Natural, Fixed, Shared> rule) : rule_(rule) {}
  std::variant<Natural, Fixed, Shared> rule_;
};

// "brevik::trailing" combined with the tab container's tile id.
uikit::WidgetId trailing(std::uint64_t tile);

}  // namespace brevik::dock
