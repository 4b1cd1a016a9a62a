/*
 * Checks the set of typed sections of a track document: how headings are sorted into lists, how
 * the lists are written, merged and renamed, and how names are looked up in them. Most tests parse
 * a short text with read_document and then inspect the lists or the serialised text; some fill a
 * TrackSections by hand to control its exact content. Two later tests run the checks that refuse
 * stray text which parsing itself lets through.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/track/multisong/checks.hpp"
#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::track::multisong {
namespace {

using ostrel::testing::read_document;

// Gives the parser's message, or "read" on success, so that a wrongly accepted text shows up in a
// plain string comparison. It only parses and does not run the two checks on stray text.
std::string read_error(std::string_view text) {
  const auto document = TrackDocument::parse_with(text, false);
  return document ? "read" : document.error().message();
}

// The text must parse first, since the check works on the finished document. "passes" stands for
// no error, so one table can hold both outcomes.
template <class Check>
std::string check_error(Check check, std::string_view text) {
  const auto checked = check(read_document(text));
  return checked ? "passes" : checked.error().message();
}

// Keeps list order and duplicates, which the merging tests rely on.
std::vector<std::string> names(const auto& list) {
  std::vector<std::string> names;
  for (const auto& item : list.items) names.push_back(item.name);
  return names;
}

TEST(TrackSections, EveryHeadingFillsItsOwnList) {
  // Every item has a different name, so one that landed in the wrong list would be noticed.
  const TrackDocument document = read_document(
      "# Songs\n## s\n# Layers\n## l\n# Sounds\n## so\n# Samples\n## sa\n@file \"a.wav\"\n# Tunings\n## t\n"
      "# Scales\n## sc\n0\n# Waves\n## w\n# Subtitles\n## su\n# Motifs\n## m\n# Snapshots\n## sn\n# Reverb\n## r\n");
  const TrackSections& sections = document.sections;
  EXPECT_EQ(names(sections.songs), std::vector<std::string>{"s"});
  EXPECT_EQ(names(sections.layers), std::vector<std::string>{"l"});
  // A layer holds its name itself as well as in the item around it, and the two must agree.
  EXPECT_EQ(sections.layers.items.at(0).value.name, "l");
  EXPECT_EQ(names(sections.sounds), std::vector<std::string>{"so"});
  EXPECT_EQ(names(sections.samples), std::vector<std::string>{"sa"});
  EXPECT_EQ(names(sections.tunings), std::vector<std::string>{"t"});
  EXPECT_EQ(names(sections.scales), std::vector<std::string>{"sc"});
  EXPECT_EQ(names(sections.waves), std::vector<std::string>{"w"});
  EXPECT_EQ(names(sections.subtitles), std::vector<std::string>{"su"});
  EXPECT_EQ(names(sections.motifs), std::vector<std::string>{"m"});
  EXPECT_EQ(names(sections.snapshots), std::vector<std::string>{"sn"});
  EXPECT_EQ(names(sections.reverb), std::vector<std::string>{"r"});
  EXPECT_TRUE(document.unknown.empty());
}

TEST(TrackSections, RepeatedHeadingsMergeIntoOneSectionInFileOrder) {
  // The second '# Layers' adds to the first, text lines included. Both blocks named a are kept, as
  // reading does not remove duplicates.
  const TrackDocument document = read_document("# Layers\nfirst\n## a\n# Sounds\n## s\n# Layers\nsecond\n## b\n## a\n");
  EXPECT_EQ(names(document.sections.layers), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(document.sections.layers.preamble, (quillet::TextLines{"first", "second"}));
  EXPECT_EQ(document.serialize(), "# Layers\n\nfirst\nsecond\n\n## a\n\n## b\n\n## a\n\n# Sounds\n\n## s\n");
}

TEST(TrackSections, HeadingsMatchExactlyOrStayUnknownAfterTheTypedSections) {
  // A difference in case, an extra letter or a missing one is enough to make a heading unknown.
  // Motifs comes last in the text but is written first, since typed sections go ahead of unknown
  // ones, which keep their file order.
  const TrackDocument document = read_document("# layers\n## a\nx\n# Reverbs\n## r\n# Song\n## s\n# Motifs\n## m\n0 0 1\n");
  ASSERT_EQ(document.unknown.size(), 3u);
  EXPECT_EQ(document.unknown[0].name, "layers");
  EXPECT_EQ(document.unknown[1].name, "Reverbs");
  EXPECT_EQ(document.unknown[2].name, "Song");
  EXPECT_EQ(document.serialize(),
            "# Motifs\n\n## m\n0 0 1\n\n# layers\n\n## a\nx\n\n# Reverbs\n\n## r\n\n# Song\n\n## s\n");
}

TEST(TrackSections, WritesTheListsInTheFixedOrderLeavingEmptyOnesOut) {
  TrackSections sections;
  // Filled in an order other than the written one, so the output can only come out right through
  // the fixed order.
  sections.reverb.items.push_back({"hall", ReverbPreset{}, std::nullopt});
  sections.motifs.items.push_back({"hook", Motif{}, std::nullopt});
  // Scales has text but no item, and that is enough for the section to be written.
  sections.scales.preamble.push_back("free text");
  sections.songs.items.push_back({"main", Song{}, std::nullopt});
  sections.layers.items.push_back({"lead", Layer("lead"), std::nullopt});
  std::string out;
  sections.serialize(out);
  EXPECT_EQ(out,
            "# Songs\n\n## main\n@tempo 120\n\n# Layers\n\n## lead\n\n# Scales\n\nfree text\n\n# Motifs\n\n## hook\n\n"
            "# Reverb\n\n## hall\nroom_size 0.5\ndecay 0.7\nmix 0.4\npredelay 0.01\n");
}

TEST(TrackSections, AnItemErrorNamesTheDocumentLineAndLeavesTheSetAsItWas) {
  EXPECT_EQ(read_error("# Layers\n## a\nlead 0 0 1\n\nlead 0 0\n"), "line 5: note needs duration");
  EXPECT_EQ(read_error("\n# Motifs\n## m\n  pitch 0 0, 1 1\n"), "line 4: indented curve without a preceding motif note");

  TrackSections sections;
  const quillet::TextLines lines{"free"};
  const quillet::Instance good{"a", {"0 0 1"}, {}, 3};
  const quillet::Instance bad{"b", {"0 0"}, {}, 5};
  // The good item comes first, so the failure strikes after one item has already parsed; neither
  // it nor the line 'free' may remain in the set.
  const std::vector<quillet::Instance> instances{good, bad};
  const auto taken = sections.try_parse_into("Motifs", lines, instances);
  // The result converts to false only when it holds an error; a held value of false would count as
  // true here and fail the assertion.
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().message(), "line 5: motif note needs duration");
  EXPECT_EQ(sections, TrackSections{});
  // A heading that belongs to no typed list is not an error: the result holds false and the set
  // stays unchanged. Comparing with false looks at the held value, so an error would not match.
  EXPECT_EQ(sections.try_parse_into("Meta", lines, {}), false);
  EXPECT_EQ(sections.try_parse_into("Imports", lines, {}), false);
  EXPECT_EQ(sections, TrackSections{});
}

TEST(TrackSections, MergeKeepsTheItemsAlreadyThere) {
  TrackDocument existing = read_document("# Sounds\nmine\n## kick\nsine 1\n## hat\nsaw 1\n");
  TrackDocument other = read_document("# Sounds\ntheirs\n## kick\nsquare 1\n## snare\ntriangle 1\n## snare\nsaw 1\n# Layers\n## kick\n");
  // Names are checked against items added during the merge as well, so the second incoming snare
  // is dropped and the one with triangle stays. Text lines are not compared but appended.
  existing.sections.merge_first_wins(std::move(other.sections));
  const auto& sounds = existing.sections.sounds;
  EXPECT_EQ(names(sounds), (std::vector<std::string>{"kick", "hat", "snare"}));
  EXPECT_EQ(sounds.preamble, (quillet::TextLines{"mine", "theirs"}));
  // The value proves which kick survived, as the names alone would look the same either way.
  EXPECT_EQ(sounds.items[0].value.harmonics.at(0).wave, "sine");
  EXPECT_EQ(sounds.items[2].value.harmonics.at(0).wave, "triangle");
  // Names are compared within one kind only.
  EXPECT_EQ(names(existing.sections.layers), std::vector<std::string>{"kick"});
}

TEST(TrackSections, QualifyingRenamesCollidingNamesInEveryKindOfTheIncomingSet) {
  // The existing set has bass only as a sound and minor only as a scale.
  const TrackDocument existing = read_document("# Sounds\n## bass\nsine 1\n# Scales\n## minor\n0 2 3\n");
  TrackDocument incoming = read_document(
      "# Songs\n## tune\n@layer bass\n# Layers\n## bass\n@scale minor\nbass 0 0 1\n## melody\n@scale major\n"
      "# Sounds\n## bass\nsaw 1\n# Scales\n## minor\n0 1\n## major\n0 2 4\n");
  // Copied before the call, because qualify_collisions changes the incoming set in place.
  const TrackDocument untouched = incoming;
  existing.sections.qualify_collisions(incoming.sections, "lib");

  const TrackSections& renamed = incoming.sections;
  EXPECT_EQ(names(renamed.sounds), std::vector<std::string>{"lib::bass"});
  // The layer bass is renamed though the existing set has no layer of that name: a name taken in
  // one kind is renamed in every kind. melody and major collide with nothing and stay.
  EXPECT_EQ(names(renamed.layers), (std::vector<std::string>{"lib::bass", "melody"}));
  EXPECT_EQ(names(renamed.scales), (std::vector<std::string>{"lib::minor", "major"}));
  // References must follow the renamed items, or the layer would point at the existing scale and
  // sound, and the song at a layer that is gone.
  const Layer& bass = renamed.layers.items[0].value;
  EXPECT_EQ(bass.scale, "lib::minor");
  EXPECT_EQ(bass.notes.at(0).sound, "lib::bass");
  EXPECT_EQ(renamed.layers.items[1].value.scale, "major");
  EXPECT_EQ(renamed.songs.items[0].value.layers, std::vector<std::string>{"lib::bass"});

  TrackDocument unrelated = untouched;
  // An empty existing set has no names to collide with, so the prefix is used nowhere.
  TrackDocument{}.sections.qualify_collisions(unrelated.sections, "lib");
  EXPECT_EQ(unrelated, untouched);
}

TEST(TrackSections, OriginsAreSetOnlyWhereNoneIs) {
  TrackDocument document = read_document("# Layers\n## a\n# Waves\n## w\n");
  // The first origin wins: a keeps the one given by hand, and w takes 'later.track', which the
  // next call does not replace.
  document.sections.layers.items[0].origin = "earlier.track";
  document.sections.set_origin("later.track");
  document.sections.set_origin("last.track");
  EXPECT_EQ(document.sections.layers.items[0].origin, "earlier.track");
  EXPECT_EQ(document.sections.waves.items[0].origin, "later.track");
}

TEST(TrackSections, PreambleDirectivesOtherThanImportFail) {
  // Begins with the quote that closes the directive's name, so each row adds only the line number
  // and '@' with the word.
  const std::string tail =
      "' outside a song block does nothing: only '@import' is a document-level directive, a song header "
      "belongs in a '## <name>' block under '# Songs'";
  struct Case {
    std::string text;
    std::string error;
  };
  // The whole word must be import: '@importer' fails. '@ import x' passes, while a bare '@' fails,
  // even when indented.
  for (const Case& c : {
           Case{"@import std:drums\n\n# Songs\n", "passes"},
           Case{"@import a.track\n@tempo 120\n", "line 2: '@tempo" + tail},
           Case{"\n\n  @\n", "line 3: '@" + tail},
           Case{"@ import x\n", "passes"},
           Case{"free text\n@importer\n", "line 2: '@importer" + tail},
           Case{"just words\n", "passes"},
       }) {
    EXPECT_EQ(check_error(check_meta_directives, c.text), c.error) << c.text;
  }
}

TEST(TrackSections, TextBeforeTheFirstBlockOfASectionFails) {
  const std::string plain = "move it into a '## <name>' block under '# ";
  struct Case {
    std::string text;
    std::string error;
  };
  // The hint about the one-line syntax needs '# Sounds' and a single non-empty word before the
  // colon. 'my koto' has a space, ':x' has no name and Layers is another section, so these get the
  // plain advice. With stray text in both Sounds and Songs, the Songs line is reported although it
  // comes later in the file, and it is quoted trimmed. Unknown sections may hold free text.
  for (const Case& c : {
           Case{"# Sounds\n\nkoto: triangle 0.7\n## a\n",
                "'koto: triangle 0.7' sits before the first block of '# Sounds', where nothing reads it: the pre-0.20 "
                "one-line sound syntax was replaced by a '## koto' block, one harmonic per line and every setting as "
                "its own '@' directive"},
           Case{"# Sounds\nmy koto: x\n", "'my koto: x' sits before the first block of '# Sounds', where nothing "
                                          "reads it: " + plain + "Sounds'"},
           Case{"# Layers\nkoto: x\n", "'koto: x' sits before the first block of '# Layers', where nothing reads "
                                       "it: " + plain + "Layers'"},
           Case{"# Sounds\n:x\n", "':x' sits before the first block of '# Sounds', where nothing reads it: " + plain +
                                      "Sounds'"},
           Case{"# Sounds\nstray\n# Songs\n  first  \n", "'first' sits before the first block of '# Songs', where "
                                                         "nothing reads it: " + plain + "Songs'"},
           Case{"# Notes\nfree text is fine here\n# Songs\n## a\n", "passes"},
           Case{"", "passes"},
       }) {
    EXPECT_EQ(check_error(check_section_preambles, c.text), c.error) << c.text;
  }
}

TEST(TrackSections, LookupsTakeTheFirstItemOfAnExactName) {
  // Two songs share the name main, with tempos 90 and 100, so the tempo shows which one a lookup
  // took.
  const TrackDocument document = read_document(
      "# Songs\n## main\n@tempo 90\n## main\n@tempo 100\n## next\n# Waves\n## w\n0 1\n# Subtitles\n## main\n0 hi\n"
      "# Reverb\n## hall\nmix 0.9\n");
  const TrackSections& sections = document.sections;
  ASSERT_NE(resolve_song(sections, "main"), nullptr);
  EXPECT_EQ(resolve_song(sections, "main")->bpm, 90.0f);
  EXPECT_EQ(resolve_song(sections, "Main"), nullptr);
  EXPECT_EQ(resolve_song(sections, "mai"), nullptr);
  Jump jump;
  jump.target = "next";
  // The lookup returns a pointer into the list itself, so it is valid only while the document
  // lives and its songs are not moved.
  EXPECT_EQ(resolve_jump(sections, jump), &sections.songs.items[2].value);
  ASSERT_NE(resolve_wave(sections, "w"), nullptr);
  EXPECT_EQ(resolve_wave(sections, "w")->size(), 1u);
  ASSERT_NE(resolve_subtitles(sections, "main"), nullptr);
  EXPECT_EQ(resolve_subtitles(sections, "main")->at(0).text, "hi");
  // A song next exists, but subtitles are looked up only in their own list.
  EXPECT_EQ(resolve_subtitles(sections, "next"), nullptr);
  ASSERT_NE(resolve_reverb_preset(sections, "hall"), nullptr);
  EXPECT_FLOAT_EQ(resolve_reverb_preset(sections, "hall")->mix, 0.9f);
  // main is a song and a subtitle track here, so finding nothing in the other kinds shows that
  // lookups do not cross between lists. An empty name matches nothing either.
  for (const std::string_view missing : {"main", ""}) {
    EXPECT_EQ(resolve_layer(sections, missing), nullptr);
    EXPECT_EQ(resolve_sound(sections, missing), nullptr);
    EXPECT_EQ(resolve_sample(sections, missing), nullptr);
    EXPECT_EQ(resolve_tuning(sections, missing), nullptr);
    EXPECT_EQ(resolve_scale(sections, missing), nullptr);
    EXPECT_EQ(resolve_motif(sections, missing), nullptr);
    EXPECT_EQ(resolve_snapshot(sections, missing), nullptr);
  }
}

}  // namespace
}  // namespace ostrel::track::multisong
