#pragma once
// How far the sheet zooms along the beats, in pixels per beat: the zoom keys, the
// wheel and the strip's zoom slider all stay within these bounds.

namespace tavrin {

inline constexpr float min_px_per_beat = 4.0f;
inline constexpr float max_px_per_beat = 400.0f;

}  // namespace tavrin
