#pragma once
// Where playback goes when a song ends or reaches a beat or marker: the jumps
// of a song with their clauses `[skip] [tempo ...] [via <motif> sound <sound>]
// [if <source> <comparison> <value>]`.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "ostrel/track/multisong/marker.hpp"

namespace ostrel::track::multisong {

// The tempo the target song starts at.
struct JumpTempo {
  // The tempo this song ends on times the factor.
  struct Carry {
    float factor = 1.0f;
    bool operator==(const Carry&) const = default;
  };
  struct Fixed {
    float bpm = 120.0f;
    bool operator==(const Fixed&) const = default;
  };
  // The target's own tempo.
  struct Keep {
    bool operator==(const Keep&) const = default;
  };

  std::variant<Carry, Fixed, Keep> rule = Keep{};

  bool operator==(const JumpTempo&) const = default;
};

// A motif fired over the seam, played with a sound (a motif carries no sound).
struct JumpTransition {
  std::string motif;
  std::string sound;

  bool operator==(const JumpTransition&) const = default;
};

struct ConditionSource {
  // The param's current value.
  struct Param {
    std::string name;
    bool operator==(const Param&) const = default;
  };
  // How many times the song has ended so far, the present end included.
  struct Plays {
    bool operator==(const Plays&) const = default;
  };
  // A draw from 0 up to 1 of the player's random stream.
  struct Random {
    bool operator==(const Random&) const = default;
  };

  std::variant<Param, Plays, Random> kind;

  bool operator==(const ConditionSource&) const = default;
};

enum class Comparison { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

// "<", "<=", ">", ">=", "==" or "!=".
std::string_view comparison_symbol(Comparison comparison);

// Holds when the source, on the left, compares with the value as the comparison says.
struct JumpCondition {
  ConditionSource source;
  Comparison comparison = Comparison::Greater;
  float value = 0.0f;

  bool operator==(const JumpCondition&) const = default;
};

struct Jump {
  std::string target;  // the song playback continues with; a song naming itself loops
  float skip = 0.0f;   // beats skipped at the start of the target
  JumpTempo tempo;
  std::optional<JumpTransition> transition;
  std::optional<JumpCondition> condition;  // none: unconditional

  bool operator==(const Jump&) const = default;
};

// A jump taken at a beat or marker instead of at the song's end.
struct JumpAt {
  Jump jump;
  SongPosition at;

  bool operator==(const JumpAt&) const = default;
};

// The clauses after the target, in their fixed order; `kind` (jump or jump-at)
// only names the directive in messages.
std::expected<Jump, format::ParseError> parse_jump_clauses(format::WordStream& words, std::size_t line,
                                                           std::string_view kind, std::string target);

// The clause text of a jump, each clause beginning with a space.
void append_jump_clauses(std::string& out, const Jump& jump);

}  // namespace ostrel::track::multisong
