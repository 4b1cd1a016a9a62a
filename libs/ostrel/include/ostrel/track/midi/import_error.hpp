#pragma once
// Why a MIDI file could not become a song document.

#include <ostream>
#include <string>
#include <variant>

#include "ostrel/track/midi/smf_error.hpp"

namespace ostrel::track::midi {

class MidiImportError {
 public:
  struct Parse {
    SmfError error;
    bool operator==(const Parse&) const = default;
  };
  // Timing in SMPTE frames rather than beats.
  struct SmpteTiming {
    bool operator==(const SmpteTiming&) const = default;
  };
  struct NoNotes {
    bool operator==(const NoNotes&) const = default;
  };
  using Kind = std::variant<Parse, SmpteTiming, NoNotes>;

  MidiImportError(Parse kind) : kind_(std::move(kind)) {}
  MidiImportError(SmpteTiming kind) : kind_(kind) {}
  MidiImportError(NoNotes kind) : kind_(kind) {}

  const Kind& kind() const { return kind_; }

  // The text shown to the user.
  std::string message() const;

  bool operator==(const MidiImportError&) const = default;

 private:
  Kind kind_;
};

std::ostream& operator<<(std::ostream& out, const MidiImportError& error);

}  // namespace ostrel::track::midi
