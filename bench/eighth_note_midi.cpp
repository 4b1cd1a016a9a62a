#include "eighth_note_midi.hpp"

#include "smf_bytes.hpp"

namespace tavrin::bench {
namespace {

constexpr std::uint32_t ticks_per_quarter = 480;
constexpr std::uint32_t eighth = ticks_per_quarter / 2;
constexpr std::uint32_t microseconds_per_quarter = 500000;  // 120 beats per minute

// Eight-step patterns of semitones above the track's base key.
constexpr std::uint8_t patterns[4][8] = {
    {0, 7, 12, 7, 0, 7, 12, 14}, {0, 3, 7, 10, 12, 10, 7, 3}, {0, 0, 5, 5, 7, 7, 5, 3}, {12, 7, 3, 0, 3, 7, 12, 15}};

Bytes track_body(int track, int bars) {
  const auto channel = static_cast<std::uint8_t>(track % 16);
  const auto base = static_cast<std::uint8_t>(36 + (track * 5) % 36);
  Bytes body;
  if (track == 0) {
    body.insert(body.end(), {0x00, 0xFF, 0x51, 0x03});
    put_big_endian(body, microseconds_per_quarter, 3);
    body.insert(body.end(), {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
  }
  body.insert(body.end(), {0x00, static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(track * 8 % 128)});
  const auto& pattern = patterns[track % 4];
  for (int step = 0; step < bars * 8; ++step) {
    const auto key = static_cast<std::uint8_t>(base + pattern[step % 8]);
    const auto velocity = static_cast<std::uint8_t>(70 + (step * 7 + track) % 40);
    put_variable_length(body, 0);
    body.insert(body.end(), {static_cast<std::uint8_t>(0x90 | channel), key, velocity});
    put_variable_length(body, eighth);
    body.insert(body.end(), {static_cast<std::uint8_t>(0x80 | channel), key, 0x40});
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  return body;
}

}  // namespace

std::vector<std::uint8_t> eighth_note_midi(int tracks, int bars) {
  Bytes out;
  Bytes header;
  put_big_endian(header, 1, 2);
  put_big_endian(header, static_cast<std::uint32_t>(tracks), 2);
  put_big_endian(header, ticks_per_quarter, 2);
  put_chunk(out, "MThd", header);
  for (int track = 0; track < tracks; ++track) put_chunk(out, "MTrk", track_body(track, bars));
  return out;
}

}  // namespace tavrin::bench
