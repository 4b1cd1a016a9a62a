/*
 * Turns a MIDI import error into readable text: the error holds one of several kinds, the overload
 * for the held kind supplies the wording, and stream output prints that same text.
 */
#include "ostrel/track/midi/import_error.hpp"

namespace ostrel::track::midi {
namespace {

std::string text_of(const MidiImportError::Parse& parse) { return "could not parse MIDI data: " + parse.error.message(); }
std::string text_of(const MidiImportError::SmpteTiming&) { return "SMPTE timecode timing is not supported"; }
std::string text_of(const MidiImportError::NoNotes&) { return "no notes found"; }

}  // namespace

std::string MidiImportError::message() const {
  return std::visit([](const auto& kind) { return text_of(kind); }, kind_);
}

std::ostream& operator<<(std::ostream& out, const MidiImportError& error) { return out << error.message(); }

}  // namespace ostrel::track::midi
