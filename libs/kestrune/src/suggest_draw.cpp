/*
 * Draws the suggestion list beside the caret and the ghost text in the line itself. Both take the
 * caret's rectangle from the laid-out galley and shift it by the output's origin to reach screen
 * coordinates, and both do nothing without a galley. They only read the state that refresh and
 * accept maintain.
 */
#include "kestrune/suggest.hpp"

#include "kestrune/galley.hpp"

#include <imgui_internal.h>

#include <cstdio>

namespace kestrune::suggest {

void Suggest::draw(const draw::TextOutput& output, std::size_t caret, std::uint64_t id_salt) const {
  if (output.galley == nullptr) return;
  ImRect box = output.galley->cursor_rect(caret);
  box.Translate(output.origin);
  const ImGuiStyle& style = ImGui::GetStyle();
  // The height is reckoned for max_candidates rows, not for the current number, so the list does
  // not switch sides as it grows or shrinks with typing.
  const float estimate = static_cast<float>(max_candidates) * ImGui::GetTextLineHeight() + 2.0f * style.WindowPadding.y +
                         2.0f * style.PopupBorderSize;
  // Falls back to the bottom of the current window's content when the display size is not set.
  const float screen_bottom = ImGui::GetIO().DisplaySize.y > 0.0f
                                  ? ImGui::GetIO().DisplaySize.y
                                  : ImGui::GetCursorScreenPos().y + ImGui::GetContentRegionAvail().y;
  // Below the caret if the full list fits, otherwise above. With a caret box from 580 to 600, an
  // estimate of 150 and a bottom at 700, 750 is too low, so y becomes 580 - 150 = 430.
  const float y = box.Max.y + estimate <= screen_bottom ? box.Max.y : box.Min.y - estimate;

  char name[64];
  std::snprintf(name, sizeof name, "##kestrune-suggest-%016llx", static_cast<unsigned long long>(id_salt));
  ImGui::SetNextWindowPos(ImVec2(box.Min.x, y));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_PopupBg));
  // The window takes neither focus nor navigation, so typing continues in the text while the list
  // is open.
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_NoDecoration |
                                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin(name, nullptr, flags)) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const std::string& word = candidates[i].word;
      if (i != selected) {
        ImGui::TextUnformatted(word.data(), word.data() + word.size());
        continue;
      }
      const ImVec2 at = ImGui::GetCursorScreenPos();
      const ImVec2 size = ImGui::CalcTextSize(word.data(), word.data() + word.size());
      // The highlight is added to the draw list before the word, so it lies behind it. It covers
      // the measured width of the word, not the whole row.
      ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                                                ImGui::GetColorU32(ImGuiCol_TextSelectedBg));
      ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_Text));
      ImGui::TextUnformatted(word.data(), word.data() + word.size());
      ImGui::PopStyleColor();
    }
  }
  // End and the colour pop are needed even when Begin returns false, to balance the calls above.
  ImGui::End();
  ImGui::PopStyleColor();
}

void Suggest::draw_ghost(const draw::TextOutput& output, std::size_t position) const {
  const auto rest = ghost();
  if (!rest || output.galley == nullptr) return;
  const ImRect box = output.galley->cursor_rect(position);
  const draw::LayoutJob& job = output.galley->job();
  // Painted straight into the current window's draw list with the galley's own font and size, so
  // it lines up with the typed text without changing the layout.
  ImGui::GetWindowDrawList()->AddText(job.font, job.font_size,
                                      ImVec2(output.origin.x + box.Min.x, output.origin.y + box.Min.y),
                                      ImGui::GetColorU32(ImGuiCol_TextDisabled), rest->data(), rest->data() + rest->size());
}

}  // namespace kestrune::suggest
