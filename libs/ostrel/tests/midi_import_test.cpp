/*
 * Builds small MIDI files in memory, runs them through song_from_midi and compares the resulting
 * song document with values worked out by hand. A test usually unwraps the result with imported()
 * and then picks out the part to compare with notes_of(), layer_names() or sounds_of(). A second
 * group of tests writes the document as text and reads it back, since an import has to survive
 * saving unchanged. The expected numbers rest on a few conversions: 480 ticks make a beat where a
 * test names no division, key minus 69 gives the pitch, and velocity over 127 gives the volume.
 * The tests share no state, but one narrows the thread's core affinity and has to restore it.
 */
#include "ostrel/track/midi/import.hpp"

#include <gtest/gtest.h>

#include <sched.h>

#include <initializer_list>
#include <utility>

#include "midi_fixture.hpp"
#include "midi_writer.hpp"
#include "track_round_trip.hpp"

namespace ostrel::track::midi {
namespace {

using testing::midi_file;
using testing::MidiBytes;
using testing::MidiTrackWriter;

// A failed import is recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value. The caller then goes on with an empty MidiImport, so a test that indexes notes
// or layers should assert their count first.
MidiImport imported(const MidiBytes& file) {
  auto result = song_from_midi(file);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message());
  return result ? std::move(*result) : MidiImport{};
}

// Hands out a reference, so the import passed in must be a named variable that outlives its use. A
// layer index past the end gives the static empty vector, which turns a missing layer into a
// failed size comparison instead of an out-of-range read.
const std::vector<song::Note>& notes_of(const MidiImport& result, std::size_t layer = 0) {
  static const std::vector<song::Note> none;
  const auto& layers = result.document.sections.layers.items;
  return layer < layers.size() ? layers[layer].value.notes.all() : none;
}

std::vector<std::string> layer_names(const MidiImport& result) {
  std::vector<std::string> names;
  for (const auto& layer : result.document.sections.layers.items) names.push_back(layer.name);
  return names;
}

std::vector<std::string> sounds_of(const std::vector<song::Note>& notes) {
  std::vector<std::string> sounds;
  for (const song::Note& note : notes) sounds.push_back(note.sound);
  return sounds;
}

TEST(MidiImportTest, FailuresCarryTheirTexts) {
  // The division word 0xE728 has its top bit set, which in a MIDI header means SMPTE timing
  // instead of ticks per beat. The track itself holds a note, so the timing is the only reason to
  // refuse it.
  const MidiBytes smpte = midi_file({MidiTrackWriter().note(0, 10, 0, 60)}, 0xE728);
  const MidiBytes meta_only = midi_file({MidiTrackWriter().name("Conductor").tempo(0, 500000)});
  // A MIDI file has to begin with MThd, so these bytes fail in the parser, before any track is
  // looked at.
  const MidiBytes not_midi = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  EXPECT_EQ(song_from_midi(smpte).error().message(), "SMPTE timecode timing is not supported");
  EXPECT_EQ(song_from_midi(meta_only).error().message(), "no notes found");
  const auto parse = song_from_midi(not_midi);
  ASSERT_FALSE(parse.has_value());
  EXPECT_TRUE(std::holds_alternative<MidiImportError::Parse>(parse.error().kind()));
  // The expected text is built from the parser's own message, so this fixes the prefix and leaves
  // the parser free to reword its errors.
  EXPECT_EQ(parse.error().message(), "could not parse MIDI data: " +
                                         std::get<MidiImportError::Parse>(parse.error().kind()).error.message());
}

TEST(MidiImportTest, ANoteInBeatsWithItsPianoSoundAndTwoDecimalVolume) {
  // The first note runs from tick 480 to 960, so it starts at beat 1 and lasts one beat, and key
  // 60 gives pitch 60 - 69 = -9. The second lasts a single tick.
  const auto result = imported(midi_file({MidiTrackWriter().note(480, 960, 0, 60, 100).note(960, 961, 0, 60, 64)}));
  const auto& notes = notes_of(result);
  ASSERT_EQ(notes.size(), 2u);
  song::Note expected = song::Note::flat("piano", 1.0f, -9.0f, 1.0f);
  // Velocity 100 gives 100 / 127 = 0.787, rounded to 0.79. The second note's 64 / 127 = 0.504
  // becomes 0.5 in the same way.
  expected.volume = 0.79f;
  EXPECT_EQ(notes[0], expected);
  // One tick is 1/480 of a beat, about 0.002, and is raised to the shortest length, a sixteenth of
  // a beat.
  EXPECT_EQ(notes[1].duration(), 0.0625f);
  EXPECT_EQ(notes[1].volume, 0.5f);
  EXPECT_EQ(layer_names(result), std::vector<std::string>{"Track 1"});
}

TEST(MidiImportTest, DrumKeysAndPrograms) {
  struct Case {
    std::uint8_t channel;
    std::uint8_t program;
    std::uint8_t key;
    std::string_view sound;
  };
  // Channel 9, counted from zero, is the MIDI percussion channel, where the key picks the sound.
  // On the other channels the program picks it. Keys 0 and 127 lie outside the General MIDI drum
  // range and show the fallback to hihat.
  const Case cases[] = {{9, 0, 36, "kick"},      {9, 0, 42, "hihat"},  {9, 0, 38, "snare"},   {9, 0, 49, "openhat"},
                        {9, 0, 127, "hihat"},    {9, 0, 0, "hihat"},   {9, 0, 66, "rim"},     {9, 0, 61, "tom"},
                        {0, 73, 60, "flute"},    {0, 48, 60, "strings"}, {0, 80, 60, "pulse1"}, {0, 127, 60, "noise_hit"},
                        {0, 47, 60, "timpani"},  {0, 38, 60, "tri_bass"}, {0, 115, 60, "rim"}, {3, 106, 60, "shamisen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.key) + " " + std::string(c.sound));
    // The program change comes before the note at the same tick. The note is held for 4800 ticks,
    // ten beats, so that a length replaced by the importer stands out from one it kept.
    const auto result = imported(midi_file({MidiTrackWriter().program(0, c.channel, c.program).note(0, 4800, c.channel, c.key)}));
    ASSERT_EQ(notes_of(result).size(), 1u);
    const song::Note& note = notes_of(result)[0];
    EXPECT_EQ(note.sound, c.sound);
    // A drum's key is used up in choosing its sound, so its pitch is 0 and its ten held beats
    // become a quarter. A melodic note keeps both: key 60 gives -9 and 4800 ticks give 10 beats.
    EXPECT_EQ(note.pitch, c.channel == 9 ? 0.0f : static_cast<float>(c.key) - 69.0f);
    EXPECT_EQ(note.duration(), c.channel == 9 ? 0.25f : 10.0f);
  }
}

TEST(MidiImportTest, ATracksNotesOfOneSoundShareItsName) {
  const auto result = imported(midi_file(
      {MidiTrackWriter().note(0, 10, 9, 36).note(480, 490, 9, 38).note(960, 970, 9, 36).note(1440, 1450, 9, 38)}));
  const auto& notes = notes_of(result);
  ASSERT_EQ(sounds_of(notes), (std::vector<std::string>{"kick", "snare", "kick", "snare"}));
  // The texts are already known to be equal here, so shares() asks for more than that: notes 0 and
  // 2 must use one name between them, and so must notes 1 and 3.
  EXPECT_TRUE(notes[2].sound.shares(notes[0].sound));
  EXPECT_TRUE(notes[3].sound.shares(notes[1].sound));
}

TEST(MidiImportTest, ABankSoundTrackNameWinsOverProgramsForNotesFinishedAfterIt) {
  // In the first track the note ending at tick 10 is finished before the name arrives at tick 20,
  // so program 0 makes it a piano. The two later notes take strings from the name, even after the
  // change to program 73 at tick 40. In the second track the name Violin selects no sound, so the
  // program decides.
  const auto result = imported(midi_file({
      MidiTrackWriter().program(0, 0, 0).note(0, 10, 0, 60).name("  STRINGS \t", 20).note(20, 30, 0, 60).program(40, 0, 73).note(40, 50, 0, 60),
      MidiTrackWriter().name("Violin").program(0, 1, 0).note(0, 10, 1, 60),
  }));
  EXPECT_EQ(sounds_of(notes_of(result, 0)), (std::vector<std::string>{"piano", "strings", "strings"}));
  EXPECT_EQ(sounds_of(notes_of(result, 1)), (std::vector<std::string>{"piano"}));
  // The layer keeps the capitals of the name and loses the blanks around it, while the match to
  // the sound strings ignores both.
  EXPECT_EQ(layer_names(result), (std::vector<std::string>{"STRINGS", "Violin"}));
}

TEST(MidiImportTest, ControlCharactersInTrackNamesBecomeSpacesAndTheDocumentReadsBack) {
  // The first name has line breaks followed by # text, so a break left in it would split the name
  // over several lines of the written document. The second holds U+0085 and U+2028, line breaks
  // made of two and three bytes in UTF-8, and each must become one space, not one for each byte.
  const auto result = imported(midi_file({
      MidiTrackWriter().name("Lead\n# Sounds\r\n## evil\x01x\x7f").note(0, 10, 0, 60),
      MidiTrackWriter().name(std::string("\tPad\xc2\x85two\xe2\x80\xa8three\x1b")).note(0, 10, 0, 60),
  }));
  // Carriage return and line feed each give a space, hence the two spaces after Sounds. Spaces
  // left at either end are trimmed.
  EXPECT_EQ(layer_names(result), (std::vector<std::string>{"Lead # Sounds  ## evil x", "Pad two three"}));
  const auto fault = ostrel::testing::rewrite_fault(result.document);
  EXPECT_FALSE(fault) << *fault;
  const auto again = ostrel::testing::read_track(result.document.serialize());
  ASSERT_TRUE(again) << again.error().message();
  EXPECT_EQ(again->sections.layers.items.size(), 2u);
}

TEST(MidiImportTest, AProgramChangeWhileANoteSoundsChangesThatNote) {
  // The sound is settled when the note finishes at tick 20, not when it is struck. By then program
  // 40 has replaced the default, so the whole note becomes strings.
  const auto result = imported(midi_file({MidiTrackWriter().on(0, 0, 60, 100).program(10, 0, 40).off(20, 0, 60)}));
  EXPECT_EQ(sounds_of(notes_of(result)), (std::vector<std::string>{"strings"}));
}

TEST(MidiImportTest, SustainPedalHoldsReleasedNotes) {
  // A release while controller 64 is down does not finish a note; it waits for the pedal to rise,
  // for the same key to be struck again or for the track to end. The last event, on controller 1,
  // is there to place the end of the track at tick 1440.
  const auto result = imported(midi_file({MidiTrackWriter()
                                              .controller(0, 0, 64, 127)
                                              .on(0, 0, 60, 100)
                                              .on(50, 0, 62, 100)
                                              .off(100, 0, 60)
                                              .off(100, 0, 62)
                                              .controller(480, 0, 64, 0)
                                              .controller(480, 0, 64, 100)
                                              .note(480, 500, 0, 64)
                                              .on(960, 0, 64, 90)
                                              .off(970, 0, 64)
                                              .note(1000, 1010, 1, 65)
                                              .on(1100, 0, 67, 80)
                                              .controller(1440, 0, 1, 0)}));
  const auto& notes = notes_of(result);
  // The pedal-up finishes 60 and 62 at beat 1; striking 64 again ends its
  // sustained note at 960; channel 1 has no pedal (and its 10 ticks are raised to
  // a sixteenth of a beat); 67 never ends and is dropped;
  // the second 64 is still sustained at the track's end (tick 1440).
  const std::vector<std::tuple<float, float, float>> expected = {
      {0.0f, -9.0f, 1.0f}, {50.0f / 480.0f, -7.0f, 430.0f / 480.0f}, {1.0f, -5.0f, 1.0f},
      {1000.0f / 480.0f, -4.0f, 0.0625f}, {2.0f, -5.0f, 1.0f}};
  // Notes come in the order they finish, not the order they start: the channel 1 note starts at
  // tick 1000 but precedes the 64 struck at 960, which lasts until 1440.
  ASSERT_EQ(notes.size(), expected.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].start, std::get<0>(expected[i]));
    EXPECT_EQ(notes[i].pitch, std::get<1>(expected[i]));
    EXPECT_EQ(notes[i].duration(), std::get<2>(expected[i]));
  }
  // 90 / 127 = 0.709 rounds to 0.71, which proves that the last note is the second strike of 64
  // and not the first, whose velocity was the writer's default.
  EXPECT_EQ(notes[4].volume, 0.71f);
}

TEST(MidiImportTest, PitchBendsInsideANoteBecomeItsTrajectory) {
  const auto result = imported(midi_file({MidiTrackWriter()
                                              .bend(0, 0, 0)
                                              .on(480, 0, 69, 100)
                                              .bend(720, 0, 16383)
                                              .bend(960, 0, 8192)
                                              .off(960, 0, 69)
                                              .on(960, 0, 70, 100)
                                              .off(1440, 0, 70)}));
  const auto& notes = notes_of(result);
  // The expected bend value is measured from the centre, 8192, with 4096 steps to a semitone:
  // (16383 - 8192) / 4096 is just under 2. Its position is a fraction of the note: (720 - 480) /
  // 480 = 0.5.
  ASSERT_EQ(notes.size(), 2u);
  // The bend before the note does not carry in; the one at its end tick is not applied.
  const song::Trajectory bent =
      song::trajectory_from_curve({{0.5f, 8191.0f / 4096.0f, song::CurveShape::linear()}}, 1.0f);
  EXPECT_EQ(notes[0].segments(), bent.segments);
  EXPECT_EQ(notes[0].last_segment, bent.last_segment);
  // The centre bend at 960 falls at the second note's start: x 0, y 0.
  const song::Trajectory centred = song::trajectory_from_curve({{0.0f, 0.0f, song::CurveShape::linear()}}, 1.0f);
  EXPECT_EQ(notes[1].segments(), centred.segments);
  EXPECT_EQ(notes[1].last_segment, centred.last_segment);
}

TEST(MidiImportTest, BendsAFloatApartOnALongNoteKeepTheirCurveThroughSaveAndReopen) {
  // Bends a few ticks apart on a note of 261,918,833 ticks lie a float or two
  // apart on the note; the written curve once went back by one float step there.
  MidiTrackWriter track;
  // The note starts at tick 859 so that every bend position is a division with a remainder. Ticks
  // 24558879 and 24558880 differ by 1 / 261918833 of the note, about 3.8e-9, while floats near
  // their position, 0.094, are about 7.5e-9 apart.
  track.on(859, 0, 60, 100);
  for (const auto& [tick, value] : std::initializer_list<std::pair<std::uint32_t, std::uint16_t>>{
           {7255903, 13079}, {7255910, 14032}, {11634409, 10867}, {24558879, 9496}, {24558880, 15159},
           {25527311, 10245}, {31049593, 8891}}) {
    track.bend(tick, 0, value);
  }
  track.off(859 + 261918833, 0, 60);
  const auto result = imported(midi_file({track}, 195));
  ASSERT_EQ(notes_of(result).size(), 1u);
  const song::Note& note = notes_of(result).front();
  const std::vector<song::WavePoint> curve = note.pitch_curve();
  // At least one point for each of the seven bends; the curve may hold more.
  ASSERT_GE(curve.size(), 7u);
  // Equal neighbours are allowed, because two bends closer than a float step can round to the same
  // position. Going backwards is not.
  for (std::size_t i = 1; i < curve.size(); ++i) EXPECT_LE(curve[i - 1].x, curve[i].x) << i;
  const std::string written = result.document.serialize();
  const auto reopened = ostrel::testing::read_track(written);
  ASSERT_TRUE(reopened) << reopened.error().message();
  const song::Note& read_back = reopened->sections.layers.items.front().value.notes.front();
  // These comparisons are exact on purpose: a tolerance would hide a drift of one float step,
  // which is what the test looks for.
  EXPECT_EQ(read_back.segments(), note.segments());
  EXPECT_EQ(read_back.last_segment, note.last_segment);
  EXPECT_EQ(reopened->serialize(), written);
}

// A note tens of thousands of beats long keeps its bends inside it, and its text reads
// back to itself: bends a tick apart at its end once made each save lengthen it.
TEST(MidiImportTest, ALongBentNoteKeepsItsLengthAndCurveThroughEverySave) {
  for (const std::uint32_t beats : {26'000u, 100'000u, 481'694u}) {
    SCOPED_TRACE(beats);
    const std::uint32_t division = 96;
    // The extra 21 ticks give the note a length that is not a whole number of beats: 26,000 beats
    // become 26,000.21875. At 481,694 beats neighbouring floats are 1/32 of a beat apart, so one
    // tick, 1/96 of a beat, is smaller than a float step.
    const std::uint32_t end = 17 + beats * division + 21;
    MidiTrackWriter track;
    // The last two bends lie two ticks and one tick before the end and jump from 2000 to 16383,
    // which leaves hardly any room for the final segments.
    track.on(17, 0, 60, 100).bend(end / 3, 0, 12000).bend(end - 2, 0, 2000).bend(end - 1, 0, 16383).off(end, 0, 60);
    const auto result = imported(midi_file({track}, division));
    ASSERT_EQ(notes_of(result).size(), 1u);
    const song::Note& note = notes_of(result).front();
    // If rounding carried the last bend past the note's end, the remaining segment would come out
    // negative.
    EXPECT_GE(note.last_segment.duration, 0.0f);
    for (const song::WavePoint& point : note.pitch_curve()) {
      EXPECT_GE(point.x, 0.0f);
      EXPECT_LE(point.x, 1.0f);
    }
    std::string written = result.document.serialize();
    // Each pass reads the text written by the one before, so a change that shows only after
    // several saves is caught too.
    for (int save = 0; save < 3; ++save) {
      const auto reopened = ostrel::testing::read_track(written);
      ASSERT_TRUE(reopened) << reopened.error().message();
      ASSERT_EQ(reopened->serialize(), written) << "save " << save;
      written = reopened->serialize();
    }
  }
}

// A file whose bends build a curve that settles only after its note's length has
// moved by a float: the text written at the import reads back to itself.
TEST(MidiImportTest, BendsWhoseCurveSettlesLateReadBackToTheTextImported) {
  // Calls song_from_midi directly, so that a missing or unreadable fixture stops the test at the
  // ASSERT instead of going on with an empty document.
  const auto result = song_from_midi(read_midi_fixture("bends_settling_late.mid"));
  ASSERT_TRUE(result) << result.error().message();
  const std::string written = result->document.serialize();
  const auto reopened = ostrel::testing::read_track(written);
  ASSERT_TRUE(reopened) << reopened.error().message();
  const std::string rewritten = reopened->serialize();
  // Comparing inside EXPECT_TRUE keeps both whole documents out of the failure output; only
  // first_difference is printed.
  EXPECT_TRUE(rewritten == written) << ostrel::testing::first_difference(written, rewritten);
}

TEST(MidiImportTest, OverlappingNotesOfOneKeyEachEndAtTheirOwnRelease) {
  struct Case {
    std::string_view what;
    MidiTrackWriter track;
    std::vector<std::pair<float, float>> notes;  // start and duration in beats
  };
  // Releases are matched to the oldest strike still open. In the first case the release at beat 6
  // ends the note from beat 4, giving lengths 2 and 2; matching the newest would give 1 and 3. In
  // the second, the last release is a note on with velocity 0, which MIDI treats as a note off.
  const std::vector<Case> cases{
      {"C4 at beats 4 to 6 and 5 to 7",
       MidiTrackWriter().on(1920, 0, 60, 100).on(2400, 0, 60, 100).off(2880, 0, 60).off(3360, 0, 60),
       {{4.0f, 2.0f}, {5.0f, 2.0f}}},
      {"three strikes, the releases taken first in first out",
       MidiTrackWriter().on(0, 0, 60, 100).on(480, 0, 60, 100).on(960, 0, 60, 100).off(1440, 0, 60).off(1920, 0, 60)
           .on(1920, 0, 60, 0),
       {{0.0f, 3.0f}, {1.0f, 3.0f}, {2.0f, 2.0f}}},
      {"a release with nothing struck is ignored",
       MidiTrackWriter().off(0, 0, 60).on(480, 0, 60, 100).off(960, 0, 60).off(1440, 0, 60),
       {{1.0f, 1.0f}}},
  };
  for (const Case& c : cases) {
    const auto result = imported(midi_file({c.track}));
    std::vector<std::pair<float, float>> notes;
    for (const song::Note& note : notes_of(result)) notes.emplace_back(note.start, note.duration());
    EXPECT_EQ(notes, c.notes) << c.what;
  }
}

// 120 beats per minute to beat 4 of the file, then 60: the song keeps 120, so the
// file's later beats each take two of the song's.
TEST(MidiImportTest, ATempoChangeKeepsEveryNoteAtTheTimeTheFilePlaysIt) {
  // The tempo events are in the first track and the notes in the second, so the tempo map has to
  // be built for the whole file, not track by track.
  const auto result = imported(midi_file({MidiTrackWriter().tempo(0, 500000).tempo(1920, 1000000),
                                          MidiTrackWriter().note(480, 960, 0, 60).note(1440, 2400, 0, 62)
                                              .note(2880, 3360, 0, 64)}));
  const auto& song = result.document.sections.songs.items.at(0).value;
  EXPECT_EQ(song.bpm, 120.0f);
  // The second note runs over file beats 3 to 5; the part after beat 4 counts double, so it ends
  // at song beat 6 and lasts 3. The third starts at file beat 6, which is 4 + 2 * 2 = 8, and its
  // single beat becomes 2.
  const std::vector<std::pair<float, float>> expected = {{1.0f, 1.0f}, {3.0f, 3.0f}, {8.0f, 2.0f}};
  std::vector<std::pair<float, float>> notes;
  for (const song::Note& note : notes_of(result)) notes.emplace_back(note.start, note.duration());
  EXPECT_EQ(notes, expected);
  // The last note ends 2 s + 3 s into the file, which is beat 10 at 120.
  EXPECT_EQ((notes.back().first + notes.back().second) * 60.0f / song.bpm, 5.0f);
}

TEST(MidiImportTest, TheFirstTimeSignatureSetsTheBar) {
  struct Case {
    std::string_view what;
    std::optional<std::pair<std::uint8_t, std::uint8_t>> signature;  // numerator, power of two
    // Not used for the case without a signature, where the second track's 5/4 sets the bar.
    std::uint32_t beats_per_bar;
    std::uint32_t beat_unit;
  };
  // The bar is the numerator times 4 over the note value: 6/8 gives 3 and 2/2 gives 4. 5/8 would
  // give 2.5, so the bar falls back to 4/4. The power of 200 shows that the exponent has to be
  // tested before 2 is raised to it.
  const std::vector<Case> cases{
      {"none in the first track: the next one counts", std::nullopt, 4, 4},
      {"3/4", std::pair<std::uint8_t, std::uint8_t>{3, 2}, 3, 4},
      {"7/4", std::pair<std::uint8_t, std::uint8_t>{7, 2}, 7, 4},
      {"6/8 is three quarter-note beats", std::pair<std::uint8_t, std::uint8_t>{6, 3}, 3, 4},
      {"2/2 is four quarter-note beats", std::pair<std::uint8_t, std::uint8_t>{2, 1}, 4, 4},
      {"5/8 has no whole beats", std::pair<std::uint8_t, std::uint8_t>{5, 3}, 4, 4},
      {"a zero numerator", std::pair<std::uint8_t, std::uint8_t>{0, 2}, 4, 4},
      {"a power past any note value", std::pair<std::uint8_t, std::uint8_t>{3, 200}, 4, 4},
  };
  for (const Case& c : cases) {
    MidiTrackWriter conductor;
    if (c.signature) conductor.time_signature(0, c.signature->first, c.signature->second);
    // A later signature in another track does not count.
    const auto result = imported(midi_file({conductor, MidiTrackWriter().time_signature(0, 5, 2).note(0, 480, 0, 60)}));
    const auto& song = result.document.sections.songs.items.at(0).value;
    // A signature that cannot be used still counts as the first one: after 5/8 the bar is the
    // default 4, not the 5 of the next track.
    const std::uint32_t expected_bar = c.signature ? c.beats_per_bar : 5;
    EXPECT_EQ(song.beats_per_bar, expected_bar) << c.what;
    EXPECT_EQ(song.beat_unit, c.beat_unit) << c.what;
  }
}

TEST(MidiImportTest, TheFirstTempoInTrackOrderCountsAndChangesAreWarnedAbout) {
  // Track order beats time here: the first track's tempo comes at tick 960, the second's at tick
  // 0, and yet the first is taken. 60,000,000 / 400,000 = 150 beats per minute, where the other
  // would give 100.
  const auto result = imported(midi_file({MidiTrackWriter().tempo(960, 400000),
                                          MidiTrackWriter().tempo(0, 600000).note(0, 10, 0, 60)}));
  EXPECT_EQ(result.document.sections.songs.items.at(0).value.bpm, 150.0f);
  EXPECT_EQ(result.warnings,
            std::vector<std::string>{"2 tempo events; the song keeps the first tempo, every note keeps its time"});
  const auto plain = imported(midi_file({MidiTrackWriter().note(0, 10, 0, 60)}));
  // Without a tempo event the song gets MIDI's default of 120, and that is no reason for a
  // warning.
  EXPECT_EQ(plain.document.sections.songs.items.at(0).value.bpm, 120.0f);
  EXPECT_TRUE(plain.warnings.empty());
}

TEST(MidiImportTest, LayerNamesAreMadeUniqueAndEmptyTracksStillCount) {
  const auto result = imported(midi_file({MidiTrackWriter().tempo(0, 500000),
                                          MidiTrackWriter().note(0, 10, 0, 60),
                                          MidiTrackWriter().name("Lead 2").note(0, 10, 0, 60),
                                          MidiTrackWriter().name("Lead").note(0, 10, 0, 60),
                                          MidiTrackWriter().name("Lead").note(0, 10, 0, 60),
                                          MidiTrackWriter().name("lead").note(0, 10, 0, 60)}));
  // The tempo track makes no layer but is counted, so the unnamed one is Track 2. The second Lead
  // cannot become Lead 2, a name already taken, and moves on to Lead 3. Names that differ in case
  // are different names.
  const std::vector<std::string> names = {"Track 2", "Lead 2", "Lead", "Lead 3", "lead"};
  EXPECT_EQ(layer_names(result), names);
  // The song refers to its layers by name, so it must list the names after they were made unique.
  EXPECT_EQ(result.document.sections.songs.items.at(0).value.layers, names);
}

// A 4-note phrase repeated 8 times, one beat apart, on track 2 of the file.
MidiBytes repeated_phrase(std::size_t repeats, std::uint8_t transpose_every_other = 0) {
  MidiTrackWriter track;
  const std::uint8_t phrase[] = {60, 64, 67, 72};
  for (std::uint32_t r = 0; r < repeats; ++r) {
    // Repeats with an odd index are raised by the given number of semitones: with 7, key 60
    // becomes 67. The default of 0 leaves the repeats identical.
    const auto shift = static_cast<std::uint8_t>(r % 2 == 1 ? transpose_every_other : 0);
    for (std::uint32_t k = 0; k < 4; ++k) {
      const std::uint32_t tick = r * 1920 + k * 480;
      track.note(tick, tick + 240, 0, static_cast<std::uint8_t>(phrase[k] + shift));
    }
  }
  return midi_file({MidiTrackWriter().tempo(0, 500000), track});
}

TEST(MidiImportTest, RepeatedPhrasesBecomeMotifsNamedByTrackWithPlacements) {
  const auto result = imported(repeated_phrase(8));
  const auto& sections = result.document.sections;
  ASSERT_EQ(sections.motifs.items.size(), 1u);
  EXPECT_EQ(sections.motifs.items[0].name, "midi_track2_motif1");
  // The search prefers long motifs: the 32 notes become 16 notes placed twice, not the 4-note
  // phrase placed eight times. Four phrases of four beats put the second placement at beat 16.
  EXPECT_EQ(sections.motifs.items[0].value.notes.size(), 16u);
  const auto& layer = sections.layers.items.at(0).value;
  EXPECT_TRUE(layer.notes.empty());
  ASSERT_EQ(layer.motifs.size(), 2u);
  EXPECT_EQ(layer.motifs[0].start, 0.0f);
  EXPECT_EQ(layer.motifs[1].start, 16.0f);
  // Sound and pitch belong to the placement, not to the motif: -9 is the pitch of the first note,
  // 60 - 69.
  EXPECT_EQ(layer.motifs[0].sound, "piano");
  EXPECT_EQ(layer.motifs[0].transpose, -9.0f);
}

// Tracks of phrases that repeat, each its own length and pitch, some sharing a
// name, one empty.
MidiBytes many_tracks_of_phrases() {
  std::vector<MidiTrackWriter> tracks = {MidiTrackWriter().tempo(0, 500000)};
  for (std::uint32_t t = 0; t < 24; ++t) {
    MidiTrackWriter track;
    if (t % 3 == 0) track.name("Lead");
    // Track index 7 has no events added and no name. It should give no layer and yet take up a
    // number, as the names checked by the test depend on it.
    if (t == 7) {
      tracks.push_back(track);
      continue;
    }
    const std::uint32_t phrase = 4 + t % 5;
    for (std::uint32_t r = 0; r < 6; ++r) {
      for (std::uint32_t k = 0; k < phrase; ++k) {
        const std::uint32_t tick = (r * phrase + k) * 240;
        // Channels stay within 0 to 8, clear of the drum channel 9, where the pitches would be
        // lost. The highest key is 40 + 23 + 3 * 6 = 81, well inside the 7-bit range.
        track.note(tick, tick + 120, static_cast<std::uint8_t>(t % 9), static_cast<std::uint8_t>(40 + t + 3 * k));
      }
    }
    tracks.push_back(track);
  }
  return midi_file(tracks);
}

// The import reads its tracks on the cores at once; on one core it reads them one
// after another. Either way the song is the same, text for text.
TEST(MidiImportTest, TracksReadAtOnceImportAsTheyDoOneAfterAnother) {
  const MidiBytes file = many_tracks_of_phrases();
  // Has to run before the affinity is narrowed. Threads inherit the mask of the thread that starts
  // them, so afterwards the import would be held to one core.
  const MidiImport at_once = imported(file);
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  // Takes the first core this process may use, as core 0 can be outside the allowed set and
  // setting it would then fail.
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &all)) {
      CPU_SET(core, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const MidiImport in_turn = imported(file);
  // The mask is restored before the results are compared, so a failed comparison cannot leave
  // later tests on one core.
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);

  EXPECT_EQ(at_once.document.serialize(), in_turn.document.serialize());
  const auto& layers = at_once.document.sections.layers.items;
  // 24 tracks less the empty one. Index 7 among the layers is therefore the track after the empty
  // one, the tenth in the file with the tempo track counted.
  ASSERT_EQ(layers.size(), 23u);
  EXPECT_EQ(layers[0].name, "Lead");
  EXPECT_EQ(layers[3].name, "Lead 2");
  EXPECT_EQ(layers[7].name, "Track 10");
  // The motifs are named by the track they came from, the empty one counted.
  ASSERT_FALSE(layers[7].value.motifs.empty());
  EXPECT_EQ(layers[7].value.motifs.front().motif, "midi_track10_motif1");
}

TEST(MidiImportTest, SevenNotesKeepTheirFinishingOrder) {
  MidiTrackWriter track;
  for (std::uint32_t k = 0; k < 7; ++k) track.on(k * 10, 0, static_cast<std::uint8_t>(60 + k), 100);
  // The keys are released in the reverse of the order they were struck, 66 first and 60 last, so
  // the expected pitches fall from -3 to -9. Seven notes are one too few for the motif search.
  for (std::uint32_t k = 0; k < 7; ++k) track.off(1000 + k * 10, 0, static_cast<std::uint8_t>(66 - k));
  const auto result = imported(midi_file({track}));
  std::vector<float> pitches;
  for (const song::Note& note : notes_of(result)) pitches.push_back(note.pitch);
  EXPECT_EQ(pitches, (std::vector<float>{-3, -4, -5, -6, -7, -8, -9}));
  EXPECT_TRUE(result.document.sections.motifs.items.empty());
}

TEST(MidiImportTest, OnlyTracksOfEightTo1500NotesAreSearched) {
  struct Case {
    std::size_t repeats;
    std::size_t motifs;
    std::size_t notes_left;
  };
  // 1500 notes: 93 placements of 16 notes, then the last 12 notes as 3 of 4.
  for (const Case c : {Case{2, 1, 0}, Case{375, 2, 0}, Case{376, 0, 1504}}) {
    SCOPED_TRACE(c.repeats);
    const auto result = imported(repeated_phrase(c.repeats));
    EXPECT_EQ(result.document.sections.motifs.items.size(), c.motifs);
    EXPECT_EQ(notes_of(result).size(), c.notes_left);
  }
}

TEST(MidiImportTest, APhraseAFifthHigherIsTheSameMotifTransposed) {
  const auto result = imported(repeated_phrase(2, 7));
  const auto& layer = result.document.sections.layers.items.at(0).value;
  ASSERT_EQ(layer.motifs.size(), 2u);
  EXPECT_EQ(layer.motifs[0].transpose, -9.0f);
  EXPECT_EQ(layer.motifs[1].transpose, -2.0f);
  const auto& motif = result.document.sections.motifs.items.at(0).value;
  std::vector<float> pitches;
  for (const song::Note& note : motif.notes) pitches.push_back(note.pitch);
  // Motif pitches are relative to its first note, and the placement's transpose is added to them:
  // the last note of the second phrase is 12 - 2 = 10, which is key 79, or 72 raised by 7.
  EXPECT_EQ(pitches, (std::vector<float>{0, 4, 7, 12}));
  EXPECT_EQ(motif.notes.at(0).sound, "");
}

TEST(MidiImportTest, APhraseOfSeveralSoundsStaysAsNotes) {
  MidiTrackWriter track;
  for (std::uint32_t r = 0; r < 4; ++r) {
    // Each note ends before the next program change; one still sounding would take the new program
    // and spoil the alternation of piano and strings. The pattern repeats exactly and has 8 notes,
    // enough to be searched, so only the mixed sounds keep it from becoming a motif.
    track.program(r * 1920, 0, 0).note(r * 1920, r * 1920 + 100, 0, 60);
    track.program(r * 1920 + 480, 0, 40).note(r * 1920 + 480, r * 1920 + 580, 0, 62);
  }
  const auto result = imported(midi_file({track}));
  EXPECT_TRUE(result.document.sections.motifs.items.empty());
  EXPECT_EQ(notes_of(result).size(), 8u);
}

TEST(MidiImportTest, MotifsAreOrderedByNameBytes) {
  std::vector<MidiTrackWriter> tracks;
  for (int t = 0; t < 10; ++t) {
    MidiTrackWriter track;
    for (std::uint32_t r = 0; r < 2; ++r) {
      for (std::uint32_t k = 0; k < 4; ++k) track.note(r * 1920 + k * 480, r * 1920 + k * 480 + 100, 0, static_cast<std::uint8_t>(60 + k));
    }
    tracks.push_back(track);
  }
  const auto result = imported(midi_file(tracks));
  std::vector<std::string> names;
  for (const auto& motif : result.document.sections.motifs.items) names.push_back(motif.name);
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], "midi_track10_motif1");
  // The names first differ after track1, where 0 sorts before the underscore in ASCII, so track 10
  // comes ahead of track 1.
  EXPECT_EQ(names[1], "midi_track1_motif1");
  EXPECT_EQ(names[2], "midi_track2_motif1");
}

}  // namespace
}  // namespace ostrel::track::midi
