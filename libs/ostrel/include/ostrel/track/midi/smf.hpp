#pragma once
// A reader of Standard MIDI Files: the header, and every track as its events in
// file order with their delta times. It checks every length against the bytes it
// was given and never reads past them.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ostrel/track/midi/smf_error.hpp"

namespace ostrel::track::midi {

// Timing in ticks per quarter-note beat, a 15-bit count above 0.
struct MetricalTiming {
  std::uint16_t ticks_per_beat = 0;
  bool operator==(const MetricalTiming&) const = default;
};

// Timing in SMPTE frames: frames per second as the file gives them (24, 25, 29
// for 30 drop-frame, or 30) and ticks within one frame.
struct SmpteTiming {
  std::uint8_t frames_per_second = 0;
  std::uint8_t ticks_per_frame = 0;
  bool operator==(const SmpteTiming&) const = default;
};

using Timing = std::variant<MetricalTiming, SmpteTiming>;

struct Header {
  std::uint16_t format = 0;
  std::uint16_t track_count = 0;
  Timing timing;
  bool operator==(const Header&) const = default;
};

// Channel messages; `channel` is 0..15 and every other field 0..127 unless noted.
struct NoteOff {
  std::uint8_t channel = 0;
  std::uint8_t key = 0;
  std::uint8_t velocity = 0;
  bool operator==(const NoteOff&) const = default;
};
// A velocity of 0 is kept as it is; by custom it releases the key.
struct NoteOn {
  std::uint8_t channel = 0;
  std::uint8_t key = 0;
  std::uint8_t velocity = 0;
  bool operator==(const NoteOn&) const = default;
};
// Polyphonic aftertouch.
struct KeyPressure {
  std::uint8_t channel = 0;
  std::uint8_t key = 0;
  std::uint8_t pressure = 0;
  bool operator==(const KeyPressure&) const = default;
};
struct Controller {
  std::uint8_t channel = 0;
  std::uint8_t number = 0;
  std::uint8_t value = 0;
  bool operator==(const Controller&) const = default;
};
struct ProgramChange {
  std::uint8_t channel = 0;
  std::uint8_t program = 0;
  bool operator==(const ProgramChange&) const = default;
};
// Channel aftertouch.
struct ChannelPressure {
  std::uint8_t channel = 0;
  std::uint8_t pressure = 0;
  bool operator==(const ChannelPressure&) const = default;
};
// `value` is 14 bits, 0..16383, with 8192 the centre.
struct PitchBend {
  std::uint8_t channel = 0;
  std::uint16_t value = 8192;
  bool operator==(const PitchBend&) const = default;
};

// Meta events. Names are the raw bytes of the file, in no promised encoding.
struct TrackName {
  std::string bytes;
  bool operator==(const TrackName&) const = default;
};
struct InstrumentName {
  std::string bytes;
  bool operator==(const InstrumentName&) const = default;
};
// Microseconds per beat, 24 bits, above 0.
struct Tempo {
  std::uint32_t microseconds_per_beat = 0;
  bool operator==(const Tempo&) const = default;
};
// Every other meta event, End of Track (type 0x2F) among them.
struct OtherMeta {
  std::uint8_t type = 0;
  std::string data;
  bool operator==(const OtherMeta&) const = default;
};

inline constexpr std::uint8_t end_of_track_type = 0x2F;

// A system exclusive message (0xF0) or an escape (0xF7), of which only the
// length is kept.
struct SystemExclusive {
  bool escape = false;
  std::uint32_t length = 0;
  bool operator==(const SystemExclusive&) const = default;
};

using Message = std::variant<NoteOff, NoteOn, KeyPressure, Controller, ProgramChange, ChannelPressure, PitchBend,
                             TrackName, InstrumentName, Tempo, OtherMeta, SystemExclusive>;

struct Event {
  // Ticks since the previous event of the same track.
  std::uint32_t delta = 0;
  Message message;
  bool operator==(const Event&) const = default;
};

struct Track {
  std::vector<Event> events;
  bool operator==(const Track&) const = default;
};

struct Smf {
  Header header;
  // The track chunks in file order, exactly as many as the header promises.
  std::vector<Track> tracks;
  bool operator==(const Smf&) const = default;
};

// Reads a whole Standard MIDI File. Chunks of other types are skipped by their
// length; whatever follows the last promised track, and whatever follows End of
// Track inside a track chunk, is not read. Running status is kept across meta and
// system exclusive events.
std::expected<Smf, SmfError> read_smf(std::span<const std::uint8_t> bytes);

}  // namespace ostrel::track::midi
