/*
 * Turns a span of ticks during which a key is held into a song note. The context supplies the time
 * conversion, the shared sound names, and the track name, program and bends. Drum notes get a
 * fixed length and pitch 0; other notes take their sound from the track name if it names one, else
 * from the program.
 */
#include "ostrel/track/midi/note_building.hpp"

#include <algorithm>
#include <cmath>

#include "ostrel/track/midi/instruments.hpp"

namespace ostrel::track::midi {
namespace {

constexpr float drum_beats = 0.25f;
constexpr float shortest_beats = 0.0625f;
// Key 69 is A4, pitch 0.
constexpr int pitch_zero_key = 69;

std::int64_t ticks_between(std::uint32_t start, std::uint32_t end) {
  // Widening before the subtraction keeps an end that lies before the start from wrapping to a
  // huge unsigned number.
  return std::max<std::int64_t>(static_cast<std::int64_t>(end) - static_cast<std::int64_t>(start), 0);
}

// Two decimals: 127 gives 1, 64 gives 0.5.
float volume_of(std::uint8_t velocity) {
  return std::round(static_cast<float>(velocity) / 127.0f * 100.0f) / 100.0f;
}

std::string melodic_sound(const NoteContext& context) {
  if (context.track_name) {
    if (auto named = bank_sound_named(*context.track_name)) return std::move(*named);
  }
  return std::string(program_sound(context.program));
}

}  // namespace

std::vector<song::WavePoint> apply_pitch_bend(const HeldSpan& span, std::span<const BendPoint> bends) {
  // An empty span counts as one tick, so the division below never divides by zero.
  const auto length = static_cast<float>(std::max<std::int64_t>(ticks_between(span.start_tick, span.end_tick), 1));
  std::vector<song::WavePoint> points;
  for (const BendPoint& bend : bends) {
    // The end tick is excluded: in a span from 100 to 200, a bend at 150 lands at 0.5 and one at
    // 200 is dropped.
    if (bend.tick < span.start_tick || bend.tick >= span.end_tick) continue;
    const float x = std::clamp(static_cast<float>(bend.tick - span.start_tick) / length, 0.0f, 1.0f);
    points.push_back({x, bend.semitones, song::CurveShape::linear()});
  }
  return points;
}

song::Note build_note(const HeldSpan& span, const NoteContext& context) {
  const float start = context.time.beats_at(span.start_tick);
  if (span.channel == drum_channel) {
    song::Note note = song::Note::flat(context.sounds.share(drum_sound(span.key)), start, 0.0f, drum_beats);
    note.volume = volume_of(span.velocity);
    return note;
  }
  const float beats = context.time.beats_between(span.start_tick, span.end_tick);
  // Key 60 gives 60 - 69 = -9.
  const auto pitch = static_cast<float>(span.key - pitch_zero_key);
  song::Note note =
      song::Note::flat(context.sounds.share(melodic_sound(context)), start, pitch, std::max(beats, shortest_beats));
  note.volume = volume_of(span.velocity);
  if (const auto points = apply_pitch_bend(span, context.bends); !points.empty()) note.set_pitch_curve(points);
  return note;
}

}  // namespace ostrel::track::midi
