#include "tavrin/ui/widgets/visible_rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <limits>

namespace tavrin::ui::widgets {

void visible_rows(std::size_t count, const std::function<void(std::size_t)>& row) {
  // The clipper counts in int; no list of rows a window can show comes near that.
  const int rows = static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
  ImGuiListClipper clipper;
  clipper.Begin(rows);
  while (clipper.Step()) {
    for (int index = clipper.DisplayStart; index < clipper.DisplayEnd; ++index) row(static_cast<std::size_t>(index));
  }
}

}  // namespace tavrin::ui::widgets
