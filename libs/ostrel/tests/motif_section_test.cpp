/*
 * Checks how a motif's text block becomes notes and is written back. Lines starting at the margin
 * hold one note each, and an indented line adds a curve to the note before it. The tests read
 * blocks through the shared section helpers, compare the normalised text or the error message, and
 * finally call the single-line reader and writer directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/track/multisong/motif.hpp"
#include "section_text.hpp"

namespace ostrel::track::multisong {
namespace {

using namespace ostrel::testing;
using song::WavePoint;

TEST(MotifSection, ReadsNotesInFileOrderWithoutSounds) {
  const auto motif = read_item<Motif>("0 0 1\n1 2 0.5\n2 4 1 \"la\"\n");
  ASSERT_TRUE(motif) << motif.error().message();
  ASSERT_EQ(motif->notes.size(), 3u);
  for (const song::Note& note : motif->notes) EXPECT_EQ(note.sound, "");
  EXPECT_EQ(motif->notes[1].start, 1.0f);
  EXPECT_EQ(motif->notes[1].pitch, 2.0f);
  EXPECT_EQ(motif->notes[1].duration(), 0.5f);
  EXPECT_EQ(motif->notes[2].text(), "la");
  EXPECT_EQ(written(*motif), "0 0 1\n1 2 0.5\n2 4 1 \"la\"\n");
}

// Spaces and a tab both count as indentation. Each curve goes to the nearest note above it, so the
// first note gets no volume curve from the second.
TEST(MotifSection, AnIndentedCurveShapesTheLastNote) {
  const auto motif = read_item<Motif>("0 0 1\n  pitch 0 0, 0.5 3, 1 0\n4 1 2\n\tvolume 0 1, 1 0 linear\n");
  ASSERT_TRUE(motif) << motif.error().message();
  ASSERT_EQ(motif->notes.size(), 2u);
  EXPECT_EQ(motif->notes[0].pitch_curve().size(), 3u);
  EXPECT_EQ(motif->notes[0].duration(), 1.0f);
  EXPECT_EQ(motif->notes[1].volume_curve().size(), 2u);
  EXPECT_TRUE(motif->notes[0].volume_curve().empty());
}

TEST(MotifSection, WritesNormalised) {
  for (const Normalised& c : {
           Normalised{"2 0 1\n0 0 1\n", "2 0 1\n0 0 1\n"},
           Normalised{"0 0 1\n  pitch 0 0, 1 2\n", "0 0 1 glide 2\n"},
           Normalised{"0 0 1\n  pitch 0 0, 0.5 3, 1 0\n", "0 0 1\n  pitch 0 0, 0.5 3, 1 0 linear\n"},
           Normalised{"0.50 +1 2.0e0 volume 0.5\n", "0.5 1 2 volume 0.5\n"},
           Normalised{"\u30000 -0 1\u3000\n", "0 0 1\n"},
           Normalised{"1e9 nan inf\n", "1000000000 NaN inf\n"},
           Normalised{"", ""},
           Normalised{"\n\t\n", ""},
       }) {
    expect_normalised<Motif>(c);
  }
}

TEST(MotifSection, ErrorsNameTheDocumentLineAndTheBlockLine) {
  for (const Failing& c : {
           Failing{"0 0\n", "line 3: motif note needs duration"},
           Failing{"0\n", "line 3: motif note needs pitch"},
           Failing{"x 0 1\n", "line 3: invalid number for start: 'x'"},
           Failing{"0 y 1\n", "line 3: invalid number for pitch: 'y'"},
           Failing{"0 0 z\n", "line 3: invalid number for duration: 'z'"},
           Failing{"@volume 0.5\n", "line 3: invalid number for start: '@volume'"},
           Failing{"bell 0 0 1\n", "line 3: invalid number for start: 'bell'"},
           Failing{"0 0 1\n\n1 0\n", "line 5: motif note needs duration"},
           Failing{"0 0 1\n  pitch\n", "line 4: note curve needs points"},
           Failing{"  pitch 0 0, 1 2\n", "line 3: indented curve without a preceding motif note"},
           Failing{"0 0 1\n  note 0 skip\n", "line 4: indented motif line must be a 'pitch'/'volume' curve"},
       }) {
    expect_failing<Motif>(c);
  }
}

// The error is nested: SectionAt gives the document line, and its source still holds the typed
// body error, so callers need not parse the message.
TEST(MotifSection, StructuralErrorsAreHeldAsTheirOwnKind) {
  const auto motif = read_item<Motif>("  volume 0 1, 1 0\n");
  ASSERT_FALSE(motif);
  const auto* at = motif.error().get_if<quillet::ParseError::SectionAt>();
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->line, 3u);
  const auto* held = at->source.get_if<MotifBodyError>();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->kind, MotifBodyError::Kind::CurveWithoutNote);
}

TEST(MotifSection, NoteLineReaderAndWriter) {
  // The 7 is the line number that errors report.
  const auto note = parse_motif_note("1.5 -2 0.25 \"ka\" volume 0.5", 7);
  ASSERT_TRUE(note);
  EXPECT_EQ(format_motif_note(*note), "1.5 -2 0.25 \"ka\" volume 0.5");
  EXPECT_EQ(parse_motif_note("", 7).error(), format::err(7, "motif note needs start"));
}

}  // namespace
}  // namespace ostrel::track::multisong
