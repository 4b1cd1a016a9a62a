#pragma once
// The one error of rendering and playing songs: every failure of flattening, sound
// lookup, sample loading, rendering, effect resolution and playback.

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

#include "ostrel/track/format/parse_error.hpp"
#include "quillet/parse_error.hpp"

namespace ostrel::track::player {

class PlayerError {
 public:
  struct CouldNotCreateSink {};
  struct UnknownSound {
    std::string name;
  };
  struct UnknownSample {
    std::string name;
  };
  struct UnknownSong {
    std::string name;
  };
  struct UnknownLayer {
    std::string name;
  };
  struct NoJump {
    std::size_t index = 0;
  };
  struct UnknownMotif {
    std::string name;
  };
  struct CyclicSubtrack {
    std::string name;
  };
  struct UnknownScale {
    std::string name;
  };
  struct UnknownTuning {
    std::string name;
  };
  struct UnknownReverb {
    std::string name;
  };
  struct UnknownWave {
    std::string name;
  };
  struct UnknownVoice {
    std::string name;
  };
  struct InvalidNoteText {
    std::string detail;
  };
  struct VoiceNoteWithoutText {
    std::string sound;
  };
  struct OpenAudio {
    std::filesystem::path path;
    format::IoError error;
  };
  struct DecodeAudio {
    std::filesystem::path path;
    std::string decoder_message;  // the decoder's own text
  };
  struct Read {
    format::IoError error;
  };
  struct Document {
    quillet::ParseError error;
  };
  // Placements that place each other over and over would need endless notes.
  struct TooManyNotes {
    std::string layer;
    std::size_t limit = 0;
  };
  // Placements nested deeply enough cost endless work even when they hold no notes.
  struct TooManyPlacements {
    std::string layer;
    std::size_t limit = 0;
  };
  // A render would pass the longest one the engine makes; `subject` names what
  // would, as "layer 'x'", "song 'x'" or "sung phrase of sound 'x'".
  struct TooLong {
    std::string subject;
  };
  // A render kept whole in memory would hold more than the most it may: ten
  // minutes of stereo sound, over all its buffers. `subject` as for TooLong.
  struct TooLongToHold {
    std::string subject;
  };
  // A render that ended without a result of its own: memory ran out, or its
  // thread could not be started.
  struct RenderFailed {
    std::string layer;
    std::string reason;
  };
  // Memory ran out while a song's rendered layers were put together.
  struct OutOfMemory {};

  // The singing synthesiser refused a phrase (its rate, length or singers).
  struct SingFailed {
    std::string sound;
    std::string reason;
  };

  using Kind = std::variant<CouldNotCreateSink, UnknownSound, UnknownSample, UnknownSong, UnknownLayer, NoJump,
                            UnknownMotif, CyclicSubtrack, UnknownScale, UnknownTuning, UnknownReverb, UnknownWave,
                            UnknownVoice, InvalidNoteText, VoiceNoteWithoutText, OpenAudio, DecodeAudio, Read,
                            Document, TooManyNotes, TooManyPlacements, TooLong, TooLongToHold, RenderFailed,
                            OutOfMemory, SingFailed>;

  template <class V>
    requires std::is_constructible_v<Kind, V&&>
  PlayerError(V variant)  // NOLINT: implicit, so each case converts where an error is expected
      : kind_(std::move(variant)) {}

  const Kind& kind() const { return kind_; }

  template <class V>
  const V* get_if() const {
    return std::get_if<V>(&kind_);
  }

  // The text shown to the user; a wrapped error shows its own text inside it.
  std::string message() const;

 private:
  Kind kind_;
};

std::ostream& operator<<(std::ostream& out, const PlayerError& error);

}  // namespace ostrel::track::player
