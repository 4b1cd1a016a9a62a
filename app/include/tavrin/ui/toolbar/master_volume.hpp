#pragma once
// The master volume as a slider over a -40..0 dB range in percent, shared by the
// transport strip and the mixer's master row. The percentage is computed from the
// gain every frame and never stored; the gain changes only when the user moves the
// slider, so a gain outside the range (0.001, 2) stays as it is until then.

#include <optional>

#include "tavrin/app/app.hpp"

namespace tavrin::ui::toolbar {

// 0 for a gain of 0 or below (or no number), else 20·log10(g)/40 + 1 clamped to
// 0..1, times 100: 1 shows 100, 0.1 shows 50, 0.001 shows 0.
float volume_percent(float gain);

// The gain a percentage stands for: 0 % is true silence, not -40 dB, and a
// percentage that is no number gives none, so the gain stays as it was.
std::optional<float> percent_gain(float percent);

// The slider, `width` wide and 16 high; a change is stored as the master volume and
// handed to the song player for the running mix and the next start.
void master_volume_slider(App& app, float width);

}  // namespace tavrin::ui::toolbar
