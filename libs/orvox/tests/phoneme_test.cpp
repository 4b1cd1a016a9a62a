/*
 * Pins down the alphabet that turns characters into phonemes: which class and member a character
 * yields, how upper case is folded, and what an error reports. Single characters go through
 * Phoneme::parse or the stricter parser of one class, and whole texts through parse_text, which
 * stops at the first character it cannot read. Round trips over the complete phoneme list tie
 * parsing to symbol().
 */
#include "orvox/phoneme.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "all_phonemes.hpp"

namespace orvox::phoneme {
namespace {

// The member is a zero-based index within the class, so reordering a class's members breaks these
// expectations even if the symbols still read correctly.
struct Expected {
  char32_t character;
  PhonemeClass phoneme_class;
  std::uint8_t member;
  std::string symbol;
};

TEST(PhonemeTest, ReadsEveryClassFromItsCharacterAndUpperCase) {
  for (const Expected& e : {
           Expected{U'a', PhonemeClass::Vowel, 0, "a"},
           Expected{U'@', PhonemeClass::Vowel, 5, "@"},
           Expected{U'\u00D6', PhonemeClass::Vowel, 7, "\u00F6"},  // upper-case Ö
           Expected{U'\u00DC', PhonemeClass::Vowel, 8, "\u00FC"},
           Expected{U'\u0130', PhonemeClass::Vowel, 2, "i"},  // dotted capital I lower-cases to i
           Expected{U'H', PhonemeClass::Aspiration, 0, "h"},
           Expected{U'Q', PhonemeClass::Sonorant, 5, "q"},
           Expected{U'j', PhonemeClass::Sonorant, 4, "j"},
           Expected{U'w', PhonemeClass::Fricative, 6, "w"},  // voiced fricative, not a sonorant
           Expected{U'y', PhonemeClass::Fricative, 4, "y"},  // voiceless fricative
           Expected{U'V', PhonemeClass::Fricative, 7, "v"},
           Expected{U'g', PhonemeClass::Stop, 5, "g"},
           Expected{U'\u212A', PhonemeClass::Stop, 2, "k"},  // the Kelvin sign lower-cases to k
       }) {
    const auto phoneme = Phoneme::parse(e.character);
    // ASSERT leaves the test before an empty result is dereferenced below.
    ASSERT_TRUE(phoneme.has_value()) << e.symbol;
    EXPECT_EQ(phoneme->phoneme_class(), e.phoneme_class) << e.symbol;
    EXPECT_EQ(phoneme->member(), e.member) << e.symbol;
    EXPECT_EQ(phoneme->to_string(), e.symbol);
  }
}

TEST(PhonemeTest, EverySymbolReadsBackAsItsOwnPhoneme) {
  const std::vector<Phoneme> all = testing::all_phonemes();
  std::set<char32_t> symbols;
  for (const Phoneme& p : all) {
    const auto read = Phoneme::parse(p.symbol());
    ASSERT_TRUE(read.has_value()) << p.to_string();
    EXPECT_EQ(*read, p) << p.to_string();
    symbols.insert(p.symbol());
  }
  // The round trip alone would pass if the list held a phoneme twice; the count of distinct
  // symbols catches that.
  EXPECT_EQ(symbols.size(), all.size());
}

// One byte each for class and member, with no padding. An enum stored as int would make the object
// larger.
TEST(PhonemeTest, IsStoredAsClassAndMember) { EXPECT_EQ(sizeof(Phoneme), 2u); }

TEST(PhonemeTest, UnknownCharacterNamesItLowerCased) {
  const auto error = Phoneme::parse(U'\u00C9');  // É
  ASSERT_FALSE(error.has_value());
  // The error carries the folded character, é for É. The message spells out the whole alphabet, so
  // adding a phoneme means changing it too.
  EXPECT_EQ(error.error().character, "\u00E9");
  EXPECT_EQ(error.error().message(),
            "unknown phoneme '\u00E9' (vowels a e i o u @ \u00E4 \u00F6 \u00FC, sonorants m n l r j q, fricatives "
            "s c f x y + voiced z w v, stops p t k b d g, aspiration h)");
  EXPECT_FALSE(Phoneme::parse(U' ').has_value());
  EXPECT_FALSE(Phoneme::parse(U'3').has_value());
}

TEST(PhonemeTest, EachClassAnswersOnlyItsOwnMembers) {
  EXPECT_EQ(vowel::parse(U'\u00C4'), vowel::Vowel::AUmlaut);
  EXPECT_FALSE(vowel::parse(U'm').has_value());
  EXPECT_EQ(parse_sonorant(U'M'), Sonorant::M);
  EXPECT_FALSE(parse_sonorant(U'w').has_value());
  EXPECT_EQ(parse_fricative(U'W'), Fricative::W);
  EXPECT_FALSE(parse_fricative(U'h').has_value());
  EXPECT_EQ(parse_stop(U'D'), Stop::D);
  EXPECT_FALSE(parse_stop(U'a').has_value());
  // The consonant classes fold only A to Z.
  EXPECT_FALSE(parse_stop(U'\u212A').has_value());
  // Phoneme::parse reads the Kelvin sign as k, but this parser alone refuses it and reports it
  // unchanged.
  EXPECT_EQ(parse_stop(U'\u212A').error().character, "\u212A");
}

// h counts as a voiceless obstruent although its class is Aspiration, so the answer cannot be
// taken from the fricative and stop classes alone.
TEST(PhonemeTest, KindsOfConsonant) {
  for (char32_t c : {U'm', U'n', U'q'}) EXPECT_TRUE(Phoneme::parse(c)->is_nasal());
  for (char32_t c : {U'l', U'a', U's'}) EXPECT_FALSE(Phoneme::parse(c)->is_nasal());
  for (char32_t c : {U's', U'c', U'f', U'x', U'y', U'p', U't', U'k', U'h'}) {
    EXPECT_TRUE(Phoneme::parse(c)->is_voiceless_obstruent()) << static_cast<char>(c);
  }
  for (char32_t c : {U'z', U'w', U'v', U'b', U'd', U'g', U'a', U'm'}) {
    EXPECT_FALSE(Phoneme::parse(c)->is_voiceless_obstruent()) << static_cast<char>(c);
  }
  EXPECT_TRUE(Phoneme::parse(U'k')->is_voiceless_stop());
  EXPECT_FALSE(Phoneme::parse(U'g')->is_voiceless_stop());
}

TEST(PhonemeTextTest, ReadsTrimmedTextCharacterByCharacter) {
  // U+3000 is the ideographic space, so trimming must know more than ASCII blanks. Text made only
  // of blanks is an empty success, not an error.
  const auto phonemes = parse_text("\u3000 Sch\u00F6n\t");
  ASSERT_TRUE(phonemes.has_value());
  std::string symbols;
  for (const Phoneme& p : *phonemes) symbols += p.to_string();
  EXPECT_EQ(symbols, "sch\u00F6n");
  EXPECT_TRUE(parse_text("  ")->empty());
}

TEST(PhonemeTextTest, TheFirstCharacterOutsideTheAlphabetRejectsTheText) {
  struct Case {
    std::string text;
    std::string rejected;
  };
  // Only the ends are trimmed, so a space between syllables is refused. Bytes that are not valid
  // UTF-8, such as a stray FF or a C3 cut off from its second byte, are reported as U+FFFD. In the
  // last case X is accepted as x and é is the culprit.
  for (const Case& c : {Case{"la la", " "}, Case{"ta1e", "1"}, Case{"a\xFFq", "\uFFFD"}, Case{"o\xC3", "\uFFFD"},
                        Case{"Xé", "\u00E9"}}) {
    const auto phonemes = parse_text(c.text);
    ASSERT_FALSE(phonemes.has_value()) << c.text;
    EXPECT_EQ(phonemes.error().character, c.rejected) << c.text;
  }
}

}  // namespace
}  // namespace orvox::phoneme
