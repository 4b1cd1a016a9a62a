#pragma once
// The shell's colours: two bases (dark, light), six colour domains (five hues and a
// neutral grey) and the user's vividness (0 to 1). Four colours per domain follow by
// fixed rules with contrast targets: `accent` for strokes and text, `tinted` for the
// background of an area or tab, `filled` for selected items and `on_filled` for the
// text on them. Nothing is stored; every call derives its colour from its arguments.

#include "brevik/accent/colour.hpp"

namespace brevik::accent {

enum class Base { Dark, Light };

inline constexpr int domain_count = 6;
inline constexpr int grey_domain = 5;

// The base's surface colour, the reference of the contrast searches.
Rgba surface(bool light);

float saturation_for(float hue, float value, bool light, float minimum_contrast);

Rgba accent(int domain, float vividness, bool light);
Rgba tinted(int domain, float vividness, bool light);
Rgba filled(int domain, float vividness, bool light);
Rgba on_filled(int domain, float vividness, bool light);

// The text colour that reads best on a fill: near-black, or near-white when that
// contrasts more.
Rgba text_on(const Rgba& fill);

// A text colour of its own (a warning's amber, a note's hue) made to read on the
// background at the contrast asked for: as it is when it does, else with its value
// moved toward the side `text_on` takes until it does; `text_on` itself when even the
// end of that side does not.
Rgba readable_on(const Rgba& text, const Rgba& background, float minimum_contrast);

}  // namespace brevik::accent
