/*
 * Looks up the named voices and keeps voice settings within their ranges. Names are trimmed and
 * lowered before the lookup, so case and outer blanks do not matter.
 */
#include "orvox/voice.hpp"

#include <array>
#include <cmath>

#include "tamsel/unicode.hpp"

namespace orvox::voice {
namespace {

struct Preset {
  std::string_view name;
  Voice voice;
};

// Values stand in the order formant_shift, tilt, breathiness, vibrato. The names must be lower
// case, since the text is lowered before it is compared.
constexpr std::array<Preset, 5> presets{{
    {"male", {1.0f, 0.32f, 0.11f, 0.28f}},
    {"female", {1.17f, 0.40f, 0.16f, 0.42f}},
    {"child", {1.35f, 0.44f, 0.20f, 0.50f}},
    {"robot", {1.0f, 0.05f, 0.0f, 0.0f}},
    {"ghost", {0.92f, 0.70f, 0.65f, 0.90f}},
}};

// Changes only A to Z; bytes of other characters pass through unchanged.
std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// fmax/fmin pick the number over NaN, so NaN lands on the lower bound.
float clamp(float value, float low, float high) { return std::fmin(high, std::fmax(low, value)); }

}  // namespace

std::string ParseVoiceError::message() const {
  // The list repeats the preset names by hand and has to change along with the table.
  return "unknown voice '" + name + "' (male, female, child, robot, ghost)";
}

std::ostream& operator<<(std::ostream& out, const ParseVoiceError& error) { return out << error.message(); }

std::expected<Voice, ParseVoiceError> Voice::from_str(std::string_view text) {
  const std::string name = lower_ascii(tamsel::trim(text));
  for (const Preset& preset : presets) {
    if (preset.name == name) return preset.voice;
  }
  // The error carries the trimmed, lowered name rather than the text as given.
  return std::unexpected(ParseVoiceError{name});
}

Voice Voice::clamped() const {
  return {clamp(formant_shift, 0.25f, 4.0f), clamp(tilt, 0.0f, 1.0f), clamp(breathiness, 0.0f, 1.0f),
          clamp(vibrato, 0.0f, 1.0f)};
}

}  // namespace orvox::voice
