#pragma once
// Points of waves and curves, and the shape of the segment from one point to
// the next.

namespace ostrel::song {

struct CurveShape {
  bool eases_in = false;
  bool eases_out = false;

  static constexpr CurveShape linear() { return {false, false}; }
  static constexpr CurveShape ease_in() { return {true, false}; }
  static constexpr CurveShape ease_out() { return {false, true}; }
  static constexpr CurveShape ease() { return {true, true}; }

  bool operator==(const CurveShape&) const = default;
};

struct WavePoint {
  // Position; in note curves the fraction of the note's length.
  float x = 0.0f;
  // Value; a pitch offset in slots or a volume factor in note curves.
  float y = 0.0f;
  // Shape of the segment from this point to the next.
  CurveShape curve = CurveShape::ease();

  bool operator==(const WavePoint&) const = default;
};

}  // namespace ostrel::song
