/*
 * Evaluates two kinds of shapes: standard waves looked up by name and computed from an angle in
 * radians, and curves made of points, where each segment is eased by the shape stored at its
 * start. sample_wave_at treats the points as a cycle of length 1 and wraps from the last to the
 * first, while sample_envelope holds the end values outside its points. Both scan the points in
 * order, so these must be sorted by x. Small builders for ramps and a default sound, and a check
 * for audio file names, complete the set.
 */
#include "ostrel/waveform.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::waveform {
namespace {

using song::CurveShape;
using song::WavePoint;

float fract(float value) { return value - std::trunc(value); }

float triangle(float angle) {
  // The three pieces meet at the joins: 1 at f = 0.25 and -1 at f = 0.75, with 0 at f = 0.5.
  const float f = fract(angle / two_pi);
  if (f < 0.25f) return 4.0f * f;
  if (f < 0.75f) return 2.0f - 4.0f * f;
  return 4.0f * f - 4.0f;
}

float hard_square(float angle) { return fract(angle / two_pi) < 0.5f ? 1.0f : -1.0f; }

float saw(float angle) { return 2.0f * fract(angle / two_pi) - 1.0f; }

// A rounded square whose peaks are at +-0.5.
float soft_square(float angle) {
  const float s = std::sin(angle);
  // At s = 1 this is 1.5 / 3 = 0.5, and at s = 0.5 it is 0.75 / 2 = 0.375, already three quarters
  // of the peak, which is what flattens the top.
  return 1.5f * s / (1.0f + 2.0f * std::abs(s));
}

// Halving the angle makes the absolute sine repeat once per two_pi: -1 at angle 0, up to 1 at pi
// and back.
float hill(float angle) { return 2.0f * std::abs(std::sin(angle / 2.0f)) - 1.0f; }

float sine(float angle) { return std::sin(angle); }

struct NamedWaveform {
  std::string_view name;
  float (*shape)(float);
};

constexpr std::array<NamedWaveform, 6> standard_waveforms{{
    {"sine", sine},
    {"triangle", triangle},
    {"hard_square", hard_square},
    {"saw", saw},
    {"soft_square", soft_square},
    {"hill", hill},
}};

const NamedWaveform* find_standard(std::string_view name) {
  for (const auto& waveform : standard_waveforms) {
    if (waveform.name == name) return &waveform;
  }
  return nullptr;
}

// The fraction of the way from a to b that x has gone; 1 for a segment of no width.
float fraction_between(float a, float b, float x) {
  const float width = b - a;
  // Testing for > 0 also sends a negative or NaN width to 1, so the division only sees a positive
  // width.
  return width > 0.0f ? (x - a) / width : 1.0f;
}

// The value of the segment that starts at `from` (and carries its shape) and ends at to_y.
float segment_value(const WavePoint& from, float to_y, float t) {
  return std::fma(to_y - from.y, eased(from.curve, t), from.y);
}

std::vector<WavePoint> two_point_curve(float from, float to, bool eases_in, bool eases_out) {
  // The easing goes on the first point because segment_value reads the shape from a segment's
  // start. The last point's shape would count only if the curve were wrapped.
  return {WavePoint{0.0f, from, CurveShape{eases_in, eases_out}},
          WavePoint{1.0f, to, CurveShape::linear()}};
}

}  // namespace

bool is_standard_waveform(std::string_view name) { return find_standard(name) != nullptr; }

std::optional<float> standard_waveform_at(std::string_view name, float angle) {
  const NamedWaveform* waveform = find_standard(name);
  if (waveform == nullptr) return std::nullopt;
  return waveform->shape(angle);
}

std::optional<std::vector<float>> standard_waveform(std::string_view name, std::size_t n) {
  const NamedWaveform* waveform = find_standard(name);
  if (waveform == nullptr) return std::nullopt;
  std::vector<float> table(n);
  const auto count = static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The table stops one step short of the full period, so it can repeat without doubling a
    // sample: n = 4 samples the angles 0, pi/2, pi and 3pi/2. With n = 0 the loop doesn't run and
    // nothing is divided by zero.
    table[i] = waveform->shape(static_cast<float>(i) * two_pi / count);
  }
  return table;
}

float eased(CurveShape shape, float t) {
  // The combined case has to come first, or the eases_in test would catch it. At t = 0.5 the
  // results are 0.5 for both, about 0.29 for easing in and about 0.71 for easing out.
  if (shape.eases_in && shape.eases_out) return (1.0f - std::cos(t * pi)) / 2.0f;
  if (shape.eases_in) return 1.0f - std::cos(t * half_pi);
  if (shape.eases_out) return std::sin(t * half_pi);
  return t;
}

float sample_wave_at(std::span<const WavePoint> points, float x) {
  if (points.empty()) return 0.0f;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const WavePoint& p = points[i];
    const WavePoint& q = points[i + 1];
    // The interval is half-open, so an x on a shared point belongs to the segment starting there.
    // Two points at the same x make a step, as no x falls between them.
    if (p.x <= x && x < q.x) return segment_value(p, q.y, fraction_between(p.x, q.x, x));
  }
  // Before the first point or at or after the last: the wave wraps from the
  // last point to the first point one period later.
  const WavePoint& first = points.front();
  const WavePoint& last = points.back();
  // With points at 0.25 and 0.75, x = 0.1 becomes 1.1 and lies (1.1 - 0.75) / 0.5 = 0.7 of the way
  // from the last point to the first. With points at 0 and 1 the wrap has no width, and x = 1
  // gives the first point's value.
  const float wrapped_x = x < first.x ? x + 1.0f : x;
  return segment_value(last, first.y, fraction_between(last.x, first.x + 1.0f, wrapped_x));
}

std::vector<float> sample_wave(std::span<const WavePoint> points, std::size_t n) {
  if (points.empty()) return {};
  if (points.size() == 1) return std::vector<float>(n, points.front().y);
  std::vector<float> table(n);
  const auto count = static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i) {
    table[i] = sample_wave_at(points, static_cast<float>(i) / count);
  }
  return table;
}

float sample_envelope(std::span<const WavePoint> points, float x) {
  if (points.empty()) return 0.0f;
  if (points.size() == 1 || x <= points.front().x) return points.front().y;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const WavePoint& q = points[i];
    // Checking the right end is enough: anything left of p has already returned, from the test
    // above the loop or an earlier pass.
    if (x < q.x) {
      const WavePoint& p = points[i - 1];
      return segment_value(p, q.y, fraction_between(p.x, q.x, x));
    }
  }
  // At or after the last point, or x not a number.
  return points.back().y;
}

std::vector<WavePoint> ramp_curve(float value, bool eases_in, bool eases_out) {
  if (value == 0.0f) return {};
  return two_point_curve(0.0f, value, eases_in, eases_out);
}

std::vector<WavePoint> volume_ramp(float value, bool eases_in, bool eases_out) {
  // Volume starts from 1 where ramp_curve starts from 0, so 1 is the value that needs no curve
  // here.
  if (value == 1.0f) return {};
  return two_point_curve(1.0f, value, eases_in, eases_out);
}

std::optional<song::Sound> default_instrument(std::string_view name) {
  if (!is_standard_waveform(name)) return std::nullopt;
  song::Sound sound;
  sound.harmonics.push_back(song::Harmonic{std::string(name), 1.0f, 1.0f, 0.0f});
  sound.attack = song::EnvelopeStage{0.004f, CurveShape::linear()};
  sound.decay = song::EnvelopeStage{0.04f, CurveShape::ease()};
  sound.volume = 0.4f;
  return sound;
}

bool is_audio_filename(std::string_view name) {
  // Only the text after the last dot counts: 'kick.old.WAV' matches 'wav', while 'kick.' has an
  // empty extension and matches nothing.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = name.substr(dot + 1);
  constexpr std::array<std::string_view, 4> audio_extensions{"wav", "mp3", "ogg", "flac"};
  const auto same_letter = [](char written, char lower) {
    return (written >= 'A' && written <= 'Z' ? static_cast<char>(written - 'A' + 'a') : written) == lower;
  };
  return std::ranges::any_of(audio_extensions, [&](std::string_view audio) {
    return std::ranges::equal(extension, audio, same_letter);
  });
}

}  // namespace ostrel::waveform
