#pragma once
// Why a Standard MIDI File could not be read: the kind of fault, where it was
// found and the numbers that explain it.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace ostrel::track::midi {

struct SmfError {
  enum class Kind {
    // The bytes do not begin with an "MThd" chunk.
    NoHeader,
    // The file ends inside the eight bytes of a chunk's type and length.
    TruncatedChunkHeader,
    // A chunk claims more bytes than the file has left (`value` claimed, `bound` left).
    ChunkPastEnd,
    // The header chunk is shorter than its six bytes of fields (`value` its length).
    ShortHeader,
    // A format other than 0, 1 and 2 (`value` the format).
    UnknownFormat,
    // Metrical timing with 0 ticks per beat, which no time can be measured in.
    ZeroTicksPerBeat,
    // The header promises more tracks than the file holds (`value` found, `bound` promised).
    MissingTracks,
    // An event of a track runs past the end of its track chunk.
    EventPastChunkEnd,
    // A variable-length number goes on past its fourth byte.
    LongVariableLength,
    // A data byte where a status byte is needed, with no earlier channel status to repeat.
    RunningStatusWithoutStatus,
    // A status byte that has no meaning in a file: system common or real-time (`value` the byte).
    UnexpectedStatus,
    // A data byte of a channel message with its top bit set (`value` the byte).
    DataByteOutOfRange,
    // A tempo event whose data is not three bytes long (`value` its length).
    BadTempoLength,
    // A tempo event of 0 microseconds per beat.
    ZeroTempo,
  };

  Kind kind = Kind::NoHeader;
  // Byte offset in the file where the fault was found.
  std::size_t offset = 0;
  // Number of the track chunk, counting from 1; 0 outside the tracks.
  std::size_t track = 0;
  std::uint64_t value = 0;
  std::uint64_t bound = 0;

  // The text shown to the user.
  std::string message() const;

  bool operator==(const SmfError&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SmfError& error);

}  // namespace ostrel::track::midi
