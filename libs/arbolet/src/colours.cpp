/*
 * Colours are read from the ImGui style on each call, so a theme change shows at once; fixed pairs
 * are picked by how bright the window background is.
 */
#include "arbolet/colours.hpp"

#include <algorithm>
#include <cmath>

namespace arbolet::colours {

ImU32 scaled(ImU32 colour, float factor) {
  ImU32 out = 0;
  // Alpha is one of the four bytes scaled, so a factor of 0.5 takes an opaque 255 to 127.5 + 0.5,
  // stored as 128: the colour turns translucent as well as darker.
  for (int shift = 0; shift < 32; shift += 8) {
    const float channel = static_cast<float>((colour >> shift) & 0xFF) * factor + 0.5f;
    // NaN and negative factors end at 0, large ones at 255.
    const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 255.0f);
    out |= static_cast<ImU32>(clamped) << shift;
  }
  return out;
}

bool dark_theme() {
  const ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
  return 0.299f * background.x + 0.587f * background.y + 0.114f * background.z < 0.5f;
}

ImU32 row_colour(std::span<const ImU32> stripes, std::size_t depth) {
  if (!stripes.empty()) return stripes[depth % stripes.size()];
  return dark_theme() ? IM_COL32(190, 200, 215, 255) : IM_COL32(55, 65, 85, 255);
}

ImU32 selection() { return ImGui::GetColorU32(ImGuiCol_Header); }

ImU32 error() { return dark_theme() ? IM_COL32(235, 90, 80, 255) : IM_COL32(200, 40, 30, 255); }

ImU32 weak_text() { return ImGui::GetColorU32(ImGuiCol_TextDisabled); }

}  // namespace arbolet::colours
