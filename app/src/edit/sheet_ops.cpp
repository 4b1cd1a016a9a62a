#include "tavrin/edit/sheet_ops.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tavrin::sheet_ops {

namespace song = ostrel::song;

namespace {

constexpr float shortest_path = 0.01f;
// Below this a path has no length to stretch.
constexpr float no_length = 1.1920929e-7f;
// A frequency floor, so that silence and nonsense still have a logarithm.
constexpr float lowest_frequency = 0.000001f;
// Where the nearest pitch is looked for when a frequency has no place in the
// tuning's periods (silence, a period ratio that does not grow, a base of 0).
constexpr std::int64_t fallback_reach = 72;
// Past this, floats no longer hold every whole pitch around the estimate.
constexpr float searchable_pitch = 16'777'216.0f;

float log_frequency(float frequency) { return std::log(std::fmax(frequency, lowest_frequency)); }

// The fractional pitch of the frequency when every period were split evenly: the
// nearest whole pitch lies within one period of it.
std::optional<float> estimated_pitch(const song::Tuning& tuning, float frequency, float base_frequency) {
  if (!(frequency > 0.0f)) return std::nullopt;
  const double periods = std::log(static_cast<double>(frequency) / base_frequency) /
                         std::log(static_cast<double>(tuning.period));
  const double pitch = periods * static_cast<double>(tuning.slots_per_period());
  if (!std::isfinite(pitch) || !(tuning.period > 1.0f)) return std::nullopt;
  return static_cast<float>(pitch);
}

}  // namespace

void scale_note_duration(song::Note& note, float duration) {
  const float wanted = std::fmax(duration, shortest_path);
  double total = note.last_segment.duration;
  for (const song::NoteSegment& segment : note.segments()) total += segment.duration;
  if (!(total > no_length)) {
    note.last_segment.duration = wanted;
    return;
  }
  // Worked in double and multiplied before dividing, so a path of one segment gets
  // exactly the wanted length (a snapped 2.75, not 2.7499998 from a float factor).
  const auto scaled = [&](float length) { return static_cast<float>(length * static_cast<double>(wanted) / total); };
  note.edit_each_segment([&](song::NoteSegment& segment) { segment.duration = scaled(segment.duration); });
}

std::pair<float, float> group_move_deltas(std::span<const std::pair<float, float>> notes, float pitch_change,
                                          float beat_change) {
  // A change that is not a number would move every note nowhere.
  if (!std::isfinite(pitch_change)) pitch_change = 0.0f;
  if (!std::isfinite(beat_change)) beat_change = 0.0f;
  if (notes.empty()) return {pitch_change, beat_change};
  float lowest = INFINITY;
  float highest = -INFINITY;
  float earliest = INFINITY;
  for (const auto& [pitch, start] : notes) {
    lowest = std::fmin(lowest, pitch);
    highest = std::fmax(highest, pitch);
    earliest = std::fmin(earliest, start);
  }
  const float down = std::fmin(lowest_pitch - lowest, 0.0f);
  const float up = std::fmax(highest_pitch - highest, 0.0f);
  return {std::clamp(pitch_change, down, up), std::fmax(beat_change, -std::fmax(earliest, 0.0f))};
}

float nearest_pitch(const song::Tuning& tuning, float frequency, float base_frequency) {
  const float target = log_frequency(frequency);
  const auto slots = static_cast<std::int64_t>(tuning.slots_per_period());
  std::int64_t first = -fallback_reach;
  std::int64_t last = fallback_reach;
  if (const std::optional<float> estimate = estimated_pitch(tuning, frequency, base_frequency)) {
    if (std::fabs(*estimate) >= searchable_pitch) return std::round(*estimate);
    first = static_cast<std::int64_t>(std::floor(*estimate)) - slots;
    last = static_cast<std::int64_t>(std::ceil(*estimate)) + slots;
  }
  float best = 0.0f;
  float best_distance = NAN;
  for (std::int64_t candidate = first; candidate <= last; ++candidate) {
    const auto pitch = static_cast<float>(candidate);
    const float distance =
        std::fabs(log_frequency(song::pitch_to_frequency_in(tuning, pitch, base_frequency)) - target);
    if (std::isnan(distance)) continue;
    if (std::isnan(best_distance) || distance < best_distance) {
      best = pitch;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace tavrin::sheet_ops
