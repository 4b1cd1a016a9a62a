/*
 * Takes song programs from construction through their lookups and checks. A program is built from
 * one document or from a list of named source texts, in which case the entry's imports are merged
 * into its document. The program keeps the name of its entry song and finds that song in the
 * document when asked. Lengths, cyclic placements and unresolved jumps are read from the same
 * merged sections. Failures come back as values whose text the tests compare.
 */
#include "ostrel/track/multisong/song_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/multisong/checks.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::track::multisong {
namespace {

using testing::read_document;

// A failed build is recorded as a test failure and an empty program is returned, so the calling
// test runs on and may report follow-up failures.
SongProgram program_of(std::string_view text) {
  auto program = SongProgram::from_document(read_document(text), std::nullopt);
  EXPECT_TRUE(program) << text << (program ? "" : " -> " + program.error().message());
  return program ? std::move(*program) : SongProgram{};
}

// Gives the word `built` on success, so a source list that unexpectedly works shows up as a plain
// text mismatch.
std::string from_sources_error(std::string_view entry, const std::vector<NamedSource>& sources) {
  const auto program = SongProgram::from_sources(entry, sources);
  return program ? "built" : program.error().message();
}

using Names = std::vector<std::string>;

// The name `intro` occurs twice; the entry song must be the first one, and the pointer must lead
// into the program's own document, not to a copy.
TEST(SongProgramFromDocument, PlaysTheFirstSongAndKeepsTheOrigin) {
  auto program = SongProgram::from_document(read_document("# Songs\n\n## intro\n\n## main\n\n## intro\n@length 3\n"),
                                            std::filesystem::path("/music/game.track"));
  ASSERT_TRUE(program) << program.error().message();
  EXPECT_EQ(program->entry, "intro");
  EXPECT_EQ(program->origin, std::filesystem::path("/music/game.track"));
  ASSERT_NE(program->entry_song(), nullptr);
  EXPECT_EQ(program->entry_song(), &program->document.sections.songs.items[0].value);
}

TEST(SongProgramFromDocument, ADocumentWithoutSongsFailsAtLineZero) {
  const auto program = SongProgram::from_document(read_document("# Layers\n\n## a\nlead 0 0 1\n"), std::nullopt);
  ASSERT_FALSE(program);
  EXPECT_EQ(program.error().message(), "line 0: the entry document defines no song");
}

// The expected text is taken from the check functions themselves, meta directives before
// preambles, so the test fixes their order and not their wording. Each text must fail at least one
// of the two checks, because the preamble result's error is read without testing it.
TEST(SongProgramFromDocument, TheDocumentChecksComeFirstAndTheirErrorsPassUnchanged) {
  for (const std::string_view text : {
           "@tempo 120\n# Layers\n\n## a\n",          // a directive the meta section does not know, no song either
           "# Layers\n\nlead 0 0 1\n\n## a\n",         // loose text before the first block
           "@tempo 120\n# Songs\n\nloose\n\n## main\n",  // both: the meta check speaks first
       }) {
    const TrackDocument document = read_document(text);
    const auto meta = check_meta_directives(document);
    const std::string expected =
        meta ? check_section_preambles(document).error().message() : meta.error().message();
    const auto program = SongProgram::from_document(document, std::nullopt);
    ASSERT_FALSE(program) << text;
    EXPECT_EQ(program.error().message(), expected) << text;
    // The first two texts define no song either, so this makes sure the earlier check is what
    // spoke.
    EXPECT_NE(expected, "line 0: the entry document defines no song");
  }
}

// The first `main` answers for the name, so the second one's length 99 plays no part. A layer that
// does not exist is passed over here, whereas `resolve_song_layers` reports it as an error.
TEST(SongProgramLookups, EntrySongAndLengthsByName) {
  SongProgram program = program_of(
      "# Songs\n\n## main\n@layer a\n@layer missing\n@layer b\n\n## main\n@length 99\n\n## fixed\n@length 16\n"
      "@layer a\n\n## bare\n\n"
      "# Layers\n\n## a\nlead 0 0 2\nmotif hook 4 bell\n\n## b\nsubtrack a 6\n\n# Motifs\n\n## hook\n0 0 1\n2 0 3\n");
  // a: the hook placed at 4 ends at 9; b: a placed at 6 ends at 15; "missing" counts nothing.
  EXPECT_EQ(program.song_length("main"), 15.0f);
  EXPECT_EQ(program.song_length("fixed"), 16.0f);
  EXPECT_EQ(program.song_length("bare"), 0.0f);
  // An unknown song gives no value, which keeps it apart from `bare`, a known song of length 0.
  EXPECT_EQ(program.song_length("absent"), std::nullopt);
  // The entry is looked up by name on each call, so changing the field takes effect at once, and
  // an unknown name gives null.
  program.entry = "absent";
  EXPECT_EQ(program.entry_song(), nullptr);
  program.entry = "fixed";
  EXPECT_EQ(program.entry_song(), &program.document.sections.songs.items[2].value);
}

// The answer is the sorted list of layers that lie on a loop, each named once: `solo` places
// itself twice but appears once. In the fourth row `c` only leads into the loop of `a` and `b` and
// is left out, and its placement of a missing layer does no harm. Separate loops, such as `x` with
// `y` and `v` with `w`, end up in one list.
TEST(SongProgramChecks, CyclicSubtracks) {
  struct Case {
    std::string_view layers;
    Names expected;
  };
  for (const Case& c : {
           Case{"## A\nsubtrack B 0\n\n## B\nsubtrack A 0\n", {"A", "B"}},
           Case{"## solo\nsubtrack solo 4\nsubtrack solo 8\n", {"solo"}},
           Case{"## a\nlead 0 0 1\n\n## b\nsubtrack a 0\n", {}},
           Case{"## c\nsubtrack b 0\nsubtrack missing 0\n\n## b\nsubtrack a 0\n\n## a\nsubtrack b 0\n", {"a", "b"}},
           // Only the first layer of a name places anything.
           Case{"## z\n\n## y\nsubtrack z 0\n\n## z\nsubtrack y 0\n", {}},
           Case{"## r\nsubtrack q 0\n\n## q\nsubtrack p 0\n\n## p\nsubtrack r 0\nsubtrack p 0\n\n## o\nsubtrack o 0\n",
                {"o", "p", "q", "r"}},
           Case{"## x\nsubtrack y 0\n\n## y\nsubtrack x 0\n\n## w\nsubtrack v 0\n\n## v\nsubtrack w 0\n",
                {"v", "w", "x", "y"}},
       }) {
    EXPECT_EQ(program_of(format::concat({"# Songs\n\n## main\n\n# Layers\n\n", c.layers})).cyclic_subtracks(),
              c.expected)
        << c.layers;
  }
}

TEST(SongProgramChecks, ALongChainOfPlacementsIsCheckedWithoutRecursion) {
  std::string text = "# Songs\n\n## main\n\n# Layers\n";
  constexpr int count = 20000;
  for (int layer = 0; layer < count; ++layer) {
    // The remainder closes the ring: `l19999` places `l0`.
    text += format::concat({"\n## l", std::to_string(layer), "\nsubtrack l", std::to_string((layer + 1) % count), " 1\n"});
  }
  // A layer leading into the loop is not on it, and a later layer named like one on it places nothing.
  text += "\n## tail\nsubtrack l0 0\n\n## l0\n";
  const Names looping = program_of(text).cyclic_subtracks();
  // The size equals the number of ring layers, so neither `tail` nor the second `l0` may add an
  // entry. The binary searches below rely on the names being in string order.
  EXPECT_EQ(looping.size(), static_cast<std::size_t>(count));
  EXPECT_FALSE(std::ranges::binary_search(looping, std::string("tail")));
  EXPECT_TRUE(std::ranges::binary_search(looping, std::string("l19999")));
}

// Song `a` has no marker `verse`, and the one in `b` does not help it; the reverse holds for
// `chorus`. Both failing jumps in `a` are listed, so repeats are kept, and the position 12 is a
// beat that needs no marker.
TEST(SongProgramChecks, JumpAtMarkersAreLookedUpInTheirOwnSong) {
  const SongProgram program = program_of(
      "# Songs\n\n## a\n@marker 8 chorus\n@jump-at chorus b\n@jump-at verse b\n@jump-at 12 b\n@jump-at verse a\n\n"
      "## b\n@marker 4 verse\n@jump-at chorus a\n");
  EXPECT_EQ(program.unresolved_jump_markers(), (Names{"a::verse", "a::verse", "b::chorus"}));
}

// Within a song the `@jump` targets come before the `@jump-at` ones, whatever their order in the
// text, which is why both `nowhere` entries precede `gone`. Names are matched with case, so `A` is
// not found, and a song may jump to itself.
TEST(SongProgramChecks, JumpTargetsAsOftenAsTheyAreNamed) {
  const SongProgram program = program_of(
      "# Songs\n\n## a\n@jump-at 4 gone\n@jump b\n@jump nowhere\n@jump-at 8 gone\n@jump nowhere if plays > 2\n\n"
      "## b\n@jump a\n@jump A\n");
  EXPECT_EQ(program.unresolved_jump_targets(), (Names{"nowhere", "nowhere", "gone", "gone", "A"}));
  EXPECT_TRUE(program_of("# Songs\n\n## a\n@jump a\n").unresolved_jump_targets().empty());
}

// The game's sources: the entry imports a library by a longer path, a bank and a
// shared file under an alias; the library comes back to the entry and to itself.
const std::vector<NamedSource> game_sources = {
    {"game.track",
     "@import lib/parts.track\n@import std:drums\n@import shared.track as s\n"
     "# Songs\n\n## battle\n@layer lead\n@layer beat\n@layer silent\n@jump calm\n\n"
     "## calm\n@layer pad\n@length 32\n\n"
     "# Layers\n\n## lead\nlead 0 0 2\nmotif riff 8 bell\n\n## silent\nlead nan 0 4\n"},
    {"parts.track",
     "@import game.track\n@import deeper/parts.track\n"
     "# Layers\n\n## beat\nsubtrack fill 16\nsubtrack lead 1\n\n## fill\nkick 0 0 1\nkick 3 0 1\n\n## lead\nlead 0 0 99\n\n"
     "# Motifs\n\n## riff\n0 0 1\n1 0 4\n"},
    {"shared.track", "# Songs\n\n## battle\n@length 1\n\n# Layers\n\n## pad\npad 0 0 8\n\n## lead\nlead 0 0 50\n"},
    {"unused.track", "this text is never read: nothing imports it\n# Layers\n\nloose\n"},
};

// The import `lib/parts.track` finds the source `parts.track`. Without an alias a colliding name
// is dropped in favour of the entry's own, so the library's 99-beat `lead` vanishes. Under the
// alias `s` a colliding name is kept as `s::lead`, while `pad`, which collides with nothing, stays
// as it is.
TEST(SongProgramFromSources, ResolvesTheEntrySongAndItsLengthsThroughEveryImport) {
  const auto program = SongProgram::from_sources("game.track", game_sources);
  ASSERT_TRUE(program) << program.error().message();
  EXPECT_EQ(program->entry, "battle");
  EXPECT_EQ(program->origin, std::nullopt);
  ASSERT_NE(program->entry_song(), nullptr);
  EXPECT_EQ(program->entry_song()->layers, (Names{"lead", "beat", "silent"}));

  const TrackSections& sections = program->document.sections;
  Names layer_names;
  for (const auto& item : sections.layers.items) layer_names.push_back(item.name);
  // Own layers, then the library's new ones, then the shared file's, colliding names qualified.
  EXPECT_EQ(layer_names, (Names{"lead", "silent", "beat", "fill", "pad", "s::lead"}));
  Names song_names;
  for (const auto& item : sections.songs.items) song_names.push_back(item.name);
  EXPECT_EQ(song_names, (Names{"battle", "calm", "s::battle"}));
  // A merged item records the import path as the entry wrote it, not the name of the source it was
  // found under.
  EXPECT_EQ(sections.layers.items[2].origin, std::filesystem::path("lib/parts.track"));
  EXPECT_EQ(sections.layers.items[4].origin, std::filesystem::path("shared.track"));
  EXPECT_EQ(sections.sounds.items.size(), 7u);  // std:drums

  // lead: the riff placed at 8 ends at 13; beat: the fill at 16 ends at 20 and the own
  // lead placed at 1 ends at 14; silent ends at NaN and lowers nothing.
  EXPECT_EQ(program->song_length("battle"), 20.0f);
  EXPECT_EQ(program->song_length("calm"), 32.0f);
  EXPECT_EQ(program->song_length("s::battle"), 1.0f);
  EXPECT_TRUE(program->cyclic_subtracks().empty());
  EXPECT_TRUE(program->unresolved_jump_targets().empty());
}

TEST(SongProgramFromSources, TheLaterSourceOfANameWins) {
  // The copy gains a second `parts.track`, and later a second `game.track`; the last source with a
  // name replaces the earlier ones as a whole.
  std::vector<NamedSource> sources = game_sources;
  sources.push_back({"parts.track", "# Layers\n\n## beat\nkick 0 0 3\n"});
  const auto program = SongProgram::from_sources("game.track", sources);
  ASSERT_TRUE(program) << program.error().message();
  // The riff came with the replaced library: its placement at 8 now counts from its start.
  EXPECT_EQ(program->song_length("battle"), 8.0f);
  sources.push_back({"game.track", "# Songs\n\n## other\n"});
  EXPECT_EQ(SongProgram::from_sources("game.track", sources)->entry, "other");
}

TEST(SongProgramFromSources, Failures) {
  EXPECT_EQ(from_sources_error("menu.track", game_sources), "line 0: entry 'menu.track' is not among the given sources");
  EXPECT_EQ(from_sources_error("", {}), "line 0: entry '' is not among the given sources");
  EXPECT_EQ(from_sources_error("a", {{"a", "# Layers\n\n## x\n"}}), "line 0: the entry document defines no song");

  const TrackDocument unused = read_document("# Layers\n\nloose\n");
  // Nothing imports `unused.track`, so it does no harm to the other tests, but named as the entry
  // it is checked and fails.
  EXPECT_EQ(from_sources_error("unused.track", game_sources), check_section_preambles(unused).error().message());

  const auto bad_entry = TrackDocument::parse_with("# Songs\n\n## a\n@length x\n", false);
  ASSERT_FALSE(bad_entry);
  EXPECT_EQ(from_sources_error("a", {{"a", "# Songs\n\n## a\n@length x\n"}}), bad_entry.error().message());

  const std::string imported_error =
      from_sources_error("a", {{"a", "@import b\n# Songs\n\n## a\n"}, {"b", "# Songs\n\n## b\n@length x\n"}});
  // An entry's own error passes through unchanged, as shown above, while an error in an imported
  // source gets a prefix naming the import. Searching backwards from position 0 tests for that
  // prefix at the very start.
  EXPECT_EQ(imported_error.rfind("in import b: ", 0), 0u) << imported_error;
}

// The imported file really exists on disk, so its layer would appear if paths were opened. Neither
// it, the web import nor the unknown bank makes the build fail; they simply add nothing, and the
// sounds come from `std:instruments`.
TEST(SongProgramFromSources, ImportsOnlyEverComeFromTheGivenTextsAndTheBanks) {
  const tavrin::test::ScratchFolder folder("song-program");
  const std::filesystem::path on_disk = folder.write("disk.track", "# Layers\n\n## from_disk\nlead 0 0 64\n");
  const std::string entry = format::concat(
      {"@import ", on_disk.string(), "\n@import https://example.com/net.track\n@import std:nonexistent\n"
       "@import std:instruments\n# Songs\n\n## main\n"});
  const auto program = SongProgram::from_sources("main", {{"main", entry}});
  ASSERT_TRUE(program) << program.error().message();
  EXPECT_EQ(program->document.sections.layers.items.size(), 0u);
  EXPECT_EQ(program->document.sections.sounds.items.size(), 41u);
}

// `x/a` and `y/b` lead back to the sources that import them, and `b` also imports the entry, yet
// no layer appears twice. The clashing `l` of `b` is kept as `other::l`, and the entry's song
// still plays its own `l`, so the length is 1 and not 5.
TEST(SongProgramFromSources, ASourceThatImportsItselfByALongerPathIsMergedOnce) {
  const auto program = SongProgram::from_sources(
      "a", {{"a", "@import x/a\n@import b as other\n# Songs\n\n## a\n@layer l\n\n# Layers\n\n## l\nlead 0 0 1\n"},
            {"b", "@import y/b\n@import a\n# Layers\n\n## l\nlead 0 0 5\n"}});
  ASSERT_TRUE(program) << program.error().message();
  Names layer_names;
  for (const auto& item : program->document.sections.layers.items) layer_names.push_back(item.name);
  EXPECT_EQ(layer_names, (Names{"l", "other::l"}));
  EXPECT_EQ(program->song_length("a"), 1.0f);
}

}  // namespace
}  // namespace ostrel::track::multisong
