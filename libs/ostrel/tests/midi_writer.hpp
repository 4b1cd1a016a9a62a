/*
 * Builds MIDI files in memory through chained calls. Each MidiTrackWriter call turns its absolute
 * tick into a delta from the previous event, appends the event's bytes and returns the writer, so
 * calls must come in tick order. midi_file then frames each track's body as a chunk behind one
 * header.
 */
#pragma once
// Small Standard MIDI Files written event by event at absolute ticks, for the
// import's tests.

#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrel::testing {

using MidiBytes = std::vector<std::uint8_t>;

class MidiTrackWriter {
 public:
  // The default tick 0 fits only before any event at a later tick.
  MidiTrackWriter& name(std::string_view text, std::uint32_t tick = 0) { return meta(tick, 0x03, text); }
  MidiTrackWriter& tempo(std::uint32_t tick, std::uint32_t microseconds) {
    // Three bytes, highest first: 500000 becomes 07 A1 20. The view needs its explicit length
    // because a byte may be zero.
    const char data[] = {static_cast<char>(microseconds >> 16), static_cast<char>(microseconds >> 8),
                         static_cast<char>(microseconds)};
    return meta(tick, 0x51, std::string_view(data, 3));
  }
  // numerator / 2^power, with the metronome fields at their usual 24 and 8.
  MidiTrackWriter& time_signature(std::uint32_t tick, std::uint8_t numerator, std::uint8_t power) {
    const char data[] = {static_cast<char>(numerator), static_cast<char>(power), 24, 8};
    return meta(tick, 0x58, std::string_view(data, 4));
  }
  MidiTrackWriter& on(std::uint32_t tick, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity) {
    return channel_message(tick, 0x90, channel, {key, velocity});
  }
  MidiTrackWriter& off(std::uint32_t tick, std::uint8_t channel, std::uint8_t key) {
    return channel_message(tick, 0x80, channel, {key, 64});
  }
  // A note of key on the channel from `start` to `end`.
  MidiTrackWriter& note(std::uint32_t start, std::uint32_t end, std::uint8_t channel, std::uint8_t key,
                        std::uint8_t velocity = 100) {
    // Leaves the writer at `end`, so a chord or overlapping notes must be written with on and off
    // in tick order.
    return on(start, channel, key, velocity).off(end, channel, key);
  }
  MidiTrackWriter& controller(std::uint32_t tick, std::uint8_t channel, std::uint8_t number, std::uint8_t value) {
    return channel_message(tick, 0xB0, channel, {number, value});
  }
  MidiTrackWriter& program(std::uint32_t tick, std::uint8_t channel, std::uint8_t program) {
    return channel_message(tick, 0xC0, channel, {program});
  }
  MidiTrackWriter& bend(std::uint32_t tick, std::uint8_t channel, std::uint16_t value) {
    // Low 7 bits go first: 8192 gives 00 40. Values above 16383 would set the second byte's top
    // bit.
    return channel_message(tick, 0xE0, channel,
                           {static_cast<std::uint8_t>(value & 0x7F), static_cast<std::uint8_t>(value >> 7)});
  }

  // The chunk body, End of Track included.
  MidiBytes body() const {
    // Works on a copy, so more events can still be added after a call.
    MidiBytes out = events_;
    out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
    return out;
  }

 private:
  MidiTrackWriter& meta(std::uint32_t tick, std::uint8_t type, std::string_view data) {
    delta_to(tick);
    // The length is a single byte, so data must stay below 128 bytes; a set top bit would announce
    // another length byte.
    events_.insert(events_.end(), {0xFF, type, static_cast<std::uint8_t>(data.size())});
    events_.insert(events_.end(), data.begin(), data.end());
    return *this;
  }
  MidiTrackWriter& channel_message(std::uint32_t tick, std::uint8_t status, std::uint8_t channel,
                                   std::initializer_list<std::uint8_t> data) {
    delta_to(tick);
    // The status is written for each event, never left out. The channel must be 0 to 15 to stay in
    // the low half: 0x90 with channel 9 gives 0x99.
    events_.push_back(static_cast<std::uint8_t>(status | channel));
    events_.insert(events_.end(), data);
    return *this;
  }
  // Ticks must not go backwards.
  void delta_to(std::uint32_t tick) {
    std::uint32_t delta = tick - tick_;
    tick_ = tick;
    MidiBytes groups;
    do {
      // Groups are found lowest first and put in front, so only the first found, the last in the
      // file, lacks the top bit: 480 gives 60, then 83 before it. The do loop still writes one
      // byte for delta 0.
      groups.insert(groups.begin(), static_cast<std::uint8_t>((delta & 0x7F) | (groups.empty() ? 0 : 0x80)));
      delta >>= 7;
    } while (delta != 0);
    events_.insert(events_.end(), groups.begin(), groups.end());
  }

  MidiBytes events_;
  std::uint32_t tick_ = 0;
};

// A format-1 file of the tracks; `division` is the header's timing word.
inline MidiBytes midi_file(const std::vector<MidiTrackWriter>& tracks, std::uint16_t division = 480) {
  const auto put = [](MidiBytes& out, std::uint32_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  MidiBytes out = {'M', 'T', 'h', 'd'};
  put(out, 6, 4);
  put(out, 1, 2);
  // The header stores the count in 16 bits.
  put(out, static_cast<std::uint32_t>(tracks.size()), 2);
  put(out, division, 2);
  for (const MidiTrackWriter& track : tracks) {
    const MidiBytes body = track.body();
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    put(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

}  // namespace ostrel::testing
