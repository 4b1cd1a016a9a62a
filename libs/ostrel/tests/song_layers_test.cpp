/*
 * Checks how a song's length and its playable layers are worked out from a track document. Tests
 * write the document as text, read it into sections and hand these to the layer functions. A
 * length is the latest end over notes, motif placements and nested layer placements, unless the
 * song states its own. Resolving a song gives pointers into those sections, so the document has to
 * outlive the result. Loops and heavy branching among placements get tests of their own, because a
 * walk over them must still end.
 */
#include "ostrel/track/player/song_layers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/track/format/concat.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::track::player::song_layers {
namespace {

using multisong::Layer;
using multisong::TrackSections;

TrackSections read(std::string_view text) { return testing::read_document(text).sections; }

// The length of the document's song "main" over its layers.
float main_length(const TrackSections& document) {
  const auto resolved = resolve_song_layers(document, "main");
  EXPECT_TRUE(resolved) << (resolved ? "" : resolved.error().message());
  return resolved ? resolved->tempo.span : -1.0f;
}

// Asks for the length directly, without the tempo step that `main_length` goes through. The
// document must hold a song `main` whose layers all exist, because both results are dereferenced
// even after a failed expectation.
float length_of(const TrackSections& document) {
  const multisong::Song* song = document.songs.get("main");
  const auto layers = resolve_layers(document, song->layers);
  EXPECT_TRUE(layers);
  return song_length(document, *song, *layers);
}

constexpr std::string_view song_of_a_and_b = "# Songs\n\n## main\n@layer a\n@layer b\n\n";

// The note starts at 30 and lasts 2, so the notes alone would give 32; the stated 16 wins although
// it is shorter.
TEST(SongLength, ASongsOwnLengthWinsOverItsNotes) {
  const TrackSections document = read("# Songs\n\n## main\n@length 16\n@layer a\n\n# Layers\n\n## a\nlead 30 0 2\n");
  EXPECT_EQ(length_of(document), 16.0f);
  EXPECT_EQ(main_length(document), 16.0f);
}

// The later note starts at 7 and lasts 2, and the segment added to it runs 1 beat more: 7 + 2 + 1
// = 10.
TEST(SongLength, ANoteEndsAfterItsDurationAndItsSegments) {
  TrackSections document = read("# Songs\n\n## main\n@layer a\n\n# Layers\n\n## a\nlead 1 0 1\nlead 7 0 2\n");
  document.layers.items[0].value.notes.edit().back().set_segments({{2.0f, 1.0f, song::CurveShape::ease()}});
  EXPECT_EQ(length_of(document), 10.0f);
}

struct LengthCase {
  std::string_view name;
  std::string layers;  // the # Layers and # Motifs sections under the song of `a` and `b`
  float expected;
};

// A placement adds its start to the end of what it places, so the nested subtracks give 4 + 4 + 1
// = 9. A layer placing itself is entered once more and no further: 4 + 3 = 7. In the loop of two,
// `b` at 1 places `a` at 2, whose note ends at 1 + 2 + 1 = 4; `b` is then already on the chain and
// is skipped.
TEST(SongLength, TheLatestEndOverNotesAndPlacements) {
  const float infinity = std::numeric_limits<float>::infinity();
  // A NaN end must lose to a number wherever it stands, so a maximum that lets a leading NaN stick
  // would break these rows. In the last row `a` ends at -inf + inf, which is NaN, and the length
  // comes from `b`, which the song also plays directly.
  const std::vector<LengthCase> cases = {
      {"empty layers", "# Layers\n\n## a\n\n## b\n", 0.0f},
      {"two layers", "# Layers\n\n## a\nlead 0 0 3\n\n## b\nlead 2 0 4\n", 6.0f},
      {"motif placement", "# Layers\n\n## a\nmotif hook 8 bell\n\n## b\n\n# Motifs\n\n## hook\n0 0 1\n3 0 1\n", 12.0f},
      {"missing motif counts from its start", "# Layers\n\n## a\nmotif gone 8 bell\n\n## b\n", 8.0f},
      {"first motif of a name", "# Layers\n\n## a\nmotif m 0 s\n\n## b\n\n# Motifs\n\n## m\n0 0 2\n\n## m\n0 0 9\n",
       2.0f},
      {"subtrack placement", "# Layers\n\n## a\nsubtrack b 10\n\n## b\nlead 1 0 2\n", 13.0f},
      {"nested subtracks", "# Layers\n\n## a\nsubtrack c 4\n\n## b\n\n## c\nsubtrack d 4\n\n## d\nlead 0 0 1\n", 9.0f},
      {"missing subtrack layer", "# Layers\n\n## a\nsubtrack none 40\n\n## b\nlead 0 0 1\n", 1.0f},
      {"placing itself counts once more", "# Layers\n\n## a\nlead 0 0 3\nsubtrack a 4\n\n## b\n", 7.0f},
      {"a loop of two", "# Layers\n\n## a\nlead 0 0 1\nsubtrack b 1\n\n## b\nlead 0 0 1\nsubtrack a 2\n", 4.0f},
      {"placement before beat 0", "# Layers\n\n## a\nsubtrack b -10\n\n## b\nlead 0 0 3\n", 3.0f},
      {"transposition, overrides and trims change nothing",
       "# Layers\n\n## a\nsubtrack b 2 transpose 5\n  note 0 skip\n  trim 0 0\n\n## b\nlead 0 0 3\n", 5.0f},
      {"first layer of a name", "# Layers\n\n## a\nlead 0 0 1\n\n## b\nlead 0 0 2\n\n## a\nlead 0 0 50\n", 2.0f},
      {"a NaN start leaves the rest", "# Layers\n\n## a\nlead nan 0 1\nlead 2 0 3\n\n## b\nlead 0 0 1\n", 5.0f},
      {"a layer of only NaN does not lower the result", "# Layers\n\n## a\nlead nan 0 1\n\n## b\nlead 3 0 1\n", 4.0f},
      {"a NaN layer first", "# Layers\n\n## a\nsubtrack b nan\n\n## b\nlead 3 0 1\n", 4.0f},
      {"an endless note", "# Layers\n\n## a\nlead inf 0 1\n\n## b\n", infinity},
      {"infinite starts that cancel", "# Layers\n\n## a\nsubtrack b -inf\n\n## b\nlead inf 0 1\n\n", infinity},
  };
  for (const LengthCase& c : cases) {
    const TrackSections document = read(format::concat({song_of_a_and_b, c.layers}));
    EXPECT_EQ(length_of(document), c.expected) << c.name;
  }
}

TEST(SongLength, AnEmptySongHasLengthZeroAndTheSmallestSpan) {
  for (const std::string_view text : {"# Songs\n\n## main\n", "# Songs\n\n## main\n@layer a\n\n# Layers\n\n## a\n"}) {
    const TrackSections document = read(text);
    EXPECT_EQ(length_of(document), 0.0f) << text;
    // The length stays 0, but the resolved span is float's machine epsilon, so even a song without
    // content has a span above zero.
    EXPECT_EQ(main_length(document), 1.1920929e-7f) << text;
  }
}

TEST(SongLength, ContentEndsOfALayerWithAndWithoutAVisitingList) {
  const TrackSections document =
      read("# Layers\n\n## a\nlead 0 0 1\nsubtrack b 2\nsubtrack c 1\n\n## b\nlead 0 0 5\n\n## c\nlead 0 0 1\n");
  const Layer& a = *document.layers.get("a");
  EXPECT_EQ(layer_content_end_recursive(document, a, {}), 7.0f);
  const std::vector<std::string> visiting = {"b"};
  // Names in the list count as already entered. Without it `b` gives 2 + 5 = 7; with `b` listed,
  // `c` decides: 1 + 1 = 2.
  EXPECT_EQ(layer_content_end_recursive(document, a, visiting), 2.0f);
}

// Layers "l0" ... each placing the next one `placements` times at beat 1.
std::string chain(std::size_t layers, std::size_t placements, bool back_to_start) {
  std::string text = "# Layers\n";
  for (std::size_t index = 0; index < layers; ++index) {
    text += format::concat({"\n## l", std::to_string(index), "\n"});
    const std::size_t next = index + 1 < layers ? index + 1 : 0;
    // An open chain ends in a layer with one note and no placement. A closed one holds no notes at
    // all, so its length comes from the placement starts alone.
    if (index + 1 == layers && !back_to_start) {
      text += "lead 0 0 1\n";
      continue;
    }
    for (std::size_t copy = 0; copy < placements; ++copy) text += format::concat({"subtrack l", std::to_string(next), " 1\n"});
  }
  return text;
}

// The deep chain has 19999 placements one beat apart plus the last note's beat, 20000 in all. One
// nested call per layer could exhaust the stack at this depth.
TEST(SongLength, DeepAndBranchingPlacementsEndQuickly) {
  const TrackSections deep = read(chain(20000, 1, false));
  EXPECT_EQ(layer_content_end_recursive(deep, deep.layers.items[0].value, {}), 20000.0f);
  // Every layer placing the next one twice: two to the power of 60 chains, one answer.
  const TrackSections branching = read(chain(61, 2, false));
  // Sixty steps and the final note give 61. The end of a layer has to be reused between chains,
  // since walking each chain separately would not finish in practical time.
  EXPECT_EQ(layer_content_end_recursive(branching, branching.layers.items[0].value, {}), 61.0f);
}

TEST(SongLength, ALoopEndsAtTheRepeatedName) {
  // l0 -> l1 -> ... -> l4 -> l0, each placement at beat 1: from l0 the chain enters
  // l1 ... l4 and l0 once more, five beats on, and stops at l1.
  const TrackSections loop = read(chain(5, 1, true) + "\n## extra\n");
  EXPECT_EQ(layer_content_end_recursive(loop, loop.layers.items[0].value, {}), 5.0f);
  // With a one-beat note in each layer, the second entry into `l0` at beat 5 now ends at 6.
  TrackSections with_notes = loop;
  for (auto& item : with_notes.layers.items) item.value.notes.push_back(song::Note::flat("s", 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(layer_content_end_recursive(with_notes, with_notes.layers.items[0].value, {}), 6.0f);
}

TEST(SongLength, LayersThatAllPlaceEachOtherStillEnd) {
  std::string text = "# Layers\n";
  constexpr int count = 14;
  for (int layer = 0; layer < count; ++layer) {
    text += format::concat({"\n## l", std::to_string(layer), "\nlead 0 0 1\n"});
    for (int other = 0; other < count; ++other) text += format::concat({"subtrack l", std::to_string(other), " 1\n"});
  }
  const TrackSections document = read(text);
  const float end = layer_content_end_recursive(document, document.layers.items[0].value, {});
  // Bounds instead of an exact value: one placement and its note already reach 2, while a chain
  // can enter each of the 14 names once, and the last note then ends at 15.
  EXPECT_GE(end, 2.0f);
  EXPECT_LE(end, count + 1.0f);
}

// The result follows the order of the song's `@layer` lines, and `b` means its first section,
// `items[1]`, both times it is named.
TEST(ResolveSongLayers, LayersInSongOrderWithRepeatsAndTheTempo) {
  const TrackSections document = read(
      "# Songs\n\n## main\n@tempo 0.5 0\n@param b 0.25\n@param a 1\n@layer b\n@layer a\n@layer b\n\n"
      "# Layers\n\n## a\nlead 0 0 4\n\n## b\n@volume param loud 2 @pan param side -1 1\n\n## b\n");
  const auto resolved = resolve_song_layers(document, "main");
  ASSERT_TRUE(resolved) << resolved.error().message();
  ASSERT_EQ(resolved->layers.size(), 3u);
  EXPECT_EQ(resolved->layers[0], &document.layers.items[1].value);
  EXPECT_EQ(resolved->layers[1], &document.layers.items[0].value);
  EXPECT_EQ(resolved->layers[2], &document.layers.items[1].value);
  // Both values are raised to a lower limit: 0.5 becomes 1, and the ramp 0 / 0.5 = 0 becomes
  // 0.001. The span is the end of the note in `a`.
  EXPECT_EQ(resolved->tempo, (song::Tempo{1.0f, 0.001f, 4.0f}));
  EXPECT_EQ(resolved->params, (std::map<std::string, float>{{"a", 1.0f}, {"b", 0.25f}}));

  const LayerBindings bindings = layer_bindings(resolved->layers);
  ASSERT_EQ(bindings.volume.size(), 3u);
  EXPECT_EQ(bindings.volume[0], (song::VolumeBinding{"loud", 2.0f}));
  EXPECT_EQ(bindings.pan[2], (song::PanBinding{"side", -1.0f, 1.0f}));
  EXPECT_FALSE(bindings.volume[1]);
  EXPECT_FALSE(bindings.cutoff[0]);
}

// A start that is not finite falls back to 120 and loses its ramp too, while an infinite end tempo
// costs only the ramp. A finite 0.25 is raised to 1, not replaced. The ramp is end over start: 50
// / 100 = 0.5.
TEST(ResolveSongLayers, ATempoThatIsNotAFiniteNumberPlaysAtTheDefaultTempo) {
  struct Case {
    std::string_view tempo;
    song::Tempo expected;
  };
  for (const Case& c : {Case{"@tempo nan", {120.0f, 1.0f, 8.0f}}, Case{"@tempo inf", {120.0f, 1.0f, 8.0f}},
                        Case{"@tempo -inf 90", {120.0f, 1.0f, 8.0f}}, Case{"@tempo 90 inf", {90.0f, 1.0f, 8.0f}},
                        Case{"@tempo 0.25", {1.0f, 1.0f, 8.0f}}, Case{"@tempo 100 50", {100.0f, 0.5f, 8.0f}}}) {
    const TrackSections document = read(format::concat({"# Songs\n\n## main\n", c.tempo, "\n@length 8\n"}));
    const auto resolved = resolve_song_layers(document, "main");
    ASSERT_TRUE(resolved) << c.tempo;
    EXPECT_EQ(resolved->tempo, c.expected) << c.tempo;
  }
  TrackSections document = read("# Songs\n\n## main\n@length 8\n");
  document.songs.items[0].value.bpm = 90.0f;
  document.songs.items[0].value.ramp = std::nanf("");
  EXPECT_EQ(resolve_song_layers(document, "main")->tempo, (song::Tempo{90.0f, 1.0f, 8.0f}));
}

TEST(ResolveSongLayers, UnknownNamesAreErrors) {
  const TrackSections document =
      read("# Songs\n\n## main\n@layer a\n@layer ghost\n@layer phantom\n\n# Layers\n\n## a\n");
  const auto missing_song = resolve_song_layers(document, "Main");
  ASSERT_FALSE(missing_song);
  EXPECT_EQ(missing_song.error().message(), "unknown song 'Main'");
  const auto missing_layer = resolve_song_layers(document, "main");
  ASSERT_FALSE(missing_layer);
  // Two layers are unknown, and the first in song order is reported.
  EXPECT_EQ(missing_layer.error().message(), "unknown layer 'ghost'");
}

}  // namespace
}  // namespace ostrel::track::player::song_layers
