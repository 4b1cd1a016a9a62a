#pragma once
// The four numbers that shape a singing voice, and the named presets.

#include <expected>
#include <ostream>
#include <string>
#include <string_view>

namespace orvox::voice {

struct ParseVoiceError {
  std::string name;  // the trimmed, ASCII lower-cased name that matched no preset

  std::string message() const;

  bool operator==(const ParseVoiceError&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ParseVoiceError& error);

struct Voice {
  float formant_shift = 1.0f;  // multiplier of every formant and nasal frequency, 0.25 .. 4
  float tilt = 0.0f;           // glottal return phase: 0 abrupt closure .. 1 soft closure
  float breathiness = 0.0f;    // share of aspiration noise in the source, 0 .. 1
  float vibrato = 0.0f;        // depth of the 5 Hz vibrato, 1 = +-2 % of the frequency

  // One of "male", "female", "child", "robot", "ghost", after trimming white space
  // and lower-casing the ASCII letters.
  static std::expected<Voice, ParseVoiceError> from_str(std::string_view text);

  // Each field held in its range; NaN takes the lower bound.
  Voice clamped() const;

  bool operator==(const Voice&) const = default;
};

}  // namespace orvox::voice
