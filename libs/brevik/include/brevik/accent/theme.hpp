#pragma once
// The shell's whole style for both bases, built from the vividness and installed in
// Dear ImGui; the base the user chose picks which of the two is in use.

#include "brevik/accent/accent.hpp"

#include <imgui.h>

namespace brevik::accent {

// The host's accent setting, changed only by the Settings menu.
struct AccentSettings {
  float vividness = 1.0f;
  Base base = Base::Dark;

  bool operator==(const AccentSettings&) const = default;
};

struct WidgetLook {
  Rgba background;
  Rgba weak_background;
  Rgba text;
};

struct Palette {
  Rgba window_fill;
  Rgba panel_fill;
  Rgba extreme_background;  // behind text fields
  Rgba faint_background;    // a faint lift over what lies beneath (premultiplied)
  WidgetLook noninteractive;
  WidgetLook inactive;
  WidgetLook hovered;
  WidgetLook active;
  WidgetLook open;
};

// The toolkit's default colours of a base, before dressing.
Palette base_palette(Base base);
// The base palette with its surfaces tinted for the vividness and, on the dark base,
// its texts lifted.
Palette dressed_palette(Base base, float vividness);
// The full style of one base: the dressed palette, spacing, sizes and corner radii.
ImGuiStyle style_of(Base base, float vividness);

// Builds the styles of both bases, keeps them, and installs the one of the chosen base.
void dress(float vividness);
// The theme preference: installs the kept style of that base (dressing at full
// vividness when nothing was dressed yet).
void set_base(Base base);
// The chosen base; dark until one is chosen.
Base base();
inline bool is_light() { return base() == Base::Light; }

}  // namespace brevik::accent
