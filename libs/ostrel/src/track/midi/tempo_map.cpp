#include "ostrel/track/midi/tempo_map.hpp"

#include <algorithm>
#include <iterator>
#include <variant>

namespace ostrel::track::midi {
namespace {

// A file plays at 120 beats per minute until its first tempo event.
constexpr std::uint32_t default_microseconds_per_beat = 500000;
constexpr double microseconds_per_minute = 60000000.0;

struct TempoChange {
  std::uint32_t tick = 0;
  std::uint32_t microseconds_per_beat = 0;
};

// Every tempo event at its tick, in track order and in file order within a track.
std::vector<TempoChange> tempo_changes(const Smf& smf) {
  std::vector<TempoChange> changes;
  for (const Track& track : smf.tracks) {
    std::uint32_t tick = 0;
    for (const Event& event : track.events) {
      tick += event.delta;
      if (const auto* tempo = std::get_if<Tempo>(&event.message)) changes.push_back({tick, tempo->microseconds_per_beat});
    }
  }
  return changes;
}

}  // namespace

TempoMap::TempoMap(const Smf& smf, float ticks_per_beat) : ticks_per_beat_(ticks_per_beat) {
  std::vector<TempoChange> changes = tempo_changes(smf);
  event_count_ = changes.size();
  const std::uint32_t song_tempo = changes.empty() ? default_microseconds_per_beat : changes.front().microseconds_per_beat;
  song_bpm_ = static_cast<float>(microseconds_per_minute) / static_cast<float>(song_tempo);
  // Whichever track a tempo event sits in, it sets the tempo of the whole file from
  // its tick on; of two at one tick, the later in track order holds.
  std::ranges::stable_sort(changes, {}, &TempoChange::tick);
  const auto ratio = [&](std::uint32_t file_tempo) { return static_cast<double>(file_tempo) / song_tempo; };
  stretches_.push_back({0, 0.0, ratio(default_microseconds_per_beat)});
  for (const TempoChange& change : changes) {
    Stretch& last = stretches_.back();
    if (change.tick == last.tick) {
      last.song_beats_per_file_beat = ratio(change.microseconds_per_beat);
      continue;
    }
    const double beats = last.beats + (change.tick - last.tick) / ticks_per_beat_ * last.song_beats_per_file_beat;
    stretches_.push_back({change.tick, beats, ratio(change.microseconds_per_beat)});
  }
}

double TempoMap::exact_beats_at(std::uint32_t tick) const {
  const auto after = std::ranges::upper_bound(stretches_, tick, {}, &Stretch::tick);
  const Stretch& stretch = *std::prev(after);
  return stretch.beats + (tick - stretch.tick) / ticks_per_beat_ * stretch.song_beats_per_file_beat;
}

float TempoMap::beats_at(std::uint32_t tick) const { return static_cast<float>(exact_beats_at(tick)); }

float TempoMap::beats_between(std::uint32_t start, std::uint32_t end) const {
  return static_cast<float>(std::max(exact_beats_at(end) - exact_beats_at(start), 0.0));
}

}  // namespace ostrel::track::midi
