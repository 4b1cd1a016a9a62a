// The inspector's derived lists and the rules of its rows that need no frame.

#include <gtest/gtest.h>

#include "tavrin/ui/inspector/lists.hpp"
#include "tavrin/ui/inspector/note_rows.hpp"
#include "tavrin/ui/inspector/rows.hpp"

namespace tavrin::ui::inspector {
namespace {

namespace song = ostrel::song;

// The entries go in as zed, alto, plain, and the result is a set, so it comes out sorted whatever
// the order of insertion.
TEST(InspectorLists, VoiceSoundsAreTheSoundsWithAVoiceInNameOrder) {
  std::map<std::string, song::Sound> sounds;
  sounds["zed"].voice = "robot";
  sounds["alto"].voice = "female";
  // The bare subscript is enough to create the entry, here a sound without a voice that the list
  // must leave out.
  sounds["plain"];
  EXPECT_EQ(voice_sounds(sounds), (std::set<std::string>{"alto", "zed"}));
}

TEST(InspectorLists, MotifNoteCounts) {
  const std::map<std::string, std::vector<song::Note>> motifs{{"empty", {}}, {"riff", {song::Note{}, song::Note{}}}};
  // A motif without notes still gets an entry, with the count 0, while a name that is no motif
  // gets none. A caller can tell the two apart with contains().
  const auto counts = motif_note_counts(motifs);
  EXPECT_EQ(counts.at("empty"), 0u);
  EXPECT_EQ(counts.at("riff"), 2u);
  EXPECT_FALSE(counts.contains("other"));
}

TEST(InspectorLists, OverrideCleanUpDropsOnlyTheOnesThatChangeNothing) {
  std::vector<song::NoteOverride> overrides(9);
  // Each index equals the position, so the indices left afterwards name the overrides that were
  // kept. Number 0 gets nothing but its index and is the one to go.
  for (std::size_t index = 0; index < overrides.size(); ++index) overrides[index].index = index;
  overrides[1].skip = true;
  // A value that is set counts as a change even when it is empty or zero: an empty text, a curve
  // without points and a start of 0 all keep their override.
  overrides[2].text = "";
  overrides[3].pitch_curve = std::vector<song::WavePoint>{};
  overrides[4].pitch = 2.0f;
  overrides[5].start = 0.0f;
  overrides[6].glide = 1.0f;
  overrides[7].volume = 0.5f;
  overrides[8].duration = 1.0f;
  // The result tells whether something was removed, so a second call on the cleaned list returns
  // false.
  EXPECT_TRUE(clean_overrides(overrides));
  std::vector<std::uint64_t> kept;
  for (const auto& change : overrides) kept.push_back(change.index);
  EXPECT_EQ(kept, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(clean_overrides(overrides)) << "nothing left to remove";
}

TEST(InspectorRowValues, HelpTextsMatchExactLabelsOnly) {
  EXPECT_EQ(help_text("pitch"), "Pitch in semitones relative to A4 (0 = 440 Hz, +12 = one octave up, \u221212 = down).");
  EXPECT_EQ(help_text("tremolo"), "Volume wobble: depth (0..1) and rate in Hz.");
  // A capital letter or a trailing space is enough to miss, and a miss gives an empty text.
  for (const std::string_view none : {"dur", "vol", "glide", "Pitch", "pitch ", ""}) {
    EXPECT_EQ(help_text(none), "") << '"' << none << '"';
  }
}

TEST(InspectorRowValues, WaveformEntriesAreTheBuiltInsThenTheCustomWaves) {
  // The custom names are deliberately out of alphabetical order, which shows that they are
  // appended as given.
  const std::vector<std::string> custom{"buzz", "airy"};
  EXPECT_EQ(waveform_entries(custom), (std::vector<std::string>{"sine", "triangle", "hard_square", "saw", "soft_square",
                                                                "hill", "buzz", "airy"}));
}

// A curve is a simple ramp when it is empty, or when it has two points that run from the neutral
// value at 0 to the end at 1. The neutral value is 0 for pitch and 1 for volume.
TEST(InspectorRowValues, SimpleRampsAndTheirCurves) {
  using Points = std::vector<song::WavePoint>;
  struct Case {
    const char* what;
    Points curve;
    CurveMode mode;
    std::optional<Ramp> ramp;
  };
  const song::CurveShape linear = song::CurveShape::linear();
  const Case cases[] = {
      {"empty glide", {}, CurveMode::Pitch, Ramp{0.0f, true, true}},
      {"empty volume", {}, CurveMode::Volume, Ramp{1.0f, true, true}},
      {"glide to 3", {{0.0f, 0.0f, linear}, {1.0f, 3.0f}}, CurveMode::Pitch, Ramp{3.0f, false, false}},
      {"almost at 1", {{0.0f, 1.0f}, {1.0f - 1e-8f, 0.4f}}, CurveMode::Volume, Ramp{0.4f, true, true}},
      {"starts elsewhere", {{0.0f, 2.0f}, {1.0f, 3.0f}}, CurveMode::Pitch, std::nullopt},
      {"ends early", {{0.0f, 0.0f}, {0.5f, 3.0f}}, CurveMode::Pitch, std::nullopt},
      {"three points", {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, CurveMode::Pitch, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(simple_ramp(c.curve, c.mode), c.ramp) << c.what;
  // The way back agrees with the empty cases above: a ramp that ends at the neutral value becomes
  // no points at all.
  EXPECT_TRUE(ramp_points({0.0f, true, true}, CurveMode::Pitch).empty());
  EXPECT_TRUE(ramp_points({1.0f, true, true}, CurveMode::Volume).empty());
  // A glide to 3 becomes the points (0, 0) and (1, 3). The shape of the piece between them is
  // stored on its first point, so the ease is looked for in glide[0].
  const Points glide = ramp_points({3.0f, true, true}, CurveMode::Pitch);
  ASSERT_EQ(glide.size(), 2u);
  EXPECT_EQ(glide[0].x, 0.0f);
  EXPECT_EQ(glide[0].y, 0.0f);
  EXPECT_EQ(glide[0].curve, song::CurveShape::ease());
  EXPECT_EQ(glide[1].x, 1.0f);
  EXPECT_EQ(glide[1].y, 3.0f);
}

TEST(InspectorRowValues, ANewLengthScalesEveryPieceOfTheNote) {
  song::Note note = song::Note::flat("beep", 0.0f, 0.0f, 1.0f);
  // The pieces last 0.5, 0.5 and 1, together 2. A new length of 4 doubles each of them to 1, 1 and
  // 2.
  note.set_segments({{2.0f, 0.5f}, {-1.0f, 0.5f}});
  set_note_duration(note, 4.0f);
  EXPECT_EQ(note.segments()[0].duration, 1.0f);
  EXPECT_EQ(note.segments()[1].duration, 1.0f);
  EXPECT_EQ(note.last_segment.duration, 2.0f);
  EXPECT_EQ(note.duration(), 4.0f);
}

}  // namespace
}  // namespace tavrin::ui::inspector
