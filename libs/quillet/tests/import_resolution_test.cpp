/*
 * Resolves imports against sources held in memory and checks the merged items, the order of loader
 * calls and the errors. Resolution changes the document in place: it merges a source, then follows
 * that source's own imports before the next one of the importer. Every call starts with nothing
 * visited, so a loader can serve several documents within a test. Collecting missing sources makes
 * a similar walk over texts already at hand, but needs neither document nor loader and only lists
 * what is still to be fetched.
 */
#include "quillet/import_resolution.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_sections.hpp"

namespace quillet::imports {
namespace {

namespace fs = std::filesystem;
using testing::TestSections;
using testing::Tone;
using testing::Voice;
using Doc = Document<TestSections>;

// Sources by path, with a record of every call.
struct MemoryLoader {
  // Looked up by the path exactly as asked, so "a/../b" and "b" are different sources here.
  std::map<fs::path, std::string> sources;
  std::vector<std::pair<fs::path, bool>> calls{};

  std::optional<std::string> operator()(const fs::path& path, bool refresh) {
    // Recorded before the lookup, so requests for absent sources are in the list too.
    calls.emplace_back(path, refresh);
    const auto found = sources.find(path);
    if (found == sources.end()) return std::nullopt;
    return found->second;
  }

  std::vector<fs::path> paths_asked() const {
    std::vector<fs::path> paths;
    for (const auto& call : calls) paths.push_back(call.first);
    return paths;
  }
};

Doc read(std::string_view text) {
  auto document = Doc::parse_with(text, false);
  EXPECT_TRUE(document.has_value()) << text;
  return document ? std::move(*document) : Doc{};
}

// Passes no base folder, so the root's imports reach the loader as they are written. The loader is
// taken by reference to let the test read its calls afterwards.
std::expected<void, ParseError> resolve(Doc& document, MemoryLoader& loader, bool strict = false,
                                        bool refresh_all = false) {
  return resolve_imports_with_strictness(document, std::nullopt, refresh_all, strict, loader);
}

// Name, then the origin as text ("" for the document's own items).
template <class T>
std::vector<std::pair<std::string, std::string>> listing(const SectionList<T>& list) {
  std::vector<std::pair<std::string, std::string>> names;
  for (const Named<T>& item : list.items) names.emplace_back(item.name, item.origin ? item.origin->string() : "");
  return names;
}

using Listing = std::vector<std::pair<std::string, std::string>>;

TEST(ImportResolutionTest, MissingSourcesAreSkippedWithoutAMessage) {
  MemoryLoader loader;
  Doc document = read("@import missing.track\n@import std:nothing\n\n# Tones\n\n## own\npitch 1\n");
  ASSERT_TRUE(resolve(document, loader).has_value());
  EXPECT_EQ(loader.paths_asked(), (std::vector<fs::path>{"missing.track", "std:nothing"}));
  EXPECT_EQ(listing(document.sections.tones), (Listing{{"own", ""}}));
}

TEST(ImportResolutionTest, EarlierDefinitionsWinAndItemsKeepTheirOrigin) {
  // b.track is merged before the c.track it imports, so "pad" keeps pitch 2 and the one with pitch
  // 3 is dropped.
  MemoryLoader loader{{{"b.track", "@import c.track\n# Tones\n## pad\npitch 2\n## b_only\n"},
                       {"c.track", "# Tones\n## pad\npitch 3\n## c_only\n# Voices\n## pad\n"}}};
  Doc document = read("@import b.track\n");
  ASSERT_TRUE(resolve(document, loader).has_value());
  EXPECT_EQ(listing(document.sections.tones), (Listing{{"pad", "b.track"}, {"b_only", "b.track"}, {"c_only", "c.track"}}));
  EXPECT_EQ(document.sections.tones.get("pad")->pitch, 2);
  // Names are compared within one list only.
  EXPECT_EQ(listing(document.sections.voices), (Listing{{"pad", "c.track"}}));

  loader.calls.clear();
  Doc own = read("@import b.track\n# Tones\n## pad\npitch 1\n");
  ASSERT_TRUE(resolve(own, loader).has_value());
  EXPECT_EQ(listing(own.sections.tones), (Listing{{"pad", ""}, {"b_only", "b.track"}, {"c_only", "c.track"}}));
  EXPECT_EQ(own.sections.tones.get("pad")->pitch, 1);
}

TEST(ImportResolutionTest, AnAliasQualifiesCollisionsOfItsOwnImportOnly) {
  // The root's own "drums" forces the alias into play: the one in lib/b.track becomes
  // "lib::drums", while "strings" collides with nothing and keeps its name. lib/c.track is
  // imported without an alias, so its "drums" is dropped.
  MemoryLoader loader{{
      {"lib/b.track", "@import c.track\n# Tones\n## hit\nvoice drums\n## calm\nvoice strings\n"
                      "# Voices\n## drums\nwave square\n## strings\n"},
      {"lib/c.track", "# Voices\n## drums\nwave noise\n## cymbal\n# Tones\n## crash\nvoice drums\n"},
  }};
  Doc document = read("@import lib/b.track as lib\n# Voices\n## drums\n");
  ASSERT_TRUE(resolve(document, loader).has_value());
  EXPECT_EQ(loader.paths_asked(), (std::vector<fs::path>{"lib/b.track", "lib/c.track"}));
  EXPECT_EQ(listing(document.sections.voices),
            (Listing{{"drums", ""}, {"lib::drums", "lib/b.track"}, {"strings", "lib/b.track"}, {"cymbal", "lib/c.track"}}));
  EXPECT_EQ(document.sections.voices.get("lib::drums")->wave, "square");
  // The references of the aliased import follow its renamed items; c.track's do not.
  EXPECT_EQ(document.sections.tones.get("hit")->voice, "lib::drums");
  EXPECT_EQ(document.sections.tones.get("calm")->voice, "strings");
  // With its own "drums" dropped, "crash" now refers to the root's voice of that name, whose wave
  // is the default "sine" and not "noise".
  EXPECT_EQ(document.sections.tones.get("crash")->voice, "drums");
  EXPECT_EQ(document.sections.voices.get("drums")->wave, "sine");
}

TEST(ImportResolutionTest, CollisionsAreJudgedAgainstEverythingMergedSoFar) {
  // The root defines no voice at all; "bass" of b.track collides only with the one a.track has
  // just brought in.
  MemoryLoader loader{{{"a.track", "# Voices\n## bass\nwave saw\n"}, {"b.track", "# Voices\n## bass\nwave square\n"}}};
  Doc document = read("@import a.track\n@import b.track as b\n");
  ASSERT_TRUE(resolve(document, loader).has_value());
  EXPECT_EQ(listing(document.sections.voices), (Listing{{"bass", "a.track"}, {"b::bass", "b.track"}}));
}

TEST(ImportResolutionTest, AFileImportedTwiceLoadsOnceByTheFirstLine) {
  // The second line names the same source without an alias, but it is skipped as visited, so "x"
  // from the first line applies.
  MemoryLoader loader{{{"b.track", "# Voices\n## drums\n"}}};
  Doc document = read("@import b.track as x\n@import b.track\n# Voices\n## drums\n");
  ASSERT_TRUE(resolve(document, loader).has_value());
  EXPECT_EQ(loader.paths_asked(), (std::vector<fs::path>{"b.track"}));
  EXPECT_EQ(listing(document.sections.voices), (Listing{{"drums", ""}, {"x::drums", "b.track"}}));
}

TEST(ImportResolutionTest, ADiamondLoadsTheSharedFileOnce) {
  MemoryLoader loader{{{"left.track", "@import shared.track\n"},
                       {"right.track", "@import shared.track as other\n"},
                       {"shared.track", "# Voices\n## pad\n"}}};
  Doc document = read("@import left.track\n@import right.track\n# Voices\n## pad\n");
  ASSERT_TRUE(resolve(document, loader).has_value());
  // right.track comes last because the imports of left.track are finished before the root's next
  // line is taken.
  EXPECT_EQ(loader.paths_asked(), (std::vector<fs::path>{"left.track", "shared.track", "right.track"}));
  // Loaded through left.track, without the alias that right.track gives it.
  EXPECT_EQ(listing(document.sections.voices), (Listing{{"pad", ""}}));
}

TEST(ImportResolutionTest, ACycleEndsAtTheVisitedSet) {
  MemoryLoader loader{{{"a.track", "@import b.track\n# Voices\n## a_voice\n"},
                       {"b.track", "@import a.track\n# Voices\n## b_voice\n## a_voice\nwave saw\n"}}};
  // The root gets the same text as a.track, but resolution is told no path for it and cannot know
  // they are one.
  Doc document = read(loader.sources.at("a.track"));
  ASSERT_TRUE(resolve(document, loader).has_value());
  // The root is not visited, so its own file loads once as an import, and no more.
  EXPECT_EQ(loader.paths_asked(), (std::vector<fs::path>{"b.track", "a.track"}));
  EXPECT_EQ(listing(document.sections.voices), (Listing{{"a_voice", ""}, {"b_voice", "b.track"}}));
  // Neither the "saw" of b.track nor the reloaded a.track replaces the root's own item.
  EXPECT_EQ(document.sections.voices.get("a_voice")->wave, "sine");

  MemoryLoader self{{{"s.track", "@import s.track\n"}}};
  Doc selfish = read("@import s.track\n");
  ASSERT_TRUE(resolve(selfish, self).has_value());
  EXPECT_EQ(self.calls.size(), 1u);
}

TEST(ImportResolutionTest, ImportsFollowTheOrderTheDocumentNamesThem) {
  // All three define "v" with different waves, so the wave that survives tells which source was
  // merged first.
  MemoryLoader loader{{{"one.track", "# Voices\n## v\nwave one\n"},
                       {"two.track", "# Voices\n## v\nwave two\n"},
                       {"three.track", "# Voices\n## v\nwave three\n"}}};
  // The preamble imports come before those of the # Imports section, wherever it stands.
  Doc document = read("@import two.track\n# Imports\nthree.track\n# Tones\n# Imports\none.track\n");
  ASSERT_TRUE(resolve(document, loader).has_value());
  EXPECT_EQ(loader.paths_asked(), (std::vector<fs::path>{"two.track", "three.track", "one.track"}));
  EXPECT_EQ(document.sections.voices.get("v")->wave, "two");
}

TEST(ImportResolutionTest, TheLoaderIsToldWhenToRefresh) {
  MemoryLoader loader{{{"a.track", "@import c.track\n@import d.track refresh\n"}}};
  Doc document = read("@import a.track\n@import b.track refresh\n");
  ASSERT_TRUE(resolve(document, loader).has_value());
  // The flag belongs to the import line and not to the source: d.track is refreshed although
  // a.track, which imports it, is not. b.track has no source, but its request still carries the
  // flag.
  EXPECT_EQ(loader.calls, (std::vector<std::pair<fs::path, bool>>{
                              {"a.track", false}, {"c.track", false}, {"d.track", true}, {"b.track", true}}));
  loader.calls.clear();
  Doc again = read("@import a.track\n@import b.track refresh\n");
  // The last argument asks for a refresh of everything, including the nested c.track and d.track,
  // whose lines differ.
  ASSERT_TRUE(resolve(again, loader, false, true).has_value());
  for (const auto& [path, refresh] : loader.calls) EXPECT_TRUE(refresh) << path;
  // Without the count, the loop above would also pass on an empty list of calls.
  EXPECT_EQ(loader.calls.size(), 4u);
}

TEST(ImportResolutionTest, ATextThatDoesNotReadFailsNamingOnlyItsOwnFile) {
  MemoryLoader loader{{{"good.track", "# Voices\n## kept\n"},
                       {"bad.track", "# Voices\n### too deep\n"},
                       {"outer.track", "@import inner.track\n"},
                       {"inner.track", "# Tones\n## t\npitch high\n"}}};
  // bad.track fails because its "###" heading has no "##" above it, and that ends the walk before
  // never.track.
  Doc document = read("@import good.track\n@import bad.track\n@import never.track\n");
  const auto resolved = resolve(document, loader);
  ASSERT_FALSE(resolved.has_value());
  EXPECT_EQ(resolved.error().message(), "in import bad.track: subheader without an enclosing header");
  ASSERT_NE(resolved.error().get_if<ParseError::Import>(), nullptr);
  // What came before stays merged; nothing after is asked for.
  EXPECT_EQ(listing(document.sections.voices), (Listing{{"kept", "good.track"}}));
  EXPECT_EQ(loader.paths_asked(), (std::vector<fs::path>{"good.track", "bad.track"}));

  Doc nested = read("@import outer.track\n");
  const auto deep = resolve(nested, loader);
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().message(), "in import inner.track: line 3: line 1: invalid pitch 'high'");
}

TEST(ImportResolutionTest, StrictResolutionRefusesFreeTextBeforeAnyLoad) {
  MemoryLoader loader{{{"b.track", "# Voices\n## v\n"}}};
  Doc document = read("  hello  \n@import b.track\n");
  const auto strict = resolve(document, loader, true);
  ASSERT_FALSE(strict.has_value());
  EXPECT_EQ(strict.error().message(), "line outside any section: hello");
  EXPECT_TRUE(loader.calls.empty());
  // The strict refusal left the document usable: the same object resolves leniently, and its
  // import is merged.
  ASSERT_TRUE(resolve(document, loader).has_value());
  EXPECT_EQ(listing(document.sections.voices), (Listing{{"v", "b.track"}}));

  // Strictness reaches the imported texts as well, where the error gets the import's name in
  // front.
  MemoryLoader stray{{{"b.track", "hello\n# Voices\n## v\n"}}};
  Doc clean = read("@import b.track\n");
  const auto imported = resolve(clean, stray, true);
  ASSERT_FALSE(imported.has_value());
  EXPECT_EQ(imported.error().message(), "in import b.track: line outside any section: hello");
}

TEST(ImportResolutionTest, NestedImportsResolveAgainstTheImportersFolder) {
  MemoryLoader loader{{{"songs/lib/kit.track", "@import ../shared.track\n@import std:drums\n"}}};
  Doc document = read("@import lib/kit.track\n");
  // The base "songs" applies to the root's lines only. The imports of kit.track are joined to
  // "songs/lib", with ".." kept, while "std:drums" is left alone.
  ASSERT_TRUE(resolve_imports_with_strictness(document, fs::path("songs"), false, false, loader).has_value());
  EXPECT_EQ(loader.paths_asked(),
            (std::vector<fs::path>{"songs/lib/kit.track", "songs/lib/../shared.track", "std:drums"}));
}

TEST(ImportResolutionTest, AChainThatNeverEndsStopsAtTheDepthLimit) {
  // Every path ending in "a" gives the same text, which imports one folder deeper.
  std::size_t reads = 0;
  // The paths run "a", "x/a", "x/x/a" and so on. Each is new, so the visited set never ends the
  // chain and only the depth limit can.
  const auto loader = [&](const fs::path& path, bool) -> std::optional<std::string> {
    ++reads;
    if (path.filename() != "a") return std::nullopt;
    return "@import x/a\n";
  };
  Doc document = read("@import a\n");
  const auto resolved = resolve_imports_with_strictness(document, std::nullopt, false, false, loader);
  ASSERT_FALSE(resolved.has_value());
  // The limit is checked before loading: the paths with 0 to 63 folders are read, and the one with
  // 64 is refused unread.
  EXPECT_EQ(reads, max_import_depth);
  std::string deepest = "a";
  for (std::size_t level = 0; level < max_import_depth; ++level) deepest = "x/" + deepest;
  // The message spells out 64, so a change of max_import_depth needs a change here too.
  EXPECT_EQ(resolved.error().message(), "imports nest deeper than 64 levels at " + deepest);
}

TEST(CollectMissingTest, ListsTheSourcesNotYetAvailableDepthFirst) {
  const std::map<fs::path, std::string> available{
      {"lib/a.track", "@import b.track as bee refresh\n# Imports\nc.track\n"},
      {"lib/c.track", "@import d.track\n@import b.track\n@import /abs/e.track as e\n"},
  };
  // lib/a.track is named twice on purpose; the second time it is already visited, so its refresh
  // flag adds nothing.
  const std::vector<Import> imports{{"lib/a.track", std::nullopt, false},
                                    {"z.track", "zed", false},
                                    {"lib/a.track", std::nullopt, true}};
  VisitedSet visited;
  std::vector<PendingImport> missing;
  collect_missing(imports, std::nullopt, available, visited, missing);
  // The available lib/a.track leads to b.track, which is missing, and to c.track, which is
  // available and leads to d.track and e.track. Only then comes z.track. The second mention of
  // b.track, without an alias, is skipped, so "bee" and its refresh flag stay.
  EXPECT_EQ(missing, (std::vector<PendingImport>{{"lib/b.track", "bee", true},
                                                 {"lib/d.track", std::nullopt, false},
                                                 {"/abs/e.track", "e", false},
                                                 {"z.track", "zed", false}}));
  // Available and missing sources both count as visited: a, b, c, d and e plus z.
  EXPECT_EQ(visited.size(), 6u);
}

TEST(CollectMissingTest, TextsThatDoNotReadArePassedOver) {
  const std::map<fs::path, std::string> available{
      {"deep.track", "@import one.track\n## no section above\n"},
      {"bad.track", "@import two.track\n# Imports\nthree.track as\n"},
      {"block.track", "# Imports\nfour.track\n## nested\n"},
      {"fine.track", "# Imports\n\nfive.track\n"},
  };
  const std::vector<Import> imports{
      {"deep.track", std::nullopt, false}, {"bad.track", std::nullopt, false},
      {"block.track", std::nullopt, false}, {"fine.track", std::nullopt, false}};
  VisitedSet visited;
  std::vector<PendingImport> missing;
  // Under "base" none of the paths matches a key of the available texts, so all four are listed as
  // missing themselves and no text is read.
  collect_missing(imports, fs::path("base"), available, visited, missing);
  EXPECT_EQ(missing, (std::vector<PendingImport>{{"base/deep.track", std::nullopt, false},
                                                 {"base/bad.track", std::nullopt, false},
                                                 {"base/block.track", std::nullopt, false},
                                                 {"base/fine.track", std::nullopt, false}}));

  std::vector<PendingImport> unbased;
  VisitedSet fresh;
  collect_missing(imports, std::nullopt, available, fresh, unbased);
  // Without a base the texts are found. A text that fails contributes nothing, not even the valid
  // import ahead of its faulty line: one.track, two.track and four.track are absent, and only
  // fine.track adds its import.
  EXPECT_EQ(unbased, (std::vector<PendingImport>{{"five.track", std::nullopt, false}}));
}

}  // namespace
}  // namespace quillet::imports
