/*
 * Checks reading and writing of placement lines and the override lines that follow them. A
 * placement line gives a name, a start, perhaps a sound and then keywords; each later override
 * line changes the placement built so far. Writing puts the fields in a fixed order and leaves out
 * defaults, so different inputs can give the same text, and that text reads back to an equal
 * placement. Failed lines report their line number and must leave the placement unchanged.
 */
#include "ostrel/track/format/clips/placement_lines.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace ostrel::track::format::clips {
namespace {

using song::CurveShape;
using song::MotifInstance;
using song::NoteOverride;
using song::SubtrackInstance;
using song::TrimRange;
using song::WavePoint;

// Reads a whole placement line, its leading keyword included.
std::expected<MotifInstance, ParseError> read_motif(std::string_view text) {
  WordStream words(text);
  // The parser expects its keyword to have been taken from the stream already, so it is read here
  // first. Without this, "motif" would be taken for the name.
  EXPECT_EQ(words.next(), "motif");
  return parse_motif_line(words, 3);
}

std::expected<SubtrackInstance, ParseError> read_subtrack(std::string_view text) {
  WordStream words(text);
  EXPECT_EQ(words.next(), "subtrack");
  return parse_subtrack_line(words, 3);
}

std::string written(const MotifInstance& placement) {
  std::string out;
  append_motif_instance(out, placement);
  return out;
}

std::string written(const SubtrackInstance& placement) {
  std::string out;
  append_subtrack_instance(out, placement);
  return out;
}

TEST(MotifLineTest, ReadsKeywordsInAnyOrderAndWritesThemInOne) {
  // Both orders must give equal fields and the same written line, in which transpose comes before
  // snap.
  for (const char* text : {"motif riff 4 lead transpose 2 snap minor", "motif riff 4 lead snap minor transpose 2"}) {
    const auto placement = read_motif(text);
    ASSERT_TRUE(placement.has_value()) << text;
    EXPECT_EQ(placement->motif, "riff");
    EXPECT_EQ(placement->start, 4.0f);
    EXPECT_EQ(placement->sound, "lead");
    EXPECT_EQ(placement->transpose, 2.0f);
    EXPECT_EQ(placement->snap, "minor");
    EXPECT_EQ(placement->tuning, std::nullopt);
    EXPECT_EQ(written(*placement), "motif riff 4 lead transpose 2 snap minor\n");
  }
}

TEST(MotifLineTest, DefaultsAreLeftOutAndALaterKeywordReplaces) {
  // A transposition of 0 is the default, so writing it out would add nothing and it is dropped.
  EXPECT_EQ(written(*read_motif("motif riff 0 lead transpose 0")), "motif riff 0 lead\n");
  // The word after the start is the sound whatever it says, so the first "tuning" is a sound name
  // and the next one a keyword. Of the repeated keywords the last counts: pure replaces just, and
  // -1.5 replaces 1.
  EXPECT_EQ(written(*read_motif("motif riff 0.5 tuning tuning just tuning pure transpose 1 transpose -1.5")),
            "motif riff 0.5 tuning transpose -1.5 tuning pure\n");
}

TEST(MotifLineTest, ReportsEachFault) {
  // Missing words are reported in the order they are expected: name, start, sound, then the value
  // of a keyword. A word that is there but cannot be read gives a different message from one that
  // is absent.
  const std::pair<const char*, std::string> cases[] = {
      {"motif", "motif needs a name"},
      {"motif riff", "motif needs start"},
      {"motif riff x", "invalid number for start: 'x'"},
      {"motif riff 4", "motif needs a sound"},
      {"motif riff 4 lead transpose", "transpose needs a value"},
      {"motif riff 4 lead transpose up", "invalid number for transpose: 'up'"},
      {"motif riff 4 lead tuning", "tuning needs a name"},
      {"motif riff 4 lead snap", "snap needs a scale name"},
      {"motif riff 4 lead volume 2", "unexpected motif token 'volume'"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(read_motif(text).error(), err(3, message)) << text;
}

TEST(SubtrackLineTest, TheSoundIsOptionalAndOnlyRightAfterTheStart) {
  // Without a sound the field stays absent instead of becoming empty, and the written line has no
  // word for it.
  const auto own_sounds = read_subtrack("subtrack drums 0");
  ASSERT_TRUE(own_sounds.has_value());
  EXPECT_EQ(own_sounds->layer, "drums");
  EXPECT_EQ(own_sounds->sound, std::nullopt);
  EXPECT_EQ(written(*own_sounds), "subtrack drums 0\n");
  const auto forced = read_subtrack("subtrack drums 0 kit transpose -12 tuning t");
  ASSERT_TRUE(forced.has_value());
  EXPECT_EQ(forced->sound, "kit");
  EXPECT_EQ(written(*forced), "subtrack drums 0 kit transpose -12 tuning t\n");
  // Once a keyword has been read, a bare word is no longer taken as the sound, so "kit" is refused
  // here.
  EXPECT_EQ(read_subtrack("subtrack drums 0 transpose -12 kit").error(), err(3, "unexpected subtrack token 'kit'"));
  EXPECT_EQ(read_subtrack("subtrack").error(), err(3, "subtrack needs a name"));
  EXPECT_EQ(read_subtrack("subtrack drums").error(), err(3, "subtrack needs start"));
  // Unlike in a motif line, a keyword right after the start is not taken as the sound. "snap" is
  // read as a keyword that lacks its value.
  EXPECT_EQ(read_subtrack("subtrack drums 0 snap").error(), err(3, "snap needs a scale name"));
}

// An override of the note at `index` with the fields that `set` gives it.
template <class Setter>
NoteOverride override_of(std::uint64_t index, Setter set) {
  // Fields that are not set stay absent, so comparing with this value also catches a field the
  // parser filled by mistake.
  NoteOverride change;
  change.index = index;
  set(change);
  return change;
}

// Keeps overrides and trim between calls, as a placement does while its lines are read one after
// another. The 7 is the line number that errors must report.
struct Placement {
  std::vector<NoteOverride> overrides;
  std::optional<TrimRange> trim;

  std::expected<void, ParseError> apply(std::string_view text) {
    return apply_placement_override(overrides, trim, text, 7);
  }
};

TEST(OverrideLineTest, NoteOverridesAppendInFileOrder) {
  Placement placement;
  ASSERT_TRUE(placement.apply("note 2 skip").has_value());
  // The quoted text starts with an apostrophe, which is dropped, while the blank inside the quotes
  // stays.
  ASSERT_TRUE(placement.apply("note 0 volume 0.5 pitch 3 text \"'la la\"").has_value());
  // An override without fields is still stored, so it is written back as "note 3" and counts as an
  // entry.
  ASSERT_TRUE(placement.apply("note 3").has_value());
  // The index may have a plus sign, which is not written back. Pitch is given twice and the later
  // value, 4, wins.
  ASSERT_TRUE(placement.apply("note +1 start 1 duration 2 glide -1 pitch 1 pitch 4").has_value());
  ASSERT_EQ(placement.overrides.size(), 4u);
  EXPECT_EQ(placement.overrides[0], override_of(2, [](NoteOverride& o) { o.skip = true; }));
  EXPECT_EQ(placement.overrides[1], override_of(0, [](NoteOverride& o) {
              o.pitch = 3.0f;
              o.volume = 0.5f;
              o.text = "la la";
            }));
  EXPECT_EQ(placement.overrides[2], override_of(3, [](NoteOverride&) {}));
  EXPECT_EQ(placement.overrides[3], override_of(1, [](NoteOverride& o) {
              o.pitch = 4.0f;
              o.start = 1.0f;
              o.duration = 2.0f;
              o.glide = -1.0f;
            }));
  // Fields are written in one order whatever the input had: the second line was read with volume
  // before pitch and comes out with pitch first.
  const char* written[] = {"note 2 skip", "note 0 pitch 3 volume 0.5 text \"la la\"", "note 3",
                           "note 1 pitch 4 start 1 duration 2 glide -1"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(format_note_override(placement.overrides[i]), written[i]);
}

TEST(OverrideLineTest, APitchCurveTakesTheRestOfTheLine) {
  Placement placement;
  // Points contain blanks and commas, so nothing after the curve could be told apart from it;
  // other fields such as skip must come before. Extra blanks are accepted. A point without a shape
  // gets ease, and ease is not written out.
  ASSERT_TRUE(placement.apply("note 1 skip pitch-curve 0 0,   1 2").has_value());
  const NoteOverride expected = override_of(1, [](NoteOverride& o) {
    o.skip = true;
    o.pitch_curve = std::vector<WavePoint>{{0.0f, 0.0f, CurveShape::ease()}, {1.0f, 2.0f, CurveShape::ease()}};
  });
  EXPECT_EQ(placement.overrides.at(0), expected);
  EXPECT_EQ(format_note_override(expected), "note 1 skip pitch-curve 0 0, 1 2");
}

TEST(OverrideLineTest, AnEmptyPitchCurveIsWrittenAsAFlatPointThatReadsBack) {
  // A curve without points cannot be written as the bare field name, because reading that fails
  // for lack of a point. One point at 0 0 stands in for it.
  const NoteOverride flat = override_of(4, [](NoteOverride& o) { o.pitch_curve = std::vector<WavePoint>{}; });
  const std::string text = format_note_override(flat);
  EXPECT_EQ(text, "note 4 pitch-curve 0 0");
  Placement placement;
  ASSERT_TRUE(placement.apply(text).has_value());
  const song::Note note = song::Note::flat("s", 0.0f, 0.0f, 2.0f);
  // The two overrides are not equal, since one has a point and the other none, so the test
  // compares the notes they produce. Both make the note flat.
  EXPECT_EQ(note.apply_override(placement.overrides.at(0)), note.apply_override(flat));
}

TEST(OverrideLineTest, TrimSetsAndReplacesTheRange) {
  Placement placement;
  // A placement has a single range, so a second trim line replaces the first and is not joined
  // with it.
  ASSERT_TRUE(placement.apply("trim 2 4").has_value());
  EXPECT_EQ(placement.trim, (TrimRange{2, 4}));
  ASSERT_TRUE(placement.apply("trim +0 18446744073709551615").has_value());
  EXPECT_EQ(placement.trim, (TrimRange{0, std::numeric_limits<std::uint64_t>::max()}));
}

TEST(OverrideLineTest, FailuresChangeNothing) {
  // The two "color" cases show the order of checks: the value is read as a number first, so "red"
  // is reported as a bad number, and only with 3 does the unknown name come up. "volume 3" after a
  // curve is read as part of the last point and so gives a point error.
  const std::pair<const char*, std::string> cases[] = {
      {"", "empty placement override"},
      {"bend 3", "placement override must be 'note' or 'trim', got 'bend'"},
      {"Note 3", "placement override must be 'note' or 'trim', got 'Note'"},
      {"note", "note override needs an index"},
      {"note x", "invalid index for note index: 'x'"},
      {"note -1", "invalid index for note index: '-1'"},
      {"note +", "invalid index for note index: '+'"},
      {"note 18446744073709551616", "invalid index for note index: '18446744073709551616'"},
      {"note 0 color 3", "unknown override field 'color'"},
      {"note 0 color red", "invalid number for color: 'red'"},
      {"note 0 pitch", "override 'pitch' needs a value"},
      {"note 0 text", "override 'text' needs a value"},
      {"note 0 text hello", "override text must be quoted"},
      {"note 0 text \"open ended", "unterminated note text (missing '\"')"},
      {"note 1 pitch-curve", "envelope point needs '<x> <y> [curve]'"},
      {"note 1 pitch-curve 0 0, 1 2 volume 3", "envelope point needs '<x> <y> [curve]'"},
      {"note 1 pitch-curve 0 0 bend", "unknown curve 'bend' (expected linear, ease-in, ease-out or ease)"},
      {"trim", "trim needs <from> <count>"},
      {"trim 2", "trim needs <from> <count>"},
      {"trim 2 4 6", "trim takes only <from> <count>"},
      {"trim x 4", "invalid index for trim from: 'x'"},
      {"trim 2 1.5", "invalid index for trim count: '1.5'"},
  };
  for (const auto& [text, message] : cases) {
    Placement placement;
    // Starting with a range already set shows that a failed trim line neither clears nor partly
    // changes it, as with "trim 2 1.5", where the first number is good.
    placement.trim = TrimRange{1, 1};
    EXPECT_EQ(placement.apply(text).error(), err(7, message)) << text;
    EXPECT_TRUE(placement.overrides.empty()) << text;
    EXPECT_EQ(placement.trim, (TrimRange{1, 1})) << text;
  }
}

TEST(OverrideLineTest, TextsLoseEveryLeadingApostrophe) {
  Placement placement;
  ASSERT_TRUE(placement.apply("note 0 text \"''oh\"").has_value());
  ASSERT_TRUE(placement.apply("note 1 text \"\"").has_value());
  // A text of nothing but apostrophes becomes empty, yet the field is still set. That differs from
  // an absent text, which would leave the note's own text in place.
  ASSERT_TRUE(placement.apply("note 2 text \"'''\"").has_value());
  EXPECT_EQ(placement.overrides[0].text, "oh");
  EXPECT_EQ(placement.overrides[1].text, "");
  EXPECT_EQ(placement.overrides[2].text, "");
}

TEST(PlacementWriterTest, OverridesAndTrimFollowThePlacementLineAndReadBack) {
  MotifInstance motif = *read_motif("motif riff 2.5 lead tuning just");
  ASSERT_TRUE(apply_motif_override(motif, "note 2 skip", 1).has_value());
  // The trim is applied between two overrides but written after both, because it is stored apart
  // from them. The overrides keep the order in which they came, not the order of their indices.
  ASSERT_TRUE(apply_motif_override(motif, "trim 1 3", 2).has_value());
  ASSERT_TRUE(apply_motif_override(motif, "note 0 glide 2", 3).has_value());
  const std::string text = written(motif);
  EXPECT_EQ(text, "motif riff 2.5 lead tuning just\n  note 2 skip\n  note 0 glide 2\n  trim 1 3\n");

  SubtrackInstance subtrack = *read_subtrack("subtrack drums 1");
  ASSERT_TRUE(apply_subtrack_override(subtrack, "note 0 volume 0.25", 1).has_value());
  EXPECT_EQ(written(subtrack), "subtrack drums 1\n  note 0 volume 0.25\n");

  // Reading the written lines back gives the same placement.
  MotifInstance again = *read_motif("motif riff 2.5 lead tuning just");
  // The lines are given without the two leading blanks that the writer adds. Trim now comes last
  // instead of in the middle, and the placement is still equal, since its position among the
  // overrides is not kept.
  for (const char* line : {"note 2 skip", "note 0 glide 2", "trim 1 3"}) {
    ASSERT_TRUE(apply_motif_override(again, line, 1).has_value());
  }
  EXPECT_EQ(again, motif);
}

}  // namespace
}  // namespace ostrel::track::format::clips
