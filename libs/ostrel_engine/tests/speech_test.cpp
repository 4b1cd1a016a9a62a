/*
 * Follows note text on its way to sung samples: it is split into syllables, a phrase of timed
 * notes is planned, and the plan is then sung, either step by step or in one call. Both routes
 * must agree on errors, length and every sample, so results are compared exactly. Odd input is
 * covered too: empty text, lengths that are zero, negative or not a number, and excessive
 * durations or singer counts.
 */
#include "ostrel/track/speech.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "orvox/parse_phoneme_error.hpp"
#include "render_fixture.hpp"
#include "signal_measure.hpp"

namespace ostrel::track::speech {
namespace {

song::Sound singer(const char* preset = "female") {
  song::Sound sound;
  sound.voice = preset;
  return sound;
}

// A single curve point holds the pitch at one frequency for the whole note. Start and length are
// in seconds, counted from the start of the phrase.
PhraseNote sung(std::string text, float start, float length, float hz = 440.0f) {
  PhraseNote note;
  note.text = std::move(text);
  note.frequency_curve = {{0.0f, hz, song::CurveShape::ease()}};
  note.start_seconds = start;
  note.length_seconds = length;
  return note;
}

TEST(Syllables, WordsSplitAtApostrophes) {
  // The flag is true for a syllable that begins a word and false for one that continues it after
  // an apostrophe.
  EXPECT_EQ(syllables_of("hel'lo world"),
            (std::vector<Syllable>{{"hel", true}, {"lo", false}, {"world", true}}));
  // A leading apostrophe marks a continuation even with no word before it, which lets a note carry
  // on a word from an earlier note.
  EXPECT_EQ(syllables_of("'la"), (std::vector<Syllable>{{"la", false}}));
  // Empty pieces between apostrophes are dropped and yield no syllable.
  EXPECT_EQ(syllables_of("a''b"), (std::vector<Syllable>{{"a", true}, {"b", false}}));
  EXPECT_TRUE(syllables_of("  ' '' ").empty());
}

TEST(RenderPhrase, ErrorsNameWhatFailed) {
  struct Case {
    song::Sound sound;
    std::string text;
    std::string message;
  };
  // The last expected message is built from the parser's own error, which names only the '%' and
  // not the whole text.
  const std::vector<Case> cases = {
      {singer("tenor"), "la", "unknown voice 'tenor'"},
      {singer(), " ' ", "note on voice sound 'choir' has no text"},
      {singer(), "l%", "invalid note text: " + ::orvox::phoneme::ParsePhonemeError{"%"}.message()},
  };
  for (const Case& c : cases) {
    const std::vector<PhraseNote> notes = {sung(c.text, 0.0f, 0.3f)};
    auto samples = render_phrase("choir", c.sound, notes);
    ASSERT_FALSE(samples) << c.text;
    EXPECT_EQ(samples.error().message(), c.message);
    // Planning alone must already find the error, with the same message, so a caller learns of it
    // before any singing.
    auto planned = plan_phrase("choir", c.sound, notes);
    ASSERT_FALSE(planned) << c.text;
    EXPECT_EQ(planned.error().message(), c.message);
  }
}

TEST(RenderPhrase, APlannedPhraseKnowsItsLengthBeforeItIsSung) {
  song::Sound choir = singer("male");
  choir.ensemble = 3;
  // The notes cover a gap (0.3 s to 0.5 s), a word of two syllables, and a last note that starts
  // exactly where the second ends, at 0.5 + 0.4 = 0.9 s, and is joined to it.
  std::vector<PhraseNote> phrase = {sung("ma", 0.0f, 0.3f), sung("lo'ri", 0.5f, 0.4f, 330.0f), sung("'a", 0.9f, 0.2f)};
  phrase[2].joins_previous = true;
  phrase[1].volume_curve = {{0.0f, 0.2f, song::CurveShape::linear()}, {1.0f, 1.0f, song::CurveShape::linear()}};
  for (const song::Sound& sound : {singer(), choir}) {
    // The lone note of zero length checks that the predicted size also holds at the shortest
    // extreme.
    for (const std::vector<PhraseNote>& notes : {phrase, std::vector<PhraseNote>{sung("a", 0.0f, 0.0f)}}) {
      const auto planned = plan_phrase("choir", sound, notes);
      ASSERT_TRUE(planned) << planned.error();
      const std::vector<float> samples = planned->sing();
      EXPECT_EQ(planned->samples(), samples.size()) << sound.ensemble << " singers, " << notes.size() << " notes";
      EXPECT_EQ(samples, render_phrase("choir", sound, notes).value());
      // Singing leaves the plan unchanged: a second pass gives identical samples, even with three
      // singers.
      EXPECT_EQ(samples, planned->sing());
    }
  }
}

TEST(SingNote, SingsNearItsPitchAndIsNeitherSilentNorBroken) {
  struct Case {
    float semitones;
    double hz;
  };
  // Zero semitones is 440 Hz, and each octave of 12 doubles or halves it.
  for (const Case& c : std::vector<Case>{{0.0f, 440.0}, {12.0f, 880.0}, {-12.0f, 220.0}}) {
    auto clip = sing_note(singer("robot"), "'a", c.semitones, 0.6f);
    ASSERT_TRUE(clip);
    const std::vector<float>& samples = clip->samples();
    EXPECT_NEAR(clip->total_duration(), 0.6, 0.01);
    for (const float x : samples) ASSERT_TRUE(std::isfinite(x));
    EXPECT_GT(ostrel::testing::rms(samples), 0.05);
    // Only the middle half is measured, away from the note's onset and release, where the pitch is
    // less steady.
    const auto middle = std::span(samples).subspan(samples.size() / 4, samples.size() / 2);
    EXPECT_NEAR(ostrel::testing::autocorrelation_pitch(middle), c.hz, c.hz * 0.03) << c.semitones;
  }
}

TEST(RenderPhrase, ANoteFillsTheSilenceBeforeTheNext) {
  std::vector<PhraseNote> notes = {sung("la", 0.0f, 1.0f), sung("la", 1.5f, 1.0f)};
  // With the first note muted, all before the second must be exactly zero. That note starts at 1.5
  // s, which is 66150 samples at 44100 Hz, and must be heard within the next 4410, a tenth of a
  // second.
  notes[0].volume = 0.0f;
  auto samples = render_phrase("choir", singer(), notes);
  ASSERT_TRUE(samples);
  ASSERT_GT(samples->size(), 66150u + 4410u);
  EXPECT_EQ(ostrel::testing::peak(std::span(*samples).first(66150)), 0.0f);
  EXPECT_GT(ostrel::testing::peak(std::span(*samples).subspan(66150, 4410)), 0.0f);
}

TEST(RenderPhrase, NotesOfNoOrNegativeLengthStayFinite) {
  for (const float length : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // The second note is ordinary and starts at the same moment, so the level check below proves
    // that a degenerate neighbour does not silence it.
    std::vector<PhraseNote> notes = {sung("ma", 0.0f, length), sung("lo", 0.0f, 0.4f)};
    // A gliding note, so that a position of 0 / 0 in it would name no frequency.
    notes[0].frequency_curve.push_back({1.0f, 660.0f, song::CurveShape::linear()});
    auto samples = render_phrase("choir", singer(), notes);
    ASSERT_TRUE(samples) << length;
    for (const float x : *samples) ASSERT_TRUE(std::isfinite(x)) << length;
    EXPECT_GT(ostrel::testing::rms(*samples), 0.01) << length;
  }
}

TEST(RenderPhrase, APhrasePastTheLongestRenderFails) {
  // The length is finite but far beyond any buffer that could be allocated, so it must come back
  // as an error.
  const std::vector<PhraseNote> notes = {sung("la", 0.0f, 1e30f)};
  auto samples = render_phrase("choir", singer(), notes);
  ASSERT_FALSE(samples);
  EXPECT_EQ(samples.error().message(),
            "sung phrase of sound 'choir' would last longer than the longest render of one hour");
}

TEST(RenderPhrase, TheSingerCountIsBounded) {
  song::Sound many = singer();
  // An excessive count is lowered to the maximum and not refused, so both renders must match
  // sample for sample. The note is kept very short because each render sings with the full
  // ensemble.
  many.ensemble = 1'000'000'000;
  song::Sound most = singer();
  most.ensemble = max_singers;
  const std::vector<PhraseNote> notes = {sung("a", 0.0f, 0.05f)};
  auto bounded = render_phrase("choir", many, notes);
  ASSERT_TRUE(bounded);
  EXPECT_EQ(*bounded, *render_phrase("choir", most, notes));
}

TEST(RenderPhrase, VolumesScaleEachNote) {
  song::Sound loud = singer();
  const std::vector<PhraseNote> notes = {sung("la", 0.0f, 0.4f)};
  const auto plain = render_phrase("choir", loud, notes);
  loud.volume = 0.5f;
  std::vector<PhraseNote> quiet = notes;
  quiet[0].volume = 0.5f;
  const auto scaled = render_phrase("choir", loud, quiet);
  ASSERT_TRUE(plain && scaled);
  ASSERT_EQ(plain->size(), scaled->size());
  // The sound's volume and the note's multiply, 0.5 * 0.5 = 0.25, and scale the samples linearly
  // without altering the length.
  for (std::size_t i = 0; i < plain->size(); ++i) EXPECT_FLOAT_EQ((*scaled)[i], (*plain)[i] * 0.25f);
}

}  // namespace
}  // namespace ostrel::track::speech
