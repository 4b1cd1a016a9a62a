// Hand-written documents and the example song through the whole reader and writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ostrel/track/multisong/resolve.hpp"
#include "track_round_trip.hpp"
#include "tavrin_test/source_tree.hpp"

namespace ostrel::track::multisong {
namespace {

std::filesystem::path source_dir() { return tavrin::test::source_file("."); }

std::filesystem::path corpus_dir() { return source_dir() / "libs" / "ostrel" / "tests" / "corpus"; }

// Binary mode hands the bytes to the reader unchanged, line endings included. A file that cannot
// be opened gives an empty string and no error here.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Looks only at the top level of the corpus folder, so files in subfolders are not part of this
// list.
std::vector<std::filesystem::path> corpus_files() {
  std::vector<std::filesystem::path> files{source_dir() / "examples" / "demo.track"};
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir())) {
    if (entry.path().extension() == ".track") files.push_back(entry.path());
  }
  // Directory iteration has no fixed order, so the corpus files are sorted to make runs
  // repeatable. The example song stays first because sorting starts after it.
  std::sort(files.begin() + 1, files.end());
  return files;
}

// A document that does not read fails the test but does not stop it: an ASSERT macro cannot be
// used in a function that returns a value, so the caller goes on with an empty document.
TrackDocument read_file(const std::filesystem::path& path) {
  const auto document = testing::read_track(file_text(path));
  EXPECT_TRUE(document) << path << ": " << (document ? "" : document.error().message());
  return document.value_or(TrackDocument{});
}

// The `#` headings of a text in order.
std::vector<std::string> headings(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // A '## ' heading does not match, because its second character is '#' and not a space.
    if (line.starts_with("# ")) found.push_back(line.substr(2));
  }
  return found;
}

TEST(TrackCorpus, EveryDocumentReadsWritesAndReadsBackEqual) {
  const auto files = corpus_files();
  // Guards against a wrong or empty folder, with which the loop would have next to nothing to
  // check and still pass.
  ASSERT_GE(files.size(), 4u);
  for (const auto& path : files) {
    const TrackDocument document = read_file(path);
    // This compares with the document as first read, so corpus files must already hold their
    // values in written form; rewrite_fault is the looser check, comparing from the second reading
    // on.
    EXPECT_TRUE(testing::reads_back_equal(document)) << path;
    const auto fault = testing::rewrite_fault(document);
    // The message is built only when the expectation fails, which is when fault holds a value, so
    // dereferencing it is valid.
    EXPECT_FALSE(fault) << path << ": " << *fault;
  }
}

TEST(TrackCorpus, TheTypedSectionsAreWrittenInTheFixedOrderBetweenImportsAndUnknownSections) {
  const std::string written = read_file(corpus_dir() / "every_section.track").serialize();
  EXPECT_EQ(headings(written),
            (std::vector<std::string>{"Meta", "Imports", "Songs", "Layers", "Sounds", "Samples", "Tunings", "Scales",
                                      "Waves", "Subtitles", "Motifs", "Snapshots", "Reverb",
                                      "Notes for the composer"}));
  EXPECT_TRUE(written.starts_with("@import std:orchestral\n@import std:drums as kit\n"));

  const std::string shuffled = read_file(corpus_dir() / "repeated_and_unknown.track").serialize();
  // The lower-case 'layers' is not the typed section, so it stays among the unknown ones at the
  // end, while each typed heading appears once.
  EXPECT_EQ(headings(shuffled), (std::vector<std::string>{"Meta", "Layers", "Sounds", "Reverb", "Notes", "layers"}));
}

TEST(TrackCorpus, TheDocumentWithEverySectionFillsEveryList) {
  const TrackDocument document = read_file(corpus_dir() / "every_section.track");
  const TrackSections& sections = document.sections;
  std::vector<std::string> empty;
  // visit_lists passes a pointer to each list member with its heading, so the test needs no list
  // of kinds of its own. The headings of empty lists are collected to name them in the failure.
  TrackSections::visit_lists([&](auto member, std::string_view heading) {
    if ((sections.*member).items.empty()) empty.emplace_back(heading);
  });
  EXPECT_TRUE(empty.empty()) << empty.front();
  EXPECT_EQ(document.meta.title, "Lighthouse Keeper");
  EXPECT_EQ(document.meta.tags, (std::vector<std::string>{"ambient", "boss fight"}));

  const Song* calm = resolve_song(sections, "calm");
  ASSERT_NE(calm, nullptr);
  EXPECT_EQ(calm->jumps.size(), 3u);
  EXPECT_EQ(calm->jumps_at.size(), 2u);
  // Both sides are pointers, so the jump must lead to the very Song that the lookup by name finds,
  // not to an equal copy.
  EXPECT_EQ(resolve_jump(sections, calm->jumps.at(0)), resolve_song(sections, "storm"));
  const Layer* waves = resolve_layer(sections, "waves");
  ASSERT_NE(waves, nullptr);
  EXPECT_EQ(waves->effects.size(), 9u);
  const Layer* bells = resolve_layer(sections, "lamp bells");
  ASSERT_NE(bells, nullptr);
  ASSERT_EQ(bells->motifs.size(), 2u);
  EXPECT_EQ(bells->motifs[0].overrides.size(), 2u);
  EXPECT_EQ(bells->subtracks.size(), 2u);
  ASSERT_NE(resolve_subtitles(sections, "calm"), nullptr);
  EXPECT_EQ(resolve_subtitles(sections, "calm")->size(), 3u);
  ASSERT_NE(resolve_motif(sections, "bell"), nullptr);
  EXPECT_EQ(resolve_motif(sections, "bell")->notes.size(), 4u);
}

TEST(TrackCorpus, TheExampleSongImportsABankAndPlaysItsLayers) {
  const TrackDocument document = read_file(source_dir() / "examples" / "demo.track");
  // Stops the test before begin() is dereferenced on an empty preamble.
  ASSERT_FALSE(document.preamble.empty());
  EXPECT_EQ(*document.preamble.begin(), "@import std:orchestral");
  const Song* harbour = resolve_song(document.sections, "harbour");
  ASSERT_NE(harbour, nullptr);
  // Each layer the song names must exist in this same document and have notes of its own.
  for (const std::string& name : harbour->layers) {
    const Layer* layer = resolve_layer(document.sections, name);
    ASSERT_NE(layer, nullptr) << name;
    EXPECT_FALSE(layer->notes.empty()) << name;
  }
}

}  // namespace
}  // namespace ostrel::track::multisong
