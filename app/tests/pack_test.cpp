/*
 * Packs a song file and the files it imports into one text, then checks that the text parses,
 * plays the same notes and reports what was renamed, shadowed or dropped. The first tests go
 * through real files in a scratch folder; the import and failure tests hand the packer a reader
 * over an in-memory map, so paths and read counts are exact. The last tests exercise the building
 * blocks on their own: path folding, splitting text into words, and following names to the items
 * they reach.
 */
#include <gtest/gtest.h>

#include <map>

#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/flatten.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/pack/pack.hpp"
#include "tavrin/pack/select.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::pack {
namespace {

namespace fs = std::filesystem;
namespace player = ostrel::track::player;

// Two collisions are set up here: "bass" is also a layer of drums.track, and "intro_bass" already
// holds the name that this bass would get from its song. No song lists "intro_bass", yet it must
// survive the packing.
constexpr const char* song_file = R"(@import lib/drums.track
@import std:drums

# Meta

title Packed

# Songs

## intro
@layer bass
@layer lead
@layer groove

# Layers

## bass
piano 0 -24 1
piano 1 -22 1

## lead
@volume 0.5
piano 0 0 1
piano 2 4 0.5

## intro_bass
piano 3 5 1

# Sounds

## piano
sine 1
)";

// The groove places "bass" by name, so when this file's bass is renamed the placement has to be
// rewritten with it. The kick differs from the one in kit.track, which forces a choice between the
// two.
constexpr const char* drums_file = R"(@import kit.track

# Layers

## bass
kick 0 -30 0.5
kick 1 -30 0.5

## groove
snare 0 2 1
subtrack bass 4

# Sounds

## kick
square 1
)";

constexpr const char* kit_file = R"(# Sounds

## kick
saw 1

# Samples

## snare
@file "hits/snare.wav"

# Snapshots

## unused
calm 1
)";

// Lays the three files out on disk. drums.track names its import as plain "kit.track" while both
// sit in lib/, so an import has to be resolved from the folder of the file that holds it.
struct Fixture {
  tavrin::test::ScratchFolder folder{"pack"};
  fs::path entry;
  Fixture() {
    entry = folder.write("song.track", song_file);
    folder.write("lib/drums.track", drums_file);
    folder.write("lib/kit.track", kit_file);
  }
};

// The notes a layer plays with every placement expanded, in the bank of a document.
std::vector<ostrel::song::Note> flat_notes(const ostrel::track::multisong::Layer& layer,
                                           const ostrel::track::multisong::TrackSections& sections) {
  const player::bank::DocumentBank bank(sections);
  static const ostrel::song::Tuning tuning;
  auto flat = player::flatten::flatten_layer(layer, tuning, 440.0f, bank);
  // A function that returns a value cannot use ASSERT, so a failed flattening is recorded here and
  // the caller goes on with an empty list.
  EXPECT_TRUE(flat) << (flat ? "" : flat.error().message());
  std::vector<ostrel::song::Note> notes;
  if (flat) {
    for (const auto& note : *flat) notes.push_back(note.note);
  }
  return notes;
}

// Text that does not parse marks the test as failed and yields an empty song, which the layer
// counts in the caller then stop on.
edit_song::Song resolved_model(const std::string& text, const fs::path& folder) {
  auto model = edit_song::parse_resolved(text, folder);
  EXPECT_TRUE(model) << (model ? "" : model.error().message());
  return model.value_or(edit_song::Song{});
}

TEST(Pack, CollidingLayersGetDistinctNamesAndThePackedTextPlaysTheSameNotes) {
  const Fixture fixture;
  const auto packed = pack_files(fixture.entry);
  // The streamed message is evaluated only when the assertion fails, so error() is not called on a
  // successful result.
  ASSERT_TRUE(packed) << packed.error().message();
  EXPECT_EQ(packed->songs, std::vector<std::string>{"intro"});
  // kit.track's kick loses to drums.track's; the unused snapshot is left out.
  EXPECT_EQ(packed->warnings,
            std::vector<std::string>{"sound 'kick' from drums.track shadows a different one in kit.track"});
  // Only the snapshot counts as dropped; the shadowed kick shows up as the warning instead.
  EXPECT_EQ(packed->dropped, 1u);
  EXPECT_EQ(packed->valid_beside, fixture.folder.path());

  auto document = edit_song::parse_document(packed->text);
  ASSERT_TRUE(document) << document.error().message();
  const auto& layers = document->sections.layers;
  // "intro_bass" was taken by a layer of its own, so the song file's bass counts on.
  ASSERT_NE(layers.get("intro_bass_2"), nullptr);
  // The prefix here comes from the library's file name, while the song file's bass takes its
  // song's name.
  ASSERT_NE(layers.get("drums_bass"), nullptr);
  ASSERT_NE(layers.get("intro_bass"), nullptr);
  EXPECT_EQ(layers.get("bass"), nullptr);
  EXPECT_EQ(document->sections.songs.items.front().value.layers,
            (std::vector<std::string>{"intro_bass_2", "lead", "groove"}));
  EXPECT_TRUE(packed->text.starts_with("@import std:drums\n")) << packed->text;
  // Both the song file and the packed text could carry this line more than once after merging, so
  // its place and its count are checked separately.
  EXPECT_EQ(std::ranges::count(document->preamble, std::string_view("@import std:drums")), 1);
  EXPECT_EQ(packed->text.find("@import lib"), std::string::npos);
  EXPECT_EQ(document->meta.title, "Packed");
  EXPECT_NE(document->sections.samples.get("snare"), nullptr);

  // The song's own layers play as they did.
  const edit_song::Song original = resolved_model(tavrin::test::read_file(fixture.entry), fixture.folder.path());
  const edit_song::Song repacked = resolved_model(packed->text, fixture.folder.path());
  const auto original_render = original.render_document();
  const auto packed_render = repacked.render_document();
  // The comparisons below index layers 0 to 2, so both sizes must hold before going on.
  ASSERT_EQ(original.layers.size(), 3u);
  ASSERT_EQ(repacked.layers.size(), 3u);
  // Each side is flattened with its own document's sections, because the same layer goes by
  // different names in the two. The groove is left to the check against the library.
  for (std::size_t index = 0; index < 2; ++index) {
    EXPECT_EQ(flat_notes(repacked.layers[index], packed_render.document.sections),
              flat_notes(original.layers[index], original_render.document.sections));
  }
  // The library's groove still places the library's own bass.
  auto library = edit_song::parse_document(drums_file);
  ASSERT_TRUE(library);
  const auto* library_groove = library->sections.layers.get("groove");
  const auto groove = flat_notes(repacked.layers[2], packed_render.document.sections);
  EXPECT_EQ(groove, flat_notes(*library_groove, library->sections));
  // One snare and the two kicks of the placed bass make 3. The song file's bass has two notes as
  // well, so the count alone would not reveal a placement bound to the wrong bass; the comparison
  // above does that.
  EXPECT_EQ(groove.size(), 3u);
}

TEST(Pack, TheSameFilesPackToTheSameText) {
  const Fixture fixture;
  const auto first = pack_files(fixture.entry);
  const auto second = pack_files(fixture.entry);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text, second->text);
}

// Files in memory, counting how often each is read.
struct MemoryFiles {
  std::map<fs::path, std::string> texts;
  std::map<fs::path, int> reads;

  // The returned reader points back at this object, which must outlive it.
  Reader reader() {
    return [this](const fs::path& path) -> std::optional<std::string> {
      // Counted before the lookup, so a request for an absent file is recorded too.
      ++reads[path];
      const auto found = texts.find(path);
      if (found == texts.end()) return std::nullopt;
      return found->second;
    };
  }
};

TEST(Pack, ImportCyclesAndDiamondsAreReadOnce) {
  MemoryFiles files;
  // The map is keyed by folded paths, and paths compare element by element, so "/m/./song.track"
  // or "lib/../lib/b.track" is found only if the packer folds it first. b.track is reached from
  // both the song and a.track, and a.track leads back to each of them.
  files.texts["/m/song.track"] =
      "@import lib/a.track\n@import lib/../lib/b.track\n\n# Songs\n\n## s\n@layer x\n\n# Layers\n\n## x\nsine 0 0 1\n";
  files.texts["/m/lib/a.track"] = "@import b.track\n@import ../song.track\n";
  files.texts["/m/lib/b.track"] = "@import std:drums refresh\n@import a.track\n";
  const auto packed = pack_with("/m/./song.track", files.reader());
  ASSERT_TRUE(packed) << packed.error().message();
  for (const auto& [path, count] : files.reads) EXPECT_EQ(count, 1) << path;
  EXPECT_EQ(files.reads.size(), 3u);
  EXPECT_TRUE(packed->text.starts_with("@import std:drums refresh\n"));
  EXPECT_EQ(packed->dropped, 0u);
  // No sample file is named here, so the text is not tied to a folder, unlike the fixture's pack
  // with its snare.
  EXPECT_FALSE(packed->valid_beside);
}

TEST(Pack, FailuresNameWhatStoppedThem) {
  struct Case {
    std::map<fs::path, std::string> texts;
    std::string message;
  };
  const std::string song = "# Songs\n\n## s\n@layer x\n\n# Layers\n\n## x\nsine 0 0 1\n";
  // The cases move from reading to merging to the final check. An empty lib.track still counts as
  // readable, so that case fails for want of a song. Two different songs called "s" are an error,
  // where clashing layers would be renamed, and the last case expects both problems joined in one
  // message.
  const Case cases[] = {
      {{}, "cannot read /m/song.track"},
      {{{"/m/song.track", "@import lib/gone.track\n" + song}}, "cannot read /m/lib/gone.track"},
      {{{"/m/song.track", "@import std:drums as kit\n" + song}},
       "/m/song.track imports with 'as', which packing cannot flatten"},
      {{{"/m/song.track", "@import lib.track\n# Layers\n\n## x\nsine 0 0 1\n"}, {"/m/lib.track", ""}},
       "/m/song.track defines no song"},
      {{{"/m/song.track", "@import lib.track\n" + song}, {"/m/lib.track", "# Songs\n\n## s\n@layer y\n"}},
       "song 's' is defined differently in song.track and lib.track"},
      {{{"/m/song.track", "# Songs\n\n## s\n@layer ghost\n@jump nowhere\n"}},
       "the packed file has problems: song 's' uses unknown layer 'ghost'; @jump to unknown song 'nowhere'"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    files.texts = c.texts;
    const auto packed = pack_with("/m/song.track", files.reader());
    ASSERT_FALSE(packed) << c.message;
    EXPECT_EQ(packed.error().message(), c.message);
  }
}

TEST(Pack, ABrokenImportIsReportedWithItsPath) {
  MemoryFiles files;
  files.texts["/m/song.track"] = "@import lib.track\n# Songs\n\n## s\n";
  // "zero" stands where a number belongs. Only the path prefix is checked below, which leaves the
  // parser's wording free to change.
  files.texts["/m/lib.track"] = "# Layers\n\n## x\nsine zero 0 1\n";
  const auto packed = pack_with("/m/song.track", files.reader());
  ASSERT_FALSE(packed);
  EXPECT_TRUE(packed.error().message().starts_with("/m/lib.track: ")) << packed.error().message();
}

TEST(PackPaths, NormalisationFoldsDotsWithoutTheFileSystem) {
  // A ".." cancels the name before it, stays when there is none, and vanishes at the root: in
  // "x/../../y" the first removes x and the second remains. "a/b/../.." folds to an empty path,
  // where lexically_normal would give ".".
  const std::pair<const char*, const char*> cases[] = {
      {"a/./b/../c", "a/c"}, {"../x", "../x"},   {"x/../../y", "../y"},
      {"/a/../b", "/b"},     {"a/b/../..", ""}, {"../../z", "../../z"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(normalized(path), fs::path(expected)) << path;
}

TEST(PackSelection, WordsSplitAtWhiteSpaceAndTheSixSeparators) {
  std::set<std::string> tokens;
  // Adjacent separators such as ")@" leave no empty word, and the ideographic space U+3000 splits
  // like any other. Dot, colon, equals sign and minus stay inside a word, so names like "wave:w"
  // remain whole.
  tokens_of("piano 0 -3 1 \"lyric,one\";two(three)@four\u3000five x.y:z=1", tokens);
  const std::set<std::string> expected = {"piano", "0", "-3", "1", "lyric", "one", "two", "three", "four", "five",
                                          "x.y:z=1"};
  EXPECT_EQ(tokens, expected);
}

TEST(PackSelection, ReachabilityFollowsNamesAcrossKindsUntilNothingChanges) {
  ItemLists items;
  // Only "lead" starts out as kept. It names "pad", whose body names "wave:w", so the search has
  // to go two steps through three lists. "Piano" and "kick" are named only by layers that are not
  // reached themselves, so they stay out.
  items[1] = {{"lead", "pad 0 0 1", true}, {"extra", "Piano 0 0 1", false}, {"fill", "kick 0 0 1", false}};
  items[2] = {{"pad", "sine 1 wave:w", false}, {"kick", "square 1", false}, {"Piano", "saw 1", false}};
  items[6] = {{"wave:w", "0 0", false}, {"two words", "0 1", false}};
  const KeptFlags kept = reachable(items);
  EXPECT_EQ(kept[1], (std::vector<bool>{true, false, false}));
  EXPECT_EQ(kept[2], (std::vector<bool>{true, false, false}));
  EXPECT_EQ(kept[6], (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace tavrin::pack
