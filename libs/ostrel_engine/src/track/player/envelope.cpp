#include "ostrel/track/player/envelope.hpp"

#include <algorithm>

namespace ostrel::track::player::envelope {
namespace {

// The curve with f applied to each y, played `repeat` times; the single flat point
// (0, f(0)) when the curve is empty, the note then staying where it starts.
template <class Map>
synth::RepeatedCurve mapped_envelope(const std::vector<song::WavePoint>& curve, std::uint32_t repeat, Map f) {
  if (curve.empty()) return {{0.0f, f(0.0f), song::CurveShape::linear()}};
  synth::RepeatedCurve points(curve, std::max<std::uint32_t>(repeat, 1));
  for (song::WavePoint& point : points.points) point.y = f(point.y);
  return points;
}

}  // namespace

synth::RepeatedCurve volume_envelope(const song::Note& note, float factor) {
  // Without a curve the gain is the note's volume, as if the curve held 1.
  if (note.volume_curve().empty()) return {{0.0f, note.volume * factor, song::CurveShape::linear()}};
  return mapped_envelope(note.volume_curve(), note.volume_repeat(), [&](float y) { return y * note.volume * factor; });
}

synth::RepeatedCurve frequency_envelope(const song::Note& note, const song::Tuning& tuning, float root,
                                           float pitch_offset) {
  return mapped_envelope(note.pitch_curve(), note.pitch_repeat(), [&](float y) {
    return song::pitch_to_frequency_in(tuning, note.pitch + pitch_offset + y, root);
  });
}

}  // namespace ostrel::track::player::envelope
