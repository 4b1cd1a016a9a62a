/*
 * Checks the text form of notes in both directions. A line goes through parse_track_line to a Note
 * and back through append_note_line, and the tests compare whole notes, written text, or the error
 * with its line number. Curves that no option on the note line can express travel on indented
 * lines below it, so those tests call apply_note_curve after the note has been read. The last two
 * tests go one level up, to add_clip_line, which sorts lines into a layer's lists and works with a
 * pool of sound names that the caller keeps across calls.
 */
#include "ostrel/track/format/clips/clip_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/track/format/clips/curve_lines.hpp"
#include "ostrel/track/multisong/layer_clips.hpp"

namespace ostrel::track::format::clips {
namespace {

using song::CurveShape;
using song::Note;

// A failure is recorded without stopping the test, and the caller gets an empty Note. The error is
// streamed on the failing path alone, since gtest evaluates the message only when the check fails,
// so a successful result is not asked for its error.
song::Note read_note(const std::string& text) {
  const auto line = parse_track_line(text, 2);
  EXPECT_TRUE(line.has_value()) << text << ": " << line.error();
  // A line can also parse to another kind of clip, and std::get would throw on that, so the
  // variant is checked first.
  if (!line || !std::holds_alternative<Note>(*line)) {
    ADD_FAILURE() << text << " is no note";
    return Note{};
  }
  return std::get<Note>(*line);
}

// append_note_line adds to the string it is given, newline included, so a fresh string holds this
// note's line and its curve lines alone.
std::string note_text(const Note& note) {
  std::string out;
  append_note_line(out, note);
  return out;
}

Note flat(std::string sound, float start, float pitch, float length) {
  return Note::flat(std::move(sound), start, pitch, length);
}

// The note comes in by value, so the change touches a copy and the result can sit inside a table
// row. A plain function pointer is enough because the lambdas passed here capture nothing; one
// with a capture would not convert.
Note with(Note note, void (*change)(Note&)) {
  change(note);
  return note;
}

// Rows compare whole notes, so a field set by mistake fails as well as one left out. An option
// given twice keeps the last value: glide 1 glide 2 equals glide 2. Keywords and endings match
// exactly enough that Motif and drum.wave are ordinary sound names, while motif starts another
// kind of clip and drum.wav is refused.
TEST(ClipLinesTest, NoteLinesReadToTheirValues) {
  const struct {
    std::string text;
    Note note;
  } cases[] = {
      {"lead 0 0 1", flat("lead", 0, 0, 1)},
      {"s -1 0.5 0", flat("s", -1, 0.5f, 0)},
      {"drum.wave 0 0 1", flat("drum.wave", 0, 0, 1)},
      {"Motif 0 0 1", flat("Motif", 0, 0, 1)},
      {"bass 2.5 -12 0.5 volume 0.8 glide 3 linear", with(flat("bass", 2.5f, -12, 0.5f),
                                                          [](Note& n) {
                                                            // A glide is stored as a two-point pitch curve over
                                                            // x from 0 to 1, so glide 3 linear runs from offset
                                                            // 0 to offset 3. With no shape named, the first
                                                            // point is ease, as in the next row.
                                                            n.volume = 0.8f;
                                                            n.set_pitch_curve({{0, 0, CurveShape::linear()},
                                                                               {1, 3, CurveShape::linear()}});
                                                          })},
      {"s 0 0 1 glide 2 volume 3", with(flat("s", 0, 0, 1),
                                        [](Note& n) {
                                          n.volume = 3;
                                          n.set_pitch_curve({{0, 0, CurveShape::ease()}, {1, 2, CurveShape::linear()}});
                                        })},
      {"s 0 0 1 glide 1 glide 2", read_note("s 0 0 1 glide 2")},
      {"s 0 0 1 glide 0", flat("s", 0, 0, 1)},
      // Every option at its default reads as the line without options.
      {"s 0 0 1 \"\" volume 1 glide 0 vol-ramp 1 repeat 0", flat("s", 0, 0, 1)},
      {"s 0 0 1 glide -0", flat("s", 0, 0, 1)},
      {"s 0 0 1 vol-ramp 1", flat("s", 0, 0, 1)},
      {"s 0 0 1 vol-ramp 0.5 ease-out", with(flat("s", 0, 0, 1),
                                             [](Note& n) {
                                               // A volume ramp starts from factor 1, so 0.5
                                               // ease-out gives the points (0, 1) and (1, 0.5). The
                                               // named shape belongs to the first point; the last
                                               // stays linear.
                                               n.set_volume_curve({{0, 1, CurveShape::ease_out()},
                                                                   {1, 0.5f, CurveShape::linear()}});
                                             })},
      {"voice 0 0 1 \"'la\"", with(flat("voice", 0, 0, 1),
                                   [](Note& n) {
                                     // A leading apostrophe inside the quotes is taken off the
                                     // text and turns legato on.
                                     n.set_text("la");
                                     n.set_legato(true);
                                   })},
      {"voice 0 0 1 \"''la\"", with(flat("voice", 0, 0, 1),
                                    [](Note& n) {
                                      // Just one apostrophe is taken off, so a legato text that
                                      // itself starts with an apostrophe is spelled with two.
                                      n.set_text("'la");
                                      n.set_legato(true);
                                    })},
      {"voice 0 0 1 \"hello   big world\"",
       with(flat("voice", 0, 0, 1), [](Note& n) { n.set_text("hello big world"); })},
      {"s 0 0 1 clip 1.5 volume 2", with(flat("s", 0, 0, 1),
                                         [](Note& n) {
                                           // The end of a clip is optional. After 1.5 comes the
                                           // word volume, which is no number, so the window stays
                                           // open and volume 2 is read as the next option.
                                           n.set_clip(song::ClipWindow{1.5f, std::nullopt});
                                           n.volume = 2;
                                         })},
      {"s 0 0 1 clip 0 2.5", with(flat("s", 0, 0, 1), [](Note& n) { n.set_clip(song::ClipWindow{0, 2.5f}); })},
      {"s 0 0 1 arpeggio 0 4 7 rate 8 volume 0.5", with(flat("s", 0, 0, 1),
                                                        [](Note& n) {
                                                          // Offsets are collected up to the word rate, which
                                                          // takes one number; reading then goes on with the
                                                          // next option.
                                                          n.set_arpeggio({{0, 4, 7}, 8});
                                                          n.volume = 0.5f;
                                                        })},
      {"s 0 0 1 repeat +3", with(flat("s", 0, 0, 1),
                                 [](Note& n) {
                                   // One count sets the repeats of both curves, and a plus sign in
                                   // front is accepted.
                                   n.set_pitch_repeat(3);
                                   n.set_volume_repeat(3);
                                 })},
      {"s 0 0 1 repeat 4294967295", with(flat("s", 0, 0, 1),
                                         [](Note& n) {
                                           // The largest count that 32 unsigned bits hold. One
                                           // more, 4294967296, is refused in the failure table
                                           // instead of wrapping to 0.
                                           n.set_pitch_repeat(4294967295u);
                                           n.set_volume_repeat(4294967295u);
                                         })},
  };
  for (const auto& [text, note] : cases) EXPECT_EQ(read_note(text), note) << text;
}

// Options are written in a fixed order whatever order they were read in: clip 1.5 volume 2 comes
// out as volume 2 clip 1.5, and a text moves to the front. Options at their defaults are dropped.
TEST(ClipLinesTest, NoteLinesWriteNormalisedAndStable) {
  // A repeat count of 1 plays as once and is written as nothing, and NaN
  // equals nothing, so those two read back to the same text only.
  const struct {
    std::string text;
    std::string written;
    // When false, the comparison of values is skipped while both comparisons of text still run.
    bool same_value = true;
  } cases[] = {
      {"lead 0 0 1", "lead 0 0 1\n"},
      {"bass 2.5 -12 0.5 volume 0.8 glide 3 linear", "bass 2.5 -12 0.5 glide 3 linear volume 0.8\n"},
      {"s 0 0 1 glide 2 volume 3", "s 0 0 1 glide 2 volume 3\n"},
      {"s 0 0 1 glide 2 ease-in", "s 0 0 1 glide 2 ease-in\n"},
      {"voice 0 0 1 \"'la\"", "voice 0 0 1 \"'la\"\n"},
      {"voice 0 0 1 \"''la\"", "voice 0 0 1 \"''la\"\n"},
      {"voice 0 0 1 \"\"", "voice 0 0 1\n"},
      {"voice 0 0 1 \"'\"", "voice 0 0 1 \"'\"\n"},
      {"s 0 0 1 repeat 0", "s 0 0 1\n"},
      {"s 0 0 1 repeat 1", "s 0 0 1\n", false},
      {"s 0 0 1 repeat +3", "s 0 0 1 repeat 3\n"},
      {"s 0 0 1 volume 1 glide 0 vol-ramp 1", "s 0 0 1\n"},
      {"s 0 0 1 volume nan", "s 0 0 1 volume NaN\n", false},
      {"s 0 0 1 arpeggio 0 4 7 rate 8 volume 0.5", "s 0 0 1 volume 0.5 arpeggio 0 4 7 rate 8\n"},
      {"s 0 0 1 clip 1.5 volume 2", "s 0 0 1 volume 2 clip 1.5\n"},
      {"s 1.25 7 2 vol-ramp 0 ease-in clip 0 3 \"x y\"", "s 1.25 7 2 \"x y\" vol-ramp 0 ease-in clip 0 3\n"},
  };
  for (const auto& [text, written, same_value] : cases) {
    const Note note = read_note(text);
    EXPECT_EQ(note_text(note), written) << text;
    // The written text ends in a newline, which is cut off because the parser is given a line
    // without its end.
    const std::string line = written.substr(0, written.size() - 1);
    if (same_value) {
      EXPECT_EQ(read_note(line), note) << text;
    }
    // Writing what was just read must change nothing more, so normalising twice equals normalising
    // once.
    EXPECT_EQ(note_text(read_note(line)), written) << text;
  }
}

// Reads a note line and the curve lines under it, as a layer block does.
Note read_with_curves(const std::string& text, const std::vector<std::string>& curves) {
  Note note = read_note(text);
  // The note is changed in place, curve by curve; a failing curve is reported and the rest are
  // still applied.
  for (const std::string& curve : curves) EXPECT_TRUE(apply_note_curve(note, curve, 3).has_value()) << curve;
  return note;
}

// Three points fit neither glide nor vol-ramp, which have two, so both curves get lines of their
// own while repeat stays on the note line. The final pitch point gains the word linear because it
// is stored with that shape. The final volume point keeps ease, which is the default and is
// written without a name.
TEST(ClipLinesTest, CurvesThatNoOptionSaysGoOnIndentedLines) {
  const Note note = read_with_curves("s 0 0 2 repeat 3", {"pitch 0 0, 0.5 2 linear, 1 0", "volume 0 1, 0.5 0.2, 1 1"});
  const std::string written = note_text(note);
  EXPECT_EQ(written, "s 0 0 2 repeat 3\n  pitch 0 0, 0.5 2 linear, 1 0 linear\n  volume 0 1, 0.5 0.2, 1 1\n");
  const Note again = read_with_curves("s 0 0 2 repeat 3", {"pitch 0 0, 0.5 2 linear, 1 0 linear",
                                                           "volume 0 1, 0.5 0.2, 1 1"});
  EXPECT_EQ(again, note);
  EXPECT_EQ(note_text(again), written);
}

TEST(ClipLinesTest, ACurveStartingAwayFromRestIsKeptOnACurveLine) {
  // Neither a glide nor a volume ramp can start anywhere but at rest.
  const Note note = read_with_curves("s 0 0 1", {"pitch 0 2, 1 5", "volume 0 0.5, 1 0.25"});
  EXPECT_EQ(note_text(note), "s 0 0 1\n  pitch 0 2, 1 5 linear\n  volume 0 0.5, 1 0.25\n");
}

// Words are read from left to right, and the first that does not fit decides the message. In
// arpeggio rate 4 the word rate stands where an offset is due, so it is reported as a bad number.
// The word smooth is no curve shape, so it is left over after glide 2 as an unexpected token. A
// clip end equal to its start is refused, and so is NaN.
TEST(ClipLinesTest, FailuresCarryTheLineAndTheMessage) {
  const std::string audio =
      "audio clips were replaced by sampler sounds: define '<name>: sample \"{}\"' under '# Sounds' and place it as a "
      "note";
  // The name goes in as it was written, so DRUM.WAV keeps its capitals although the ending is
  // recognised in either case.
  const auto audio_message = [&](const std::string& name) {
    std::string message = audio;
    message.replace(message.find("{}"), 2, name);
    return message;
  };
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "empty track line"},
      {"drum.wav 0 0 1", audio_message("drum.wav")},
      {"DRUM.WAV 0 0 1", audio_message("DRUM.WAV")},
      {"s", "note needs start"},
      {"s 0", "note needs pitch"},
      {"s 0 0", "note needs duration"},
      {"s x 0 1", "invalid number for start: 'x'"},
      {"s 0 y 1", "invalid number for pitch: 'y'"},
      {"s 0 0 1,5", "invalid number for duration: '1,5'"},
      {"s 0 0 1 loud", "unexpected note token 'loud'"},
      {"s 0 0 1 glide 2 smooth", "unexpected note token 'smooth'"},
      {"s 0 0 1 Volume 2", "unexpected note token 'Volume'"},
      {"s 0 0 1 glide", "glide needs an offset"},
      {"s 0 0 1 glide up", "invalid number for glide: 'up'"},
      {"s 0 0 1 volume", "volume needs a value"},
      {"s 0 0 1 volume x", "invalid number for volume: 'x'"},
      {"s 0 0 1 vol-ramp", "vol-ramp needs a target factor"},
      {"s 0 0 1 vol-ramp x", "invalid number for vol-ramp: 'x'"},
      {"s 0 0 1 clip", "clip needs a start in seconds"},
      {"s 0 0 1 clip x", "invalid number for clip: 'x'"},
      {"s 0 0 1 clip 2 1", "clip needs a start of at least 0 and an end after it"},
      {"s 0 0 1 clip 1 1", "clip needs a start of at least 0 and an end after it"},
      {"s 0 0 1 clip -1", "clip needs a start of at least 0 and an end after it"},
      {"s 0 0 1 clip nan", "clip needs a start of at least 0 and an end after it"},
      {"s 0 0 1 arpeggio", "arpeggio needs an offset"},
      {"s 0 0 1 arpeggio 0 4 7", "arpeggio needs 'rate <steps per second>'"},
      {"s 0 0 1 arpeggio 0 rate 0", "arpeggio needs 'rate <steps per second>'"},
      {"s 0 0 1 arpeggio rate 4", "invalid number for arpeggio offset: 'rate'"},
      {"s 0 0 1 arpeggio 0 rate", "arpeggio rate needs a value"},
      {"s 0 0 1 arpeggio 0 rate fast", "invalid number for arpeggio rate: 'fast'"},
      {"s 0 0 1 repeat", "repeat needs a count"},
      {"s 0 0 1 repeat -1", "invalid repeat count '-1'"},
      {"s 0 0 1 repeat 1.5", "invalid repeat count '1.5'"},
      {"s 0 0 1 repeat 4294967296", "invalid repeat count '4294967296'"},
      {"s 0 0 1 repeat +", "invalid repeat count '+'"},
      {"voice 0 0 1 \"unclosed", "unterminated note text (missing '\"')"},
  };
  for (const auto& [text, message] : cases) {
    const auto line = parse_track_line(text, 7);
    // This has to stop the test, since a successful result holds no error to read below.
    ASSERT_FALSE(line.has_value()) << text;
    EXPECT_EQ(line.error(), err(7, message)) << text;
  }
}

// A comparison with a ClipKind also demands success, since a result holding an error equals no
// plain value. The two failing lines add nothing, so five calls leave one motif, one subtrack and
// one note.
TEST(ClipLinesTest, TheFirstWordChoosesTheClipList) {
  multisong::Layer layer;
  tamsel::TextPool sounds;
  EXPECT_EQ(add_clip_line(layer, sounds, "motif hook 4 lead transpose 2", 1), ClipKind::Motif);
  EXPECT_EQ(add_clip_line(layer, sounds, "subtrack drums 8", 2), ClipKind::Subtrack);
  EXPECT_EQ(add_clip_line(layer, sounds, "subtrack", 3).error(), err(3, "subtrack needs a name"));
  EXPECT_EQ(add_clip_line(layer, sounds, "lead 0 0 1", 4), ClipKind::Note);
  EXPECT_EQ(add_clip_line(layer, sounds, "lead 0 0", 5).error(), err(5, "note needs duration"));
  // The size is asserted, not just expected, because element 0 is read next.
  ASSERT_EQ(layer.motifs.size(), 1u);
  EXPECT_EQ(layer.motifs[0].motif, "hook");
  EXPECT_EQ(layer.motifs[0].transpose, 2.0f);
  ASSERT_EQ(layer.subtracks.size(), 1u);
  EXPECT_EQ(layer.subtracks[0].layer, "drums");
  EXPECT_EQ(layer.notes, std::vector<Note>{flat("lead", 0, 0, 1)});
}

// The pool lives across the three calls, so the second kick can take the name stored for the
// first. Text and sharing are checked apart, because equal text alone would not show that the name
// came from the pool.
TEST(ClipLinesTest, NotesReadThroughOnePoolShareTheirSoundsName) {
  multisong::Layer layer;
  tamsel::TextPool sounds;
  for (const char* line : {"kick 0 0 1", "snare 1 0 1", "kick 2 0 1"}) {
    ASSERT_EQ(add_clip_line(layer, sounds, line, 1), ClipKind::Note) << line;
  }
  EXPECT_EQ(layer.notes[2].sound, "kick");
  EXPECT_TRUE(layer.notes[2].sound.shares(layer.notes[0].sound));
  EXPECT_FALSE(layer.notes[1].sound.shares(layer.notes[0].sound));
}

}  // namespace
}  // namespace ostrel::track::format::clips
