#pragma once
// The shapes of a note's two curves that the editor offers as handles: fades at the
// ends of a volume curve, and a glide, the one ramp of a pitch curve over the note.

#include <optional>
#include <utility>
#include <vector>

#include "ostrel/song/curve.hpp"

namespace tavrin::curves {

using ostrel::song::CurveShape;
using ostrel::song::WavePoint;

// Fade-in and fade-out lengths, as fractions of the note.
using Fades = std::pair<float, float>;

// Silent at the start for the fade-in, full in the middle, silent at the end for
// the fade-out, every point with the shape; no points without either fade.
std::vector<WavePoint> fade_curve(Fades fades, CurveShape shape);
// The fades the points are exactly the shape of (within 0.0001); none for any
// other curve. No points are the fades (0, 0).
std::optional<Fades> fades(const std::vector<WavePoint>& points);

// From (0, 0) to (1, glide) in the shape; no points for a glide of 0.
std::vector<WavePoint> ramp(float glide, CurveShape shape);
// The end offset of a two-point ramp from (0, 0) to x = 1; 0 for any other curve.
float glide(const std::vector<WavePoint>& points);
// The shape of a two-point ramp; ease for any other curve.
CurveShape shape(const std::vector<WavePoint>& points);
void set_glide(std::vector<WavePoint>& points, float glide, CurveShape shape);

}  // namespace tavrin::curves
