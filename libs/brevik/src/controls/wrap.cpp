#include "brevik/controls/wrap.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <limits>

namespace brevik::controls {

float row_end() {
  // Wrapping there would size the window to the wrapped row, and it would never grow.
  if ((ImGui::GetCurrentWindow()->Flags & ImGuiWindowFlags_AlwaysAutoResize) != 0) {
    return std::numeric_limits<float>::infinity();
  }
  return ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
}

void same_line_if_room(float width, float margin, float spacing) {
  const float gap = spacing < 0.0f ? ImGui::GetStyle().ItemSpacing.x : spacing;
  if (ImGui::GetItemRectMax().x + gap + width <= row_end() - margin) ImGui::SameLine(0.0f, gap);
}

}  // namespace brevik::controls
