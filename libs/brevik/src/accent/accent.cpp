/*
 * Derives the theme's colours from a domain number, a vividness and the light or dark base. Each
 * domain has a fixed hue; saturation follows vividness, and value is stepped until the WCAG-style
 * contrast with the surface or the text reaches its minimum. Domains outside the table take plain
 * greys or the untinted surface. The functions keep no state, so the same arguments give the same
 * colour.
 */
#include "brevik/accent/accent.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace brevik::accent {

namespace {

constexpr std::array<float, 5> hues = {0.6f, 0.79f, 0.36f, 0.11f, 0.47f};
constexpr Rgba dark_text = {18, 18, 18, 255};
constexpr Rgba light_text = {250, 250, 250, 255};

// Out-of-range domains fall into the grey one rather than reading past the table.
bool is_grey(int domain) { return domain < 0 || domain >= grey_domain; }

// Unchecked index: callers test is_grey first, and the table needs an entry for each domain below
// grey_domain.
float hue_of(int domain) { return hues[static_cast<std::size_t>(domain)]; }

// NaN is caught first because std::clamp would pass it through; it counts as vividness 0.
float clamped(float vividness) { return std::isnan(vividness) ? 0.0f : std::clamp(vividness, 0.0f, 1.0f); }

// The base's surface in HSV, tinted warm and moved off the palette's grey.
Hsv surface_hsv(bool light) {
  Hsv hsv = to_hsv(Rgba::grey(light ? 248 : 27));
  hsv.h = 0.08f;
  hsv.s = 0.03f;
  hsv.v = std::clamp(hsv.v + (light ? -0.02f : 0.05f), 0.0f, 1.0f);
  return hsv;
}

}  // namespace

Rgba surface(bool light) { return to_rgb(surface_hsv(light)); }

// Tries 0.95, 0.925 and so on down to 0.225, returning the most saturated colour that contrasts
// enough with the dark surface. At a fixed value, less saturation means more luminance. The light
// base skips the search, since its callers darken the value instead.
float saturation_for(float hue, float value, bool light, float minimum_contrast) {
  if (light) return 0.95f;
  const float surface_luminance = luminance(surface(false));
  for (int i = 0; i < 30; ++i) {
    const float saturation = 0.95f - 0.025f * static_cast<float>(i);
    if (contrast(luminance(to_rgb({hue, saturation, value})), surface_luminance) >= minimum_contrast) {
      return saturation;
    }
  }
  return 0.2f;
}

Rgba accent(int domain, float vividness, bool light) {
  if (is_grey(domain)) return light ? Rgba::grey(85) : Rgba::grey(185);
  const float hue = hue_of(domain);
  // Vividness 0 keeps 55% of the saturation found, 1 keeps all; on the dark base the reduction
  // only brightens the colour, so the contrast holds.
  const float saturation = saturation_for(hue, 0.88f, light, 4.5f) * (0.55f + 0.45f * clamped(vividness));
  if (!light) return to_rgb({hue, saturation, 0.88f});
  const float surface_luminance = luminance(surface(true));
  // Darkens from 0.62 to 0.22 until the accent reads on the light surface.
  for (int i = 0; i <= 20; ++i) {
    const Rgba candidate = to_rgb({hue, saturation, 0.62f - 0.02f * static_cast<float>(i)});
    if (contrast(luminance(candidate), surface_luminance) >= 4.5f) return candidate;
  }
  return to_rgb({hue, saturation, 0.2f});
}

// Keeps the surface's value and replaces only hue and saturation.
Rgba tinted(int domain, float vividness, bool light) {
  Hsv hsv = to_hsv(surface(light));
  if (is_grey(domain)) return to_rgb(hsv);
  const float v = clamped(vividness);
  hsv.h = hue_of(domain);
  hsv.s = light ? 0.06f + 0.05f * v : 0.22f + 0.18f * v;
  return to_rgb(hsv);
}

Rgba filled(int domain, float vividness, bool light) {
  if (is_grey(domain)) return light ? Rgba::grey(115) : Rgba::grey(180);
  const float hue = hue_of(domain);
  const Rgba text = light ? light_text : dark_text;
  const float start = light ? 0.44f : 0.84f;
  // Each step moves the fill away from its text: darker under light text, brighter under dark.
  const float step = light ? -0.02f : 0.02f;
  const float base = light ? 0.95f : saturation_for(hue, 0.84f, false, 3.0f);
  const float saturation = (0.6f + 0.4f * clamped(vividness)) * base;
  const float text_luminance = luminance(text);
  for (int i = 0; i <= 8; ++i) {
    const float value = std::clamp(start + step * static_cast<float>(i), 0.05f, 0.98f);
    const Rgba candidate = to_rgb({hue, saturation, value});
    if (contrast(luminance(candidate), text_luminance) >= 4.5f) return candidate;
  }
  return to_rgb({hue, saturation, start});
}

Rgba on_filled(int domain, float vividness, bool light) { return text_on(filled(domain, vividness, light)); }

Rgba text_on(const Rgba& fill) {
  const float luminance_of_fill = luminance(fill);
  return contrast(luminance_of_fill, luminance(light_text)) > contrast(luminance_of_fill, luminance(dark_text))
             ? light_text
             : dark_text;
}

Rgba readable_on(const Rgba& text, const Rgba& background, float minimum_contrast) {
  const float behind = luminance(background);
  if (contrast(luminance(text), behind) >= minimum_contrast) return text;
  const Rgba side = text_on(background);
  // Moves towards whichever text colour reads better on the background; 50 steps of 0.02 span the
  // whole value range.
  const float step = luminance(side) < behind ? -0.02f : 0.02f;
  Hsv moved = to_hsv(text);
  for (int i = 0; i < 50; ++i) {
    moved.v = std::clamp(moved.v + step, 0.0f, 1.0f);
    Rgba candidate = to_rgb(moved);
    candidate.a = text.a;
    if (contrast(luminance(candidate), behind) >= minimum_contrast) return candidate;
  }
  // A saturated hue may miss the minimum even at full value, so the plain text colour stands in,
  // with the caller's alpha.
  Rgba fallback = side;
  fallback.a = text.a;
  return fallback;
}

}  // namespace brevik::accent
