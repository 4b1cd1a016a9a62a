#include "orvox/sing/targets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvox/phoneme.hpp"

namespace orvox::sing {
namespace {

std::vector<Note> notes_of(const std::u32string& symbols) {
  std::vector<Note> notes;
  for (char32_t c : symbols) notes.push_back(Note{200.0f, 200.0f, 0.1f, *phoneme::Phoneme::parse(c), 0});
  return notes;
}

Blend own(char32_t c) { return Blend::of(*phoneme::Phoneme::parse(c), 1.1f); }

TEST(TargetsTest, VoicelessSoundsSingInTheColourOfAVoicedNeighbour) {
  struct Case {
    std::u32string text;
    std::size_t index;
    char32_t colour;  // whose formants the phoneme at `index` takes
  };
  for (const Case& c : {Case{U"sa", 0, U'a'}, Case{U"as", 1, U'a'}, Case{U"isu", 1, U'u'}, Case{U"ifx", 1, U'i'},
                        Case{U"s", 0, U's'}, Case{U"sf", 0, U's'}, Case{U"ha", 0, U'h'}, Case{U"zo", 0, U'z'},
                        Case{U"ko", 0, U'k'}, Case{U"so", 1, U'o'}}) {
    const auto got = targets(notes_of(c.text), 1.1f);
    ASSERT_EQ(got.size(), c.text.size());
    EXPECT_EQ(got[c.index].blend.formants, own(c.colour).formants)
        << std::string(c.text.begin(), c.text.end()) << " " << c.index;
  }
}

TEST(TargetsTest, ASilentClosureCountsAsVoicedBesideAVoicedSound) {
  const auto apa = targets(notes_of(U"apa"), 1.1f);
  EXPECT_EQ(apa[1].blend.voicing, 1.0f);
  EXPECT_EQ(apa[1].own_voicing, 0.0f);
  EXPECT_EQ(apa[1].blend.amplitude, 0.0f);
  // Counting as voiced, the closure keeps its own formants.
  EXPECT_EQ(apa[1].blend.formants, own(U'p').formants);
  const auto spt = targets(notes_of(U"spt"), 1.1f);
  EXPECT_EQ(spt[1].blend.voicing, 0.0f);
  // z is partly voiced, and lends that voicing to a closure beside it.
  EXPECT_FLOAT_EQ(targets(notes_of(U"tz"), 1.1f)[0].blend.voicing, 0.3f);
  // Sounds with a level keep their own voicing.
  EXPECT_EQ(targets(notes_of(U"as"), 1.1f)[1].blend.voicing, 0.0f);
  EXPECT_EQ(targets(notes_of(U"as"), 1.1f)[0].blend, own(U'a'));
}

}  // namespace
}  // namespace orvox::sing
