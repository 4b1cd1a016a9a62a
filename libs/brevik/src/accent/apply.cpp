/*
 * Turns a domain, a vividness and a light flag into a family of area colours and keeps them in
 * force for the lifetime of a scope object. The constructor paints the area and pushes style
 * entries, counting them; the destructor pops by those counts. Instances must end in the reverse
 * order of their creation, as ImGui's style stacks require.
 */
#include "brevik/accent/apply.hpp"

#include <imgui.h>

#include <initializer_list>
#include <utility>

namespace brevik::accent {

AreaColours area_colours(int domain, float vividness, bool light) {
  const Rgba t = tinted(domain, vividness, light);
  const Rgba f = filled(domain, vividness, light);
  // The three middle colours lie between tint and fill: channels of 200 and 100 give about 186,
  // 174 and 164.
  return {t,
          blend(t, f, 0.14f),
          blend(t, f, 0.26f),
          blend(t, f, 0.36f),
          accent(domain, vividness, light),
          f};
}

Dressing::Dressing(const Rect& area, int domain, float vividness, bool light) {
  const AreaColours colours = area_colours(domain, vividness, light);
  ImGui::GetWindowDrawList()->AddRectFilled(area.min, area.max, colours.fill.packed());
  const std::initializer_list<std::pair<ImGuiCol, Rgba>> slots = {
      {ImGuiCol_WindowBg, colours.fill},          {ImGuiCol_ChildBg, colours.fill},
      {ImGuiCol_PopupBg, colours.fill},           {ImGuiCol_FrameBg, colours.inactive},
      {ImGuiCol_Button, colours.inactive},        {ImGuiCol_FrameBgHovered, colours.hovered},
      {ImGuiCol_ButtonHovered, colours.hovered},  {ImGuiCol_HeaderHovered, colours.hovered},
      {ImGuiCol_FrameBgActive, colours.active},   {ImGuiCol_ButtonActive, colours.active},
      {ImGuiCol_HeaderActive, colours.active},    {ImGuiCol_Border, colours.stroke},
      {ImGuiCol_CheckMark, colours.stroke},       {ImGuiCol_SliderGrab, colours.stroke},
      {ImGuiCol_Header, colours.selection},       {ImGuiCol_TextSelectedBg, colours.selection},
  };
  for (const auto& [slot, colour] : slots) {
    ImGui::PushStyleColor(slot, colour.packed());
    // Counted per push, so the table can grow without touching the destructor.
    ++colours_;
  }
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
  ++variables_;
}

Dressing::~Dressing() {
  ImGui::PopStyleVar(variables_);
  ImGui::PopStyleColor(colours_);
}

}  // namespace brevik::accent
