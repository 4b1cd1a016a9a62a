#include "ostrel/track/player/envelope.hpp"

namespace ostrel::track::player::envelope {
namespace {

// The curve repeated `repeat` times with f applied to each y; the single flat
// point (0, f(0)) when the curve is empty, the note then staying where it starts.
template <class Map>
std::vector<song::WavePoint> mapped_envelope(const std::vector<song::WavePoint>& curve, std::uint32_t repeat, Map f) {
  if (curve.empty()) return {{0.0f, f(0.0f), song::CurveShape::linear()}};
  std::vector<song::WavePoint> points = repeat_envelope(curve, repeat);
  for (song::WavePoint& point : points) point.y = f(point.y);
  return points;
}

}  // namespace

std::vector<song::WavePoint> repeat_envelope(const std::vector<song::WavePoint>& curve, std::uint32_t n) {
  if (n <= 1 || curve.empty()) return curve;
  std::vector<song::WavePoint> points;
  points.reserve(curve.size() * n);
  const auto copies = static_cast<float>(n);
  for (std::uint32_t j = 0; j < n; ++j) {
    for (const song::WavePoint& point : curve) {
      points.push_back({(point.x + static_cast<float>(j)) / copies, point.y, point.curve});
    }
  }
  return points;
}

std::vector<song::WavePoint> volume_envelope(const song::Note& note, float factor) {
  // Without a curve the gain is the note's volume, as if the curve held 1.
  if (note.volume_curve.empty()) return {{0.0f, note.volume * factor, song::CurveShape::linear()}};
  return mapped_envelope(note.volume_curve, note.volume_repeat, [&](float y) { return y * note.volume * factor; });
}

std::vector<song::WavePoint> frequency_envelope(const song::Note& note, const song::Tuning& tuning, float root,
                                                float pitch_offset) {
  return mapped_envelope(note.pitch_curve(), note.pitch_repeat, [&](float y) {
    return song::pitch_to_frequency_in(tuning, note.pitch + pitch_offset + y, root);
  });
}

}  // namespace ostrel::track::player::envelope
