#pragma once
// The small records of live input the application state keeps between frames: the
// editor's own clock while notes are recorded or hummed with the transport
// stopped, a hummed semitone waiting to be confirmed, and what the sheet should
// bring into view.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace tavrin::input {

using Instant = std::chrono::steady_clock::time_point;

// The cursor runs from `beat` at the song's tempo since `started`.
struct RecordingClock {
  Instant started;
  float beat = 0.0f;
};

// A hummed semitone other than the current note's, and since when it is heard.
struct HumCandidate {
  std::int32_t semitone = 0;
  std::optional<Instant> since;
};

// The sheet scrolls a note's beat range and pitch into view on its next frame...
struct RevealNote {
  std::size_t layer = 0;
  float start = 0.0f;
  float end = 0.0f;
  float pitch = 0.0f;

  bool operator==(const RevealNote&) const = default;
};

// ...or only a pitch.
struct RevealPitch {
  float pitch = 0.0f;

  bool operator==(const RevealPitch&) const = default;
};

using Reveal = std::variant<RevealNote, RevealPitch>;

}  // namespace tavrin::input
