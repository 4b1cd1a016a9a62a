/*
 * Paints marks over text that is already laid out: a rounded box around a match and thin lines for
 * carets. Character positions become galley rectangles, which are then shifted by the output's
 * origin; without a galley nothing is drawn.
 */
#include "kestrune/widget.hpp"

#include "kestrune/draw.hpp"

#include <algorithm>

namespace kestrune::widget {

// Halves the four 8-bit channels one by one, alpha included, rounding to nearest: 255 becomes 128.
ImU32 match_fill() {
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_TextSelectedBg);
  ImU32 halved = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float channel = static_cast<float>((colour >> shift) & 0xFF);
    halved |= static_cast<ImU32>(channel * 0.5f + 0.5f) << shift;
  }
  return halved;
}

// The selection colour at full opacity, so the outline stands out from the paler fill.
ImU32 match_stroke() {
  ImVec4 colour = ImGui::GetStyleColorVec4(ImGuiCol_TextSelectedBg);
  colour.w = 1.0f;
  return ImGui::ColorConvertFloat4ToU32(colour);
}

void mark_match(ImDrawList& list, const draw::TextOutput& output, std::size_t a, std::size_t b, bool scroll) {
  if (output.galley == nullptr) return;
  // `a` and `b` may come in either order. The box joins the caret rectangles at both ends, which
  // encloses a match lying in one row.
  ImRect box = output.galley->cursor_rect(std::min(a, b));
  box.Add(output.galley->cursor_rect(std::max(a, b)));
  box.Translate(output.origin);
  list.AddRectFilled(box.Min, box.Max, match_fill(), 2.0f, ImDrawFlags_RoundCornersAll);
  list.AddRect(box.Min, box.Max, match_stroke(), 2.0f, ImDrawFlags_RoundCornersAll, 1.0f);
  if (scroll) draw::scroll_into_view(box, true);
}

void mark_carets(ImDrawList& list, const draw::TextOutput& output, const std::vector<std::size_t>& positions) {
  if (output.galley == nullptr) return;
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
  for (const std::size_t position : positions) {
    const ImRect box = output.galley->cursor_rect(position);
    list.AddLine(ImVec2(output.origin.x + box.Min.x, output.origin.y + box.Min.y),
                 ImVec2(output.origin.x + box.Min.x, output.origin.y + box.Max.y), colour, 1.0f);
  }
}

}  // namespace kestrune::widget
