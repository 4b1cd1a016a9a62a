#include "eighth_note_midi.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "smf_bytes.hpp"

namespace tavrin::bench {
namespace {

constexpr std::uint32_t ticks_per_quarter = 480;
constexpr std::uint32_t eighth = ticks_per_quarter / 2;
constexpr std::uint32_t bar = 4 * ticks_per_quarter;
constexpr std::uint32_t microseconds_per_quarter = 500000;  // 120 beats per minute
constexpr std::uint8_t drum_channel = 9;

// Eight-step patterns of semitones above the track's base key.
constexpr std::uint8_t patterns[4][8] = {
    {0, 7, 12, 7, 0, 7, 12, 14}, {0, 3, 7, 10, 12, 10, 7, 3}, {0, 0, 5, 5, 7, 7, 5, 3}, {12, 7, 3, 0, 3, 7, 12, 15}};

// A track's notes: key on at a tick, off some ticks later. Written as events in
// the order of their ticks, offs before ons at the same tick.
class TrackEvents {
 public:
  explicit TrackEvents(std::uint8_t channel) : channel_(channel) {}

  void note(std::uint32_t start, std::uint32_t length, std::uint8_t key, std::uint8_t velocity) {
    events_.emplace(std::pair{start, 1}, Bytes{static_cast<std::uint8_t>(0x90 | channel_), key, velocity});
    events_.emplace(std::pair{start + length, 0}, Bytes{static_cast<std::uint8_t>(0x80 | channel_), key, 0x40});
  }

  // The events after what the body already holds, each with its delta time.
  void write_into(Bytes& body) const {
    std::uint32_t time = 0;
    for (const auto& [when, event] : events_) {
      put_variable_length(body, when.first - time);
      body.insert(body.end(), event.begin(), event.end());
      time = when.first;
    }
  }

 private:
  std::uint8_t channel_;
  std::multimap<std::pair<std::uint32_t, int>, Bytes> events_;
};

// The tempo and time signature, at the start of the first track.
void put_tempo(Bytes& body) {
  body.insert(body.end(), {0x00, 0xFF, 0x51, 0x03});
  put_big_endian(body, microseconds_per_quarter, 3);
  body.insert(body.end(), {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
}

void put_program(Bytes& body, std::uint8_t channel, std::uint8_t program) {
  body.insert(body.end(), {0x00, static_cast<std::uint8_t>(0xC0 | channel), program});
}

void put_end(Bytes& body) { body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00}); }

std::uint8_t velocity_at(int step, int track) { return static_cast<std::uint8_t>(70 + (step * 7 + track) % 40); }

Bytes eighth_note_track(int track, int bars) {
  const auto channel = static_cast<std::uint8_t>(track % 16);
  const auto base = static_cast<std::uint8_t>(36 + (track * 5) % 36);
  Bytes body;
  if (track == 0) put_tempo(body);
  put_program(body, channel, static_cast<std::uint8_t>(track * 8 % 128));
  TrackEvents events(channel);
  const auto& pattern = patterns[track % 4];
  for (int step = 0; step < bars * 8; ++step) {
    events.note(static_cast<std::uint32_t>(step) * eighth, eighth, static_cast<std::uint8_t>(base + pattern[step % 8]),
                velocity_at(step, track));
  }
  events.write_into(body);
  put_end(body);
  return body;
}

// General MIDI programs of every family: pianos, chromatic percussion, organs,
// guitars, basses, strings, ensembles, brass, reeds, pipes, leads and pads.
constexpr std::array<std::uint8_t, 15> band_programs = {0, 33, 48, 24, 56, 73, 11, 19, 40, 65, 81, 89, 4, 61, 71};

// Chords of the progression, a bar each: semitones of root, third and fifth above C.
constexpr std::uint8_t chords[4][3] = {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}};

// Kick, snare and closed hi-hat in eighths, with an open hat at the end of the bar.
void drum_bars(TrackEvents& events, int bars, int track) {
  for (int step = 0; step < bars * 8; ++step) {
    const auto at = static_cast<std::uint32_t>(step) * eighth;
    events.note(at, eighth / 2, step % 8 == 7 ? 46 : 42, velocity_at(step, track));
    if (step % 4 == 0) events.note(at, eighth / 2, 36, 110);
    if (step % 4 == 2) events.note(at, eighth / 2, 38, 100);
  }
}

// Chords held for two beats, in the track's own octave.
void chord_bars(TrackEvents& events, int bars, int track, std::uint8_t base) {
  for (int half = 0; half < bars * 2; ++half) {
    const auto& chord = chords[(half / 2) % 4];
    for (const std::uint8_t step : chord) {
      events.note(static_cast<std::uint32_t>(half) * (bar / 2), bar / 2, static_cast<std::uint8_t>(base + step),
                  velocity_at(half, track));
    }
  }
}

// A line of eighth notes over the chords, with a two-note chord on every bar's first beat.
void melody_bars(TrackEvents& events, int bars, int track, std::uint8_t base) {
  const auto& pattern = patterns[track % 4];
  for (int step = 0; step < bars * 8; ++step) {
    const auto at = static_cast<std::uint32_t>(step) * eighth;
    const auto key = static_cast<std::uint8_t>(base + chords[(step / 8) % 4][0] + pattern[step % 8]);
    events.note(at, eighth, key, velocity_at(step, track));
    if (step % 8 == 0) events.note(at, eighth, static_cast<std::uint8_t>(key + 7), velocity_at(step, track + 1));
  }
}

Bytes band_track(int track, int bars) {
  // Ten tracks share the nine melodic channels and the drums, round and round.
  const int slot = track % 10;
  const auto channel = static_cast<std::uint8_t>(slot == 9 ? drum_channel : slot);
  Bytes body;
  if (track == 0) put_tempo(body);
  TrackEvents events(channel);
  if (channel == drum_channel) {
    drum_bars(events, bars, track);
  } else {
    put_program(body, channel, band_programs[static_cast<std::size_t>(track) % band_programs.size()]);
    const auto base = static_cast<std::uint8_t>(36 + (track * 7) % 36);
    if (track % 3 == 1) {
      chord_bars(events, bars, track, base);
    } else {
      melody_bars(events, bars, track, base);
    }
  }
  events.write_into(body);
  put_end(body);
  return body;
}

std::vector<std::uint8_t> midi_file(int tracks, int bars, const std::function<Bytes(int, int)>& track_body) {
  Bytes out;
  Bytes header;
  put_big_endian(header, 1, 2);
  put_big_endian(header, static_cast<std::uint32_t>(tracks), 2);
  put_big_endian(header, ticks_per_quarter, 2);
  put_chunk(out, "MThd", header);
  for (int track = 0; track < tracks; ++track) put_chunk(out, "MTrk", track_body(track, bars));
  return out;
}

}  // namespace

std::vector<std::uint8_t> eighth_note_midi(int tracks, int bars) { return midi_file(tracks, bars, eighth_note_track); }

std::vector<std::uint8_t> band_midi(int tracks, int bars) { return midi_file(tracks, bars, band_track); }

}  // namespace tavrin::bench
