#include "brevik/controls/floating.hpp"

#include <cstdio>
#include <string>

#include "brevik/text.hpp"

namespace brevik::controls {

namespace {

// Dear ImGui hides a title's text after "##" and takes the identity from "###", so
// a title holding those (a song named "A##B") is shown with the pair split, and the
// window's identity is the id alone.
std::string window_name(uikit::WidgetId id, std::string_view title) {
  std::string shown = text::displayable(title);
  for (std::size_t at = shown.find("##"); at != std::string::npos; at = shown.find("##", at + 2)) {
    shown.insert(at + 1, 1, ' ');
  }
  char identity[16];
  std::snprintf(identity, sizeof identity, "###%08x", id.value);
  return shown + identity;
}

}  // namespace

bool floating_window(uikit::WidgetId id, std::string_view title, bool& open, const std::function<void(const Rect&)>& content,
                     const FloatingOptions& options) {
  if (!open) return false;
  ImGui::SetNextWindowSize(options.default_size, ImGuiCond_FirstUseEver);
  const std::string name = window_name(id, title);
  const bool visible = ImGui::Begin(name.c_str(), &open, ImGuiWindowFlags_NoSavedSettings);
  if (visible) content(available_area());
  ImGui::End();
  return visible;
}

}  // namespace brevik::controls
