#include "brevik/controls/wrap.hpp"

#include <imgui.h>

namespace brevik::controls {

void same_line_if_room(float width, float margin) {
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x - margin;
  if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width <= right) ImGui::SameLine();
}

}  // namespace brevik::controls
