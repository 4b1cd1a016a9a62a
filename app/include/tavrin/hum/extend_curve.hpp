#pragma once
// Thinning a hummed glide as it grows: a point that lies on the straight line from
// the point before it to the new point, within a tolerance, is dropped.

#include <utility>
#include <vector>

namespace tavrin::hum {

using CurvePoint = std::pair<float, float>;  // beat, semitone

// Adds (x, y) to the trajectory: it replaces the last point when that point is not
// before x; otherwise the last point goes when it lies within `tolerance`
// semitones of the line from the point before it to the new one.
void extend_curve(std::vector<CurvePoint>& points, CurvePoint point, float tolerance);

}  // namespace tavrin::hum
