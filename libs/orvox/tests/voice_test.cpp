/*
 * Checks the voice presets, looked up by name, and the clamping of a voice's four numbers. A
 * lookup trims and lower-cases the text first, then yields either the preset or an error that
 * carries the normalised name.
 */
#include "orvox/voice.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orvox::voice {
namespace {

TEST(VoiceTest, PresetNamesIgnoreSurroundingSpaceAndAsciiCase) {
  const Voice female{1.17f, 0.40f, 0.16f, 0.42f};
  // The last name is wrapped in a no-break space and an ideographic space, so trimming has to
  // reach beyond ASCII whitespace.
  for (const char* name : {"female", " Female\t", "FEMALE", "\u00A0female\u3000"}) {
    EXPECT_EQ(Voice::from_str(name), female) << name;
  }
  EXPECT_EQ(Voice::from_str("robot"), (Voice{1.0f, 0.05f, 0.0f, 0.0f}));
  EXPECT_EQ(Voice::from_str("Ghost"), (Voice{0.92f, 0.70f, 0.65f, 0.90f}));
  EXPECT_EQ(Voice::from_str("child")->formant_shift, 1.35f);
  EXPECT_EQ(Voice::from_str("male")->vibrato, 0.28f);
}

TEST(VoiceTest, UnknownNamesCarryTheTrimmedLowerCasedText) {
  struct Case {
    std::string text;
    std::string name;
  };
  // Lower-casing stops at ASCII, so the umlaut in the fifth case keeps its capital form.
  for (const Case& c : {Case{"femme", "femme"}, Case{"  ROBOTS ", "robots"}, Case{"", ""}, Case{" \t", ""},
                        Case{"M\u00C4LE", "m\u00C4le"}, Case{"male female", "male female"}}) {
    const auto voice = Voice::from_str(c.text);
    ASSERT_FALSE(voice.has_value()) << c.text;
    EXPECT_EQ(voice.error().name, c.name);
  }
  EXPECT_EQ(Voice::from_str("femme").error().message(), "unknown voice 'femme' (male, female, child, robot, ghost)");
}

TEST(VoiceTest, ClampedHoldsEachFieldInItsRange) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Voice given;
    Voice held;
  };
  // The first field is held within 0.25 to 4 and the others within 0 to 1. NaN lands on the lower
  // bound, which also lets the equality below hold, as NaN never equals itself.
  for (const Case& c : {
           Case{{10.0f, -1.0f, 0.5f, 2.0f}, {4.0f, 0.0f, 0.5f, 1.0f}},
           Case{{0.1f, 1.5f, -0.2f, 0.3f}, {0.25f, 1.0f, 0.0f, 0.3f}},
           Case{{inf, -inf, inf, -inf}, {4.0f, 0.0f, 1.0f, 0.0f}},
           Case{{nan, nan, nan, nan}, {0.25f, 0.0f, 0.0f, 0.0f}},
           Case{{1.17f, 0.40f, 0.16f, 0.42f}, {1.17f, 0.40f, 0.16f, 0.42f}},
       }) {
    EXPECT_EQ(c.given.clamped(), c.held);
  }
}

}  // namespace
}  // namespace orvox::voice
