// The import of four_tracks.mid, which an independent writer made: the notes
// below are worked out from the events that fixtures/four_tracks.mjs writes.

#include <gtest/gtest.h>

#include "midi_fixture.hpp"
#include "ostrel/track/midi/import.hpp"
#include "ostrel/track/multisong/checks.hpp"

namespace ostrel::track::midi {
namespace {

using song::Note;

struct Expected {
  float start;
  float pitch;
  float duration;
  float volume;
  std::string_view sound;
};

void expect_notes(const std::vector<Note>& notes, const std::vector<Expected>& expected) {
  ASSERT_EQ(notes.size(), expected.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].start, expected[i].start);
    EXPECT_EQ(notes[i].pitch, expected[i].pitch);
    EXPECT_EQ(notes[i].duration(), expected[i].duration);
    EXPECT_EQ(notes[i].volume, expected[i].volume);
    EXPECT_EQ(notes[i].sound, expected[i].sound);
  }
}

class MidiImportFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto bytes = read_midi_fixture("four_tracks.mid");
    ASSERT_FALSE(bytes.empty()) << "fixture four_tracks.mid not found";
    auto imported = song_from_midi(bytes);
    ASSERT_TRUE(imported.has_value()) << imported.error();
    result = std::move(*imported);
  }

  const multisong::Layer& layer(std::size_t index) const { return result.document.sections.layers.items.at(index).value; }

  MidiImport result;
};

TEST_F(MidiImportFixtureTest, OneSongOfTheThreeNoteTracksAtTheFirstTempoAndSignature) {
  const auto& sections = result.document.sections;
  EXPECT_EQ(result.entry_song, "song");
  EXPECT_EQ(result.document.preamble, quillet::TextLines{"@import std:instruments"});
  ASSERT_EQ(sections.songs.items.size(), 1u);
  EXPECT_EQ(sections.songs.items[0].name, "song");
  // 500000 microseconds per beat; the later 400000 and 600000 come after the last note.
  EXPECT_EQ(sections.songs.items[0].value.bpm, 120.0f);
  EXPECT_EQ(sections.songs.items[0].value.beats_per_bar, 4u);
  EXPECT_EQ(sections.songs.items[0].value.beat_unit, 4u);
  EXPECT_EQ(result.warnings,
            std::vector<std::string>{"3 tempo events; the song keeps the first tempo, every note keeps its time"});
  // The conductor track has no notes and gives no layer.
  const std::vector<std::string> names = {"Lead", "Drums", "Strings"};
  EXPECT_EQ(sections.songs.items[0].value.layers, names);
  ASSERT_EQ(sections.layers.items.size(), 3u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(sections.layers.items[i].name, names[i]);
    EXPECT_EQ(layer(i).name, names[i]);
  }
  EXPECT_TRUE(sections.motifs.items.empty());
}

TEST_F(MidiImportFixtureTest, LeadKeepsBothOverlappingNotesBendsAndHoldsThePedalledNote) {
  // Key 64 is struck at 0 and again at 240: the release at 480 ends the first
  // strike, the one at 960 the second. Key 69 is released at 1680 under the
  // pedal and ends when it goes up at 1920. The name "Lead" is a bank sound.
  expect_notes(layer(0).notes, {{0.0f, -5.0f, 1.0f, 0.79f, "lead"},
                                {0.5f, -5.0f, 1.5f, 0.71f, "lead"},
                                {2.0f, -2.0f, 1.0f, 0.63f, "lead"},
                                {3.0f, 0.0f, 1.0f, 1.0f, "lead"}});
  // The script's bend value 4095 counts from the centre (midi-file writes 8192 + 4095),
  // half-way through key 67: 4095 / 4096 semitones at x 0.5.
  const std::vector<song::WavePoint> bend = {{0.5f, 4095.0f / 4096.0f, song::CurveShape::linear()}};
  const song::Trajectory expected = song::trajectory_from_curve(bend, 1.0f);
  EXPECT_EQ(layer(0).notes[2].segments(), expected.segments);
  EXPECT_EQ(layer(0).notes[2].last_segment, expected.last_segment);
  EXPECT_TRUE(layer(0).notes[0].segments().empty());
  EXPECT_TRUE(layer(0).notes[1].segments().empty());
  EXPECT_TRUE(layer(0).notes[3].segments().empty());
}

TEST_F(MidiImportFixtureTest, DrumChannelNotesTakeTheirDrumSoundsAndAQuarterBeat) {
  std::vector<Expected> drums;
  for (int beat = 0; beat < 4; ++beat) {
    const auto start = static_cast<float>(beat);
    drums.push_back({start, 0.0f, 0.25f, 0.87f, "kick"});
    drums.push_back({start, 0.0f, 0.25f, 0.87f, "hihat"});
    if (beat % 2 == 1) drums.push_back({start, 0.0f, 0.25f, 0.87f, "snare"});
  }
  // Ten notes are searched for motifs, which sorts them by start; the pattern
  // mixes sounds, so it stays as notes.
  expect_notes(layer(1).notes, drums);
  EXPECT_TRUE(layer(1).motifs.empty());
}

TEST_F(MidiImportFixtureTest, StringsChordHoldsFourBeatsWithTheTrackNamedSound) {
  expect_notes(layer(2).notes, {{0.0f, -9.0f, 4.0f, 0.55f, "strings"},
                                {0.0f, -5.0f, 4.0f, 0.55f, "strings"},
                                {0.0f, -2.0f, 4.0f, 0.55f, "strings"}});
}

TEST_F(MidiImportFixtureTest, TheWrittenDocumentReadsBackCleanly) {
  const std::string text = result.document.serialize();
  auto read = multisong::TrackDocument::parse_with(text, true);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  EXPECT_TRUE(multisong::check_meta_directives(*read).has_value());
  EXPECT_TRUE(multisong::check_section_preambles(*read).has_value());
  EXPECT_EQ(read->serialize(), text);
  EXPECT_TRUE(read->sections == result.document.sections);
}

}  // namespace
}  // namespace ostrel::track::midi
