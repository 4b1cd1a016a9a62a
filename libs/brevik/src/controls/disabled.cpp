#include "brevik/controls/disabled.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace brevik::controls {

// Dear ImGui's own disabled flag carries the region, so its text fields, windows and
// the shell's items see the same state, and the dimming is applied once however deep
// the regions nest.
Disabled::Disabled(bool disabled) { ImGui::BeginDisabled(disabled); }

Disabled::~Disabled() { ImGui::EndDisabled(); }

bool disabled() { return (ImGui::GetCurrentContext()->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0; }

}  // namespace brevik::controls
