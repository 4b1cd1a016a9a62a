/*
 * Checks the text form of a layer in both directions: a block of lines is parsed into a Layer, and
 * a Layer is serialized back to text. Most tests go through the same small helpers, which split a
 * string into lines, parse them and either return the layer or the error with its line number.
 * Tables of cases pair an input with the exact text or message expected, so a change of wording,
 * order or default shows up here. The later tests cover renaming, the sharing of sound names, and
 * layers read as blocks of a whole document.
 */
#include "ostrel/track/multisong/layer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "block_line_error.hpp"
#include "ostrel/track/multisong/layer_directives.hpp"
#include "quillet/section_list.hpp"

namespace ostrel::track::multisong {
namespace {

using format::err;
using song::Effect;

// Splits at each newline and keeps empty lines, since error line numbers count them. A final
// newline adds no line of its own: "a\n\nb\n" gives "a", "" and "b", and "" gives no lines at all.
quillet::TextLines lines_of(const std::string& text) {
  quillet::TextLines lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // Only a last line without a newline is still left here; after a final newline start equals the
  // text's size.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A failed parse is recorded as a test failure, and the stand-by layer named "not read" is
// returned so that the caller can go on without touching a missing value.
Layer read(const std::string& text) {
  const auto layer = Layer::parse(lines_of(text));
  EXPECT_TRUE(layer.has_value()) << text << ": " << layer.error().message();
  return layer.value_or(Layer("not read"));
}

std::string written(const Layer& layer) {
  std::string out;
  layer.serialize(out);
  return out;
}

format::ParseError read_error(const std::string& text) {
  const auto layer = Layer::parse(lines_of(text));
  EXPECT_FALSE(layer.has_value()) << text;
  return layer ? err(0, "read") : testing::block_line_error(layer.error());
}

TEST(LayerTest, AnEmptyBlockIsALayerAtItsDefaultsAndWritesNothing) {
  // Blank means more than empty: spaces, tabs and the ideographic space U+3000 leave a line
  // without content too.
  for (const std::string text : {"", "\n\n", "  \t\n\u3000\n"}) {
    const Layer layer = read(text);
    // A layer parsed from bare lines has an empty name, because the name comes from the heading of
    // its block and not from the lines.
    EXPECT_EQ(layer, Layer(""));
    EXPECT_EQ(written(layer), "");
  }
  const Layer named("pad");
  EXPECT_EQ(named.name, "pad");
  EXPECT_EQ(named.volume, 1.0f);
  EXPECT_EQ(named.root, 440.0f);
  // The name is not part of the written text either, so a named layer at its defaults still writes
  // nothing.
  EXPECT_EQ(written(named), "");
}

TEST(LayerTest, DirectivesReadToTheirValues) {
  const Layer both = read("@volume 0.5 @pan -0.25\n@5");
  EXPECT_EQ(both.volume, 0.5f);
  EXPECT_EQ(both.pan, -0.25f);

  // A value runs up to the next directive, so "just intonation" stays one value of two words. The
  // binding of volume comes after the fixed 0.7 and is kept beside it, not instead of it.
  const Layer bound = read("@volume 0.7 @volume param intensity 0.5 @pan param side -1 1\n"
                           "@cutoff param dark 8000 200 @loop 8 skip 2 @mute @solo yes\n"
                           "@tuning just intonation\n@scale major @root 432.5");
  EXPECT_EQ(bound.volume, 0.7f);
  EXPECT_EQ(bound.volume_param, (song::VolumeBinding{"intensity", 0.5f}));
  EXPECT_EQ(bound.pan_param, (song::PanBinding{"side", -1.0f, 1.0f}));
  EXPECT_EQ(bound.cutoff_param, (song::CutoffBinding{"dark", 8000.0f, 200.0f}));
  EXPECT_EQ(bound.loop_length, 8.0f);
  EXPECT_EQ(bound.loop_skip, 2.0f);
  // A bare @mute with no value reads as false.
  EXPECT_FALSE(bound.mute);
  EXPECT_TRUE(bound.solo);
  EXPECT_EQ(bound.tuning, "just intonation");
  EXPECT_EQ(bound.scale, "major");
  EXPECT_EQ(bound.root, 432.5f);

  // The order matters: a fixed value that follows a binding removes the binding, while a binding
  // that follows a fixed value leaves that value in place.
  const Layer unbound = read("@volume param x 0.5 @volume 0.7 @pan param p 0 1 @pan 2");
  EXPECT_EQ(unbound.volume, 0.7f);
  EXPECT_FALSE(unbound.volume_param.has_value());
  EXPECT_EQ(unbound.pan, 2.0f);
  EXPECT_FALSE(unbound.pan_param.has_value());

  // Unlike the other directives, @effect adds to a chain. The repeated eq is kept twice, in order
  // and across lines, and the two values it leaves out are filled in as 300 and 3000.
  const Layer chain = read("@effect eq -3 2 @effect reverb hall\n@effect eq -3 2");
  EXPECT_EQ(chain.effects, (std::vector<Effect>{{Effect::Eq{-3, 2, 300, 3000}},
                                                {Effect::PresetReverb{"hall"}},
                                                {Effect::Eq{-3, 2, 300, 3000}}}));
}

TEST(LayerTest, TheDirectiveLineLeavesDefaultsOutInAFixedOrder) {
  const struct {
    std::string text;
    std::string line;
  } cases[] = {
      {"@volume 0.5 @pan -0.25", "@volume 0.5 @pan -0.25"},
      {"@volume 1 @pan 0 @root 440 @mute @solo off", ""},
      {"@5", ""},
      {"@mute yes", "@mute true"},
      {"@solo on @mute 1", "@mute true @solo true"},
      {"@loop 8 skip 0", "@loop 8"},
      {"@loop 8 skip 2.5", "@loop 8 skip 2.5"},
      {"@volume param intensity 1", "@volume param intensity"},
      {"@volume param intensity", "@volume param intensity"},
      {"@volume param intensity 0.5", "@volume param intensity 0.5"},
      {"@volume param x 0.5 @volume 0.7", "@volume 0.7"},
      {"@volume 0.7 @volume param x", "@volume param x"},
      {"@pan 0.3 @pan param side -1 1", "@pan param side -1 1"},
      {"@cutoff param dark 8000 200", "@cutoff param dark 8000 200"},
      {"@tuning just intonation", "@tuning just intonation"},
      {"@effect eq -3 2 @effect reverb hall extra @effect compressor 1.5 0.5",
       "@effect eq -3 2 300 3000 @effect reverb hall @effect compressor 1 1 0.005 0.1"},
      {"@root 220 @effect lowpass 800 @tuning t @loop 4 @solo true @mute true @pan 0.5 @cutoff param c 1 2 "
       "@volume 0.5 @scale s",
       "@volume 0.5 @cutoff param c 1 2 @pan 0.5 @mute true @solo true @loop 4 @tuning t @scale s @root 220 "
       "@effect lowpass 800"},
  };
  for (const auto& [text, line] : cases) {
    const Layer layer = read(text);
    EXPECT_EQ(layer_directives(layer), line) << text;
    // With nothing to say there is no directive line at all, not even an empty one.
    EXPECT_EQ(written(layer), line.empty() ? "" : line + "\n") << text;
    // A bound volume or pan hides the fixed one, which is not written: the
    // text is stable, the hidden value is not.
    EXPECT_EQ(layer_directives(read(line)), line) << text;
  }
  // The table shows that only the binding is written in these two cases; the fixed value is
  // nevertheless still held by the layer that was read from the original text.
  EXPECT_EQ(read("@volume 0.7 @volume param x").volume, 0.7f);
  EXPECT_EQ(read("@pan 0.3 @pan param side -1 1").pan, 0.3f);
}

TEST(LayerTest, DirectiveFailuresNameTheBlockLine) {
  const struct {
    std::string directive;
    std::string message;
  } cases[] = {
      {"@Volume 1", "unknown layer directive 'Volume'"},
      {"@gain 2", "unknown layer directive 'gain'"},
      {"@volume", "@volume needs a value or 'param <name>'"},
      {"@volume loud", "invalid number for volume: 'loud'"},
      {"@volume param", "@volume param needs a parameter name"},
      {"@volume param p x", "invalid number for volume scale: 'x'"},
      {"@pan", "@pan needs a value from -1 to 1 or 'param <name> <pan-at-0> <pan-at-1>'"},
      {"@pan left", "invalid number for pan: 'left'"},
      {"@pan param", "@pan param needs a parameter name"},
      {"@pan param p", "pan at parameter 0 needs a value"},
      {"@pan param p 0 x", "invalid number for pan at parameter 1: 'x'"},
      {"@pan param p -1 1 2", "extra tokens after @pan param"},
      {"@cutoff", "@cutoff needs 'param <name> <hz-at-0> <hz-at-1>'"},
      {"@cutoff 800",
       "@cutoff only takes the binding form 'param <name> <hz-at-0> <hz-at-1>'; for a fixed cutoff write "
       "'@effect lowpass 800'"},
      {"@cutoff param", "@cutoff param needs a parameter name"},
      {"@cutoff param p x 1", "invalid number for cutoff at parameter 0: 'x'"},
      {"@cutoff param p 200", "cutoff at parameter 1 needs a value"},
      {"@cutoff param p 200 8000 9", "extra tokens after @cutoff param"},
      {"@root 440 hz", "invalid number for root: '440 hz'"},
      {"@root", "invalid number for root: ''"},
      {"@mute maybe", "invalid bool for mute: 'maybe'"},
      {"@solo Yes", "invalid bool for solo: 'Yes'"},
      {"@loop", "loop needs a length"},
      {"@loop x", "invalid number for loop: 'x'"},
      {"@loop 8 8", "unexpected loop token '8'"},
      {"@loop 8 skip", "loop skip needs a value"},
      {"@loop 8 skip x", "invalid number for skip: 'x'"},
      {"@loop 8 skip 1 2", "extra tokens after loop skip"},
      {"@effect", "effect needs a type"},
      {"@effect Echo 0.3 0.4 0.5", "unknown effect 'Echo'"},
      {"@volume 0.5 @pan", "@pan needs a value from -1 to 1 or 'param <name> <pan-at-0> <pan-at-1>'"},
  };
  for (const auto& [directive, message] : cases) {
    EXPECT_EQ(read_error("\n\n" + directive), err(3, message)) << directive;
  }
}

// A directive must be read completely before any of it is stored. "loop 8 skip 2 3" fails only at
// its last token, when 8 and 2 have already been read, yet the layer must still hold 4 and 1.
TEST(LayerTest, AFailingDirectiveLeavesTheLayerUnchanged) {
  Layer layer("lead");
  ASSERT_TRUE(apply_layer_directive(layer, "loop", "4 skip 1", 1).has_value());
  const Layer before = layer;
  for (const auto& [keyword, rest] : std::vector<std::pair<std::string, std::string>>{
           {"loop", "8 skip 2 3"}, {"pan", "param p 0 1 2"}, {"volume", "param p x"}, {"effect", "echo 1"}}) {
    // The layer is reused for every case, so a partial change made by one would also break the
    // comparisons that follow.
    EXPECT_FALSE(apply_layer_directive(layer, keyword, rest, 1).has_value()) << keyword << " " << rest;
    EXPECT_EQ(layer, before) << keyword << " " << rest;
  }
}

// The input mixes directives, notes and placements in no particular order, which exercises three
// things at once: which clip an indented line attaches to, how the notes are sorted, and how the
// text is regrouped when written.
TEST(LayerTest, ABlockReadsAndWritesBackNormalised) {
  const std::string text =
      "@volume 0.8 @pan -0.5\n"
      "@effect reverb 0.5 0.5 0.3\n"
      "lead 4 2 1 volume 0.5\n"
      "\n"
      "lead 0 0 1 \"la\"\n"
      "  pitch 0 0, 0.5 2, 1 0\n"
      "motif hook 8 bell transpose 3\n"
      "  note 0 pitch 2\n"
      "@mute yes\n"
      "\ttrim 0 2\n"
      "subtrack drums 0\n"
      "  note 1 skip\n"
      "bass 0 -12 2 glide -2 linear\n";
  const Layer layer = read(text);
  EXPECT_EQ(layer.volume, 0.8f);
  EXPECT_TRUE(layer.mute);
  ASSERT_EQ(layer.notes.size(), 3u);
  // Sorted by start; the two at beat 0 keep their file order.
  EXPECT_EQ(layer.notes[0].sound, "lead");
  // The pitch line follows this note in the text and must move with it when sorting puts the note
  // first.
  EXPECT_EQ(layer.notes[0].text(), "la");
  EXPECT_EQ(layer.notes[0].segments().size(), 1u);
  EXPECT_EQ(layer.notes[1].sound, "bass");
  EXPECT_EQ(layer.notes[2].start, 4.0f);
  ASSERT_EQ(layer.motifs.size(), 1u);
  // The count is one because the trim is kept in a field of its own and not among the overrides.
  EXPECT_EQ(layer.motifs[0].overrides.size(), 1u);
  // The directive line between the motif and its trim does not detach it.
  EXPECT_EQ(layer.motifs[0].trim, (song::TrimRange{0, 2}));
  ASSERT_EQ(layer.subtracks.size(), 1u);
  // The index is the position in the list of overrides, not the note number: the line read was
  // "note 1 skip".
  EXPECT_TRUE(layer.subtracks[0].overrides.at(0).skip);

  // Directives from different places are gathered on one line, followed by notes, then motifs,
  // then subtracks, each with its indented lines. Defaults left out of the input are spelled out,
  // such as the 0.01 of the reverb and the "linear" of the curve.
  const std::string normalised =
      "@volume 0.8 @pan -0.5 @mute true @effect reverb 0.5 0.5 0.3 0.01\n"
      "lead 0 0 1 \"la\"\n"
      "  pitch 0 0, 0.5 2, 1 0 linear\n"
      "bass 0 -12 2 glide -2 linear\n"
      "lead 4 2 1 volume 0.5\n"
      "motif hook 8 bell transpose 3\n"
      "  note 0 pitch 2\n"
      "  trim 0 2\n"
      "subtrack drums 0\n"
      "  note 1 skip\n";
  EXPECT_EQ(written(layer), normalised);
  // Reading the normalised text must give an equal layer, so nothing is lost in writing; the next
  // check shows that writing it again changes nothing.
  EXPECT_EQ(read(normalised), layer);
  EXPECT_EQ(written(read(normalised)), normalised);
}

// NaN starts need a place of their own, because < is false between NaN and any number and so gives
// a sort no usable order. Here -nan comes before all numbers and nan after them: starts 2, 1, 1,
// -0, 0, nan, -nan for c, a, b, z, y, n, m come out as m, z, y, a, b, c, n, with a before b as in
// the text.
TEST(LayerTest, NotesWithEqualStartsKeepTheirOrderAndOthersAreSorted) {
  const struct {
    const char* text;
    const char* sounds;
  } cases[] = {
      {"c 2 0 1\na 1 0 1\nb 1 0 1\nz -0 0 1\ny 0 0 1\nn nan 0 1\nm -nan 0 1", "mzyabcn"},
      // In order already, as a written layer is: read as it stands.
      {"m -nan 0 1\nz -0 0 1\ny 0 0 1\na 1 0 1\nb 1 0 1\nc 2 0 1\nn nan 0 1", "mzyabcn"},
      // In order but for the last note.
      {"a 1 0 1\nb 1 0 1\nc 2 0 1\nz -0 0 1", "zabc"},
  };
  for (const auto& [text, expected] : cases) {
    // Every sound is a single letter, so the joined string spells the order of the notes.
    std::string sounds;
    for (const song::Note& note : read(text).notes) sounds += note.sound;
    EXPECT_EQ(sounds, expected) << text;
  }
  // A layer whose notes were put out of order in code is still written by start.
  Layer unsorted("u");
  // Assigning the list directly bypasses the sorting done by the parser.
  unsorted.notes = {song::Note::flat("late", 3, 0, 1), song::Note::flat("early", 1, 0, 1)};
  EXPECT_EQ(written(unsorted), "early 1 0 1\nlate 3 0 1\n");
  // Writing must not reorder the layer itself.
  EXPECT_EQ(unsorted.notes[0].sound, "late");
}

// A curve needs a note as the clip before it, and an override needs a motif or subtrack; the wrong
// kind of clip fails just like none. A directive is no clip, so "@volume 0.5" gives a following
// override nothing to attach to. Blank lines in between do not hide the clip, but they count
// towards the line number.
TEST(LayerTest, IndentedLinesNeedAClipToBelongTo) {
  const std::string curve = "indented pitch/volume curve without a preceding note";
  const std::string override = "indented override without a preceding motif or subtrack instance";
  const struct {
    std::string text;
    format::ParseError error;
  } cases[] = {
      {"  pitch 0 0, 1 2", err(1, curve)},
      {"  note 0 skip", err(1, override)},
      {"motif hook 0 bell\n  volume 0 1, 1 0", err(2, curve)},
      {"subtrack drums 0\n\n  pitch 0 1", err(3, curve)},
      {"lead 0 0 1\n  note 0 skip", err(2, override)},
      {"lead 0 0 1\n  trim 0 1", err(2, override)},
      {"@volume 0.5\n  note 0 skip", err(2, override)},
      {"lead 0 0 1\n  pitch", err(2, "note curve needs points")},
      {"motif hook 0 bell\n  skip", err(2, "placement override must be 'note' or 'trim', got 'skip'")},
      {"\n\nlead 0 0", err(3, "note needs duration")},
      {"\n  \nlead 0 0 1 repeat -1", err(3, "invalid repeat count '-1'")},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(read_error(text), error) << text;
  // The same texts come from the error kinds alone, without a line number.
  EXPECT_EQ(LayerBodyError{LayerBodyError::Kind::CurveWithoutNote}.message(), curve);
  EXPECT_EQ(LayerBodyError{LayerBodyError::Kind::OverrideWithoutPlacement}.message(), override);
}

// One map serves names of all kinds: the layer itself, tuning, scale, sounds, motifs, subtracks
// and reverb presets. "mood" is in the map as well, but parameter names must come out untouched.
TEST(LayerTest, RenamesEveryReferenceButParams) {
  Layer layer = read(
      "@tuning just @scale major @volume param mood @cutoff param mood 1 2 @effect reverb hall "
      "@effect lowpass param mood 8000 200\n"
      "lead 0 0 1\n"
      "motif hook 0 lead tuning just snap major\n"
      "subtrack drums 0 lead tuning just snap major\n");
  layer.name = "melody";
  layer.rename_references({{"melody", "tune"},
                           {"just", "pure"},
                           {"major", "ionian"},
                           {"lead", "flute"},
                           {"hook", "riff"},
                           {"drums", "kit"},
                           {"hall", "church"},
                           {"mood", "tension"}});
  EXPECT_EQ(layer.name, "tune");
  EXPECT_EQ(written(layer),
            "@volume param mood @cutoff param mood 1 2 @tuning pure @scale ionian @effect reverb church "
            "@effect lowpass param mood 8000 200\n"
            "flute 0 0 1\n"
            "motif riff 0 flute tuning pure snap ionian\n"
            "subtrack kit 0 flute tuning pure snap ionian\n");
}

// Equal text would not be enough here: shares tells whether two notes hold the same stored name,
// which renaming must preserve and not replace by separate copies.
TEST(LayerTest, NotesThatNameOneSoundShareItsNameAndKeepSharingItOnceRenamed) {
  Layer layer = read("kick 0 0 1\nsnare 1 0 1\nkick 2 0 1\nsnare 3 0 1\n");
  ASSERT_EQ(layer.notes.size(), 4u);
  // Captures the layer by reference, so the call after the renaming looks at the new names.
  const auto shared_pairs = [&] {
    return std::pair{layer.notes[0].sound.shares(layer.notes[2].sound),
                     layer.notes[1].sound.shares(layer.notes[3].sound)};
  };
  EXPECT_EQ(shared_pairs(), std::pair(true, true));
  EXPECT_FALSE(layer.notes[0].sound.shares(layer.notes[1].sound));

  layer.rename_references({{"kick", "boom"}, {"snare", "clap"}});
  EXPECT_EQ(written(layer), "boom 0 0 1\nclap 1 0 1\nboom 2 0 1\nclap 3 0 1\n");
  EXPECT_EQ(shared_pairs(), std::pair(true, true));
}

// Goes through the document splitter and SectionList instead of bare lines, which is where a layer
// gets its name and where line numbers are turned from the block's into the document's.
TEST(LayerTest, ABlockOfASectionTakesItsHeadingAsNameAndReportsDocumentLines) {
  const auto split = quillet::split_document("# Layers\n## bass line\nbass 0 0 1\n\n## lead\n@volume 0.5\n");
  ASSERT_TRUE(split.has_value());
  const auto list = quillet::SectionList<Layer>::from_blocks(split->blocks.at(0).instances);
  ASSERT_TRUE(list.has_value()) << list.error().message();
  ASSERT_EQ(list->items.size(), 2u);
  EXPECT_EQ(list->items[0].value.name, "bass line");
  EXPECT_EQ(list->items[1].value.name, "lead");
  EXPECT_EQ(list->items[1].value.volume, 0.5f);

  // The block's body starts at document line 3; its second line fails.
  const auto failing = quillet::split_document("# Layers\n## bass\nbass 0 0 1\nbass 0 0\n");
  ASSERT_TRUE(failing.has_value());
  const auto error = quillet::SectionList<Layer>::from_blocks(failing->blocks.at(0).instances);
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(error.error().message(), "line 4: note needs duration");
}

}  // namespace
}  // namespace ostrel::track::multisong
