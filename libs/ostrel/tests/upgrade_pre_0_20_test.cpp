/*
 * Checks the conversion of documents from before 0.20 to the current format. Tests read old text,
 * run upgrade_pre_0_20 on the document in place and look at what it became; the call returns an
 * error, or true when it changed something and false when nothing needed converting. Song
 * directives in the preamble become a song if the document has none, and one-line sounds become
 * blocks, while imports stay where they are. Headers that name an item in the old way are refused
 * before any change.
 */
#include "ostrel/track/upgrade/pre_0_20.hpp"

#include <gtest/gtest.h>

#include "ostrel/track/multisong/checks.hpp"

namespace ostrel::track::upgrade {
namespace {

using multisong::TrackDocument;

// With the flag false old text parses, and the rules it breaks come up only in the separate
// checks. A failed parse is recorded and yields an empty document, so the calling test goes on.
TrackDocument read(std::string_view text) {
  auto document = TrackDocument::parse_with(text, false);
  EXPECT_TRUE(document.has_value()) << (document ? "" : document.error().message());
  return document ? std::move(*document) : TrackDocument{};
}

// Builds the expected sound with the current parser from one entry per line, so converted sounds
// are compared by value and not by text.
song::Sound sound_of(const quillet::TextLines& lines) {
  auto sound = song::Sound::parse(lines);
  EXPECT_TRUE(sound.has_value()) << (sound ? "" : sound.error().message());
  return sound ? *sound : song::Sound{};
}

std::string upgrade_error(std::string_view text) {
  TrackDocument document = read(text);
  // This asks whether there was an error, not for the bool inside, so a document that needed no
  // change also gives converted.
  const auto upgraded = upgrade_pre_0_20(document, "tune");
  return upgraded ? "converted" : upgraded.error().message();
}

// Mixes old forms with current ones: there is no Songs section, so @tempo, @layer and @jump stand
// in the preamble, and bell already has its block below the one-line sounds. pad already writes
// @attack with its sign, which must not be doubled.
const std::string_view old_document =
    "@tempo 96\n"
    "@layer lead\n"
    "\n"
    "@jump outro.track\n"
    "  @import std:drums\n"
    "# Layers\n"
    "## lead\n"
    "lead 0 0 1\n"
    "## bass\n"
    "bass 0 -12 1\n"
    "# Sounds\n"
    "lead: saw 1, sine@2 0.3, attack 0.01, release 0.4 ease-out\n"
    "pad: triangle 0.5, @attack 0.5, filter 800\n"
    "## bell\n"
    "sine 1\n";

// Only an entry whose first word is an old setting key gets the @, and the rest of it stays as
// written. An entry that already has the sign passes unchanged, as do filter, duty_sweep and the
// wave saw.
TEST(UpgradePre020Test, EntriesOfOldSettingKeysBecomeDirectives) {
  EXPECT_EQ(sound_entry_line("attack 0.01"), "@attack 0.01");
  EXPECT_EQ(sound_entry_line("vol-jitter 0.1"), "@vol-jitter 0.1");
  EXPECT_EQ(sound_entry_line("sample \"kick.wav\""), "@sample \"kick.wav\"");
  EXPECT_EQ(sound_entry_line("filter 800"), "filter 800");
  EXPECT_EQ(sound_entry_line("duty_sweep 0.1"), "duty_sweep 0.1");
  EXPECT_EQ(sound_entry_line("@attack 0.01"), "@attack 0.01");
  EXPECT_EQ(sound_entry_line("saw 1"), "saw 1");
}

TEST(UpgradePre020Test, OneLineSoundsAndPreambleDirectivesBecomeBlocks) {
  TrackDocument document = read(old_document);
  const auto upgraded = upgrade_pre_0_20(document, "tune");
  ASSERT_TRUE(upgraded.has_value()) << upgraded.error().message();
  EXPECT_TRUE(*upgraded);
  // Only the import stays, with its leading spaces; the song directives and the blank line are
  // gone.
  EXPECT_EQ(document.preamble, quillet::TextLines{"  @import std:drums"});

  const auto& sounds = document.sections.sounds;
  EXPECT_TRUE(sounds.preamble.empty());
  ASSERT_EQ(sounds.items.size(), 3u);
  // The ready-made block keeps its place at the front, and the converted sounds follow in the
  // order they were written.
  EXPECT_EQ(sounds.items[0].name, "bell");
  EXPECT_EQ(sounds.items[1].name, "lead");
  EXPECT_EQ(sounds.items[1].value, sound_of({"saw 1", "sine@2 0.3", "@attack 0.01", "@release 0.4 ease-out"}));
  EXPECT_EQ(sounds.items[1].origin, std::nullopt);
  EXPECT_EQ(sounds.items[2].name, "pad");
  // filter is no old setting key: a harmonic of the wave filter, weight 800.
  EXPECT_EQ(sounds.items[2].value, sound_of({"triangle 0.5", "@attack 0.5", "filter 800"}));

  ASSERT_EQ(document.sections.songs.items.size(), 1u);
  EXPECT_EQ(document.sections.songs.items[0].name, "tune");
  const multisong::Song& song = document.sections.songs.items[0].value;
  EXPECT_EQ(song.bpm, 96.0f);
  // bass is left out because the preamble names a layer; without any @layer line both would be
  // taken.
  EXPECT_EQ(song.layers, std::vector<std::string>{"lead"});
  ASSERT_EQ(song.jumps.size(), 1u);
  EXPECT_EQ(song.jumps[0].target, "outro");
}

TEST(UpgradePre020Test, AConvertedDocumentReadsCleanlyWithTheCurrentReader) {
  TrackDocument document = read(old_document);
  ASSERT_TRUE(upgrade_pre_0_20(document, "tune").has_value());
  const std::string text = document.serialize();
  // Reads the written text with the flag true and runs the checks that the old document fails. A
  // second upgrade must then report false and leave the text alone.
  auto current = TrackDocument::parse_with(text, true);
  ASSERT_TRUE(current.has_value()) << current.error().message();
  EXPECT_TRUE(multisong::check_meta_directives(*current).has_value());
  EXPECT_TRUE(multisong::check_section_preambles(*current).has_value());
  EXPECT_TRUE(current->sections == document.sections);
  // Nothing is left to convert.
  EXPECT_EQ(upgrade_pre_0_20(*current, "tune"), false);
  EXPECT_EQ(current->serialize(), text);
}

// Shows that the checks in the test above pass because of the upgrade, and not because they let
// the old forms through.
TEST(UpgradePre020Test, WithoutTheUpgradeTheOldDocumentFailsTheChecks) {
  const TrackDocument document = read(old_document);
  EXPECT_FALSE(multisong::check_meta_directives(document).has_value());
  EXPECT_FALSE(multisong::check_section_preambles(document).has_value());
}

TEST(UpgradePre020Test, ACurrentDocumentIsLeftUnchanged) {
  TrackDocument document = read("@import std:drums\n# Songs\n## main\n@tempo 100\n# Sounds\n## bell\nsine 1\n");
  const TrackDocument before = document;
  // An expected equals a plain value only when it holds one, so an error would fail here just as
  // true would.
  EXPECT_EQ(upgrade_pre_0_20(document, "tune"), false);
  EXPECT_TRUE(document.sections == before.sections);
  EXPECT_EQ(document.preamble, before.preamble);
}

TEST(UpgradePre020Test, ADocumentWithSongsConvertsOnlyItsSounds) {
  TrackDocument document = read("@tempo 90\n# Songs\n## main\n@tempo 100\n# Sounds\nlead: saw 1\n");
  EXPECT_EQ(upgrade_pre_0_20(document, "tune"), true);
  // With a Songs section present the stray @tempo 90 stays in the preamble and creates no second
  // song.
  EXPECT_EQ(document.preamble, quillet::TextLines{"@tempo 90"});
  EXPECT_EQ(document.sections.songs.items.size(), 1u);
  EXPECT_EQ(document.sections.sounds.items.at(0).name, "lead");
}

TEST(UpgradePre020Test, APreambleOfImportsAndBlanksGivesNoSong) {
  TrackDocument plain = read("@import std:drums\n\n# Layers\n## a\nlead 0 0 1\n");
  EXPECT_EQ(upgrade_pre_0_20(plain, "tune"), false);
  EXPECT_TRUE(plain.sections.songs.items.empty());
  // Left exactly as it was, blank line included.
  EXPECT_EQ(plain.preamble, (quillet::TextLines{"@import std:drums", ""}));
  TrackDocument with_sound = read("@import std:drums\n# Sounds\nlead: saw 1\n");
  // True comes from the sound alone; the import beside it still makes no song.
  EXPECT_EQ(upgrade_pre_0_20(with_sound, "tune"), true);
  EXPECT_TRUE(with_sound.sections.songs.items.empty());
}

TEST(UpgradePre020Test, ASongWithoutLayersGetsEveryLayer) {
  TrackDocument document = read("@tempo 96\n# Layers\n## lead\nlead 0 0 1\n## bass\nbass 0 -12 1\n## lead\n");
  ASSERT_EQ(upgrade_pre_0_20(document, "song"), true);
  // Layers are listed by heading in document order, so the second lead heading appears again.
  EXPECT_EQ(document.sections.songs.items.at(0).value.layers, (std::vector<std::string>{"lead", "bass", "lead"}));
  EXPECT_TRUE(document.preamble.empty());
}

TEST(UpgradePre020Test, JumpTargetsBecomeFileStems) {
  TrackDocument document =
      read("@jump outro.track\n@jump songs/outro.track\n@jump intro\n@jump part.2\n@jump-at 8 next.track\n");
  ASSERT_EQ(upgrade_pre_0_20(document, "song"), true);
  const multisong::Song& song = document.sections.songs.items.at(0).value;
  std::vector<std::string> targets;
  for (const auto& jump : song.jumps) targets.push_back(jump.target);
  // Directory and last extension are dropped, so part.2 becomes part, its .2 taken for an
  // extension. @jump-at fills its own list, which is why next is missing here.
  EXPECT_EQ(targets, (std::vector<std::string>{"outro", "outro", "intro", "part"}));
  EXPECT_EQ(song.jumps_at.at(0).jump.target, "next");
}

TEST(UpgradePre020Test, SampleEntriesWithQuotedPathsConvert) {
  TrackDocument document = read("# Songs\n## s\n# Sounds\nkick: sample \"drums/kick one.wav\", volume 0.8\n");
  ASSERT_EQ(upgrade_pre_0_20(document, "song"), true);
  // The split at the comma leaves the quoted path whole, space included, and both entries start
  // with old setting keys, so both get the @.
  EXPECT_EQ(document.sections.sounds.items.at(0).value,
            sound_of({"@sample \"drums/kick one.wav\"", "@volume 0.8"}));
}

TEST(UpgradePre020Test, FailuresCarryTheirTexts) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // Names are trimmed, so ' bell ' collides with the bell block. In the kick row the third quote
  // stays open and the path holds a comma, so a split could cut the path in two.
  const Case cases[] = {
      {"# Sound lead\nsaw 1\n# Sounds\nlead: saw 1\n",
       "'# Sound lead' is a pre-0.13 header carrying its name, older than this upgrade handles: rewrite it as a "
       "'## <name>' block under a plural section header by hand first"},
      {"# Songs\n## s\n# Sounds\njust some words\n",
       "'just some words' sits before the first block of '# Sounds' and is not a pre-0.20 sound definition either"},
      {"# Songs\n## s\n# Sounds\nkick: sample \"a,b.wav\"\"\n",
       "sound 'kick' has an unbalanced quote, so its entries cannot be split on commas safely"},
      {"# Songs\n## s\n# Sounds\n bell : saw 1\n## bell\nsine 1\n",
       "sound 'bell' is defined both in the old one-line syntax and as a '## bell' block"},
      // The errors of the item readers pass unchanged, counting entries or song lines
      // (the sound and song readers' errors carry their line twice, as a block line for the section list to move).
      {"# Songs\n## s\n# Sounds\nlead: saw 1, attack x\n", "line 2: invalid number for duration: 'x'"},
      {"@tempo 96\n@tempo fast\n", "line 2: invalid number for tempo: 'fast'"},
  };
  for (const Case& c : cases) EXPECT_EQ(upgrade_error(c.text), c.message) << c.text;
  // A bare Sound header names no item, so it is not refused and the one-line sound converts.
  EXPECT_EQ(upgrade_error("# Sound\nsaw 1\n# Sounds\nlead: saw 1\n"), "converted");
}

// Only the old headers that named an item (a heading in the singular, then a name)
// are refused; any other section the format does not know is free text.
TEST(UpgradePre020Test, OnlyHeadersNamingAnItemAreRefused) {
  // Near misses of the refused pattern: Songs is plural, sound lead is lower case, Soundlead has
  // no gap and Sound has no name.
  for (const std::string_view title : {"Notes for the composer", "My notes", "Sounds good", "Songs\tto write",
                                       "sound lead", "Soundlead", "Sound"}) {
    const std::string text = "# Songs\n## s\n# " + std::string(title) + "\nfree text\n";
    TrackDocument document = read(text);
    const auto upgraded = upgrade_pre_0_20(document, "song");
    ASSERT_TRUE(upgraded.has_value()) << title << ": " << upgraded.error().message();
    EXPECT_FALSE(*upgraded) << title;
    EXPECT_EQ(document.unknown.at(0).lines, quillet::TextLines{"free text"}) << title;
  }
  // A tab separates heading and name as well as a space does, and the name may hold spaces, as in
  // bass line.
  for (const std::string_view title : {"Song intro", "Layer bass line", "Sound\tlead", "Sample kick", "Tuning just",
                                       "Scale minor", "Wave glass", "Subtitle calm", "Motif bell", "Snapshot quiet",
                                       "Reverb hall"}) {
    TrackDocument document = read("# Songs\n## s\n# " + std::string(title) + "\nx\n");
    EXPECT_FALSE(upgrade_pre_0_20(document, "song").has_value()) << title;
  }
}

// The refused header comes last, after lines that could already have been converted. They must be
// untouched: the one-line sound still sits in the section preamble and @tempo 96 has made no song.
TEST(UpgradePre020Test, ThePreThirteenCheckComesBeforeAnyChange) {
  TrackDocument document = read("@tempo 96\n# Sounds\nlead: saw 1\n# Sound old\nx\n");
  EXPECT_FALSE(upgrade_pre_0_20(document, "song").has_value());
  EXPECT_EQ(document.sections.sounds.preamble, quillet::TextLines{"lead: saw 1"});
  EXPECT_TRUE(document.sections.songs.items.empty());
}

}  // namespace
}  // namespace ostrel::track::upgrade
