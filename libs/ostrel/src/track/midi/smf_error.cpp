/*
 * Puts errors from reading a MIDI file into words. The kind picks the sentence and also decides
 * what the value and bound fields mean, for example claimed and remaining bytes, or found and
 * promised tracks. The track number, if there is one, is put in front afterwards, so the sentences
 * themselves need not mention it.
 */
#include "ostrel/track/midi/smf_error.hpp"

namespace ostrel::track::midi {
namespace {

// Shows the low eight bits as exactly two digits: 244 gives 0xF4 and 5 gives 0x05.
std::string hex_byte(std::uint64_t value) {
  constexpr char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[(value >> 4) & 0xF] + digits[value & 0xF];
}

std::string at(std::size_t offset) { return "at byte " + std::to_string(offset); }

std::string text_of(const SmfError& e) {
  using Kind = SmfError::Kind;
  const std::string value = std::to_string(e.value);
  // There is no default case, so a kind without a sentence here ends at the general text after the
  // switch.
  switch (e.kind) {
    case Kind::NoHeader:
      return "not a Standard MIDI File: it does not begin with an MThd chunk";
    case Kind::TruncatedChunkHeader:
      return "the file ends inside the chunk header " + at(e.offset);
    // A value of 500 with a bound of 120 reads as a claim of 500 bytes where only 120 remain.
    case Kind::ChunkPastEnd:
      return "the chunk " + at(e.offset) + " claims " + value + " bytes, but only " + std::to_string(e.bound) +
             " remain";
    case Kind::ShortHeader:
      return "the header chunk is " + value + " bytes long, at least 6 are needed";
    case Kind::UnknownFormat:
      return "unsupported MIDI file format " + value;
    case Kind::ZeroTicksPerBeat:
      return "the header gives 0 ticks per beat";
    case Kind::MissingTracks:
      return "the header promises " + std::to_string(e.bound) + (e.bound == 1 ? " track" : " tracks") +
             ", but the file holds only " + value;
    case Kind::EventPastChunkEnd:
      return "the event " + at(e.offset) + " runs past the end of its track chunk";
    case Kind::LongVariableLength:
      return "the variable-length number " + at(e.offset) + " is longer than four bytes";
    case Kind::RunningStatusWithoutStatus:
      return "running status " + at(e.offset) + " with no status byte before it";
    case Kind::UnexpectedStatus:
      return "status byte " + hex_byte(e.value) + " " + at(e.offset) + " is not allowed in a MIDI file";
    case Kind::DataByteOutOfRange:
      return "data byte " + hex_byte(e.value) + " " + at(e.offset) + " is above 127";
    case Kind::BadTempoLength:
      return "the tempo event " + at(e.offset) + " has " + value + " data bytes instead of 3";
    case Kind::ZeroTempo:
      return "the tempo event " + at(e.offset) + " gives 0 microseconds per beat";
  }
  return "unknown MIDI file error";
}

}  // namespace

std::string SmfError::message() const {
  const std::string text = text_of(*this);
  // Track 0 marks an error outside the track events, such as one in a chunk header, and gets no
  // prefix; an error in the second track begins with "track 2: ".
  return track == 0 ? text : "track " + std::to_string(track) + ": " + text;
}

std::ostream& operator<<(std::ostream& out, const SmfError& error) { return out << error.message(); }

}  // namespace ostrel::track::midi
