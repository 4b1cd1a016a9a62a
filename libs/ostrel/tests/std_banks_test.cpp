/*
 * Checks the built-in bank texts against a table of expected titles, descriptions, tags and sound
 * names. bank_text looks a bank up by name and split divides it into blocks; the tests then parse
 * the sounds, the meta block or the import lines from there. The table from sound_banks is shared
 * and read-only, and its order must match the import order in std:instruments. That sixth bank
 * holds no sounds of its own, so it is missing from the table and has its own test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/sound.hpp"
#include "ostrel/track/format/source.hpp"
#include "quillet/blocks.hpp"
#include "quillet/import_list.hpp"
#include "quillet/meta.hpp"

namespace ostrel::track::format::source {
namespace {

// The text fields are views of string literals, which live for the whole run. The sounds are
// listed in the order of the bank's headings, because the tests compare them by position.
struct SoundBank {
  std::string_view name;
  std::string_view title;
  std::string_view description;
  std::string_view tag;
  std::vector<std::string> sounds;
};

const std::vector<SoundBank>& sound_banks() {
  // Built on the first call and shared after that. A sound added to a bank must be added here at
  // the same position, and the total in NoTwoSoundsShareAName must go up with it.
  static const std::vector<SoundBank> banks{
      {"std:orchestral", "Orchestral Sounds",
       "Acoustic-style instrument palette: mallets, winds, reed/sax, piano and pads", "orchestral",
       {"lead", "marimba", "glock", "pluck", "pad", "bass", "drone", "reed", "flute", "sax", "piano", "panflute",
        "horn", "strings", "timpani"}},
      {"std:chiptune", "Chiptune Sounds", "8-bit style square/saw leads, bass and blips for retro or action tracks",
       "chiptune", {"pulse1", "pulse2", "tri_bass", "blip", "arp", "lead_saw", "noise_hit"}},
      {"std:drums", "Drum Sounds", "Synthesized percussion kit: kick, snare, toms, hats, claps and rim", "drums",
       {"kick", "tom", "snare", "clap", "rim", "hihat", "openhat"}},
      {"std:electronic", "Electronic Sounds",
       "Dark synth palette: pulse and grit bass, stabs, a razor lead, ping, sub boom and a riser", "electronic",
       {"pulse", "grit", "stab", "razor", "ping", "boom", "riser"}},
      {"std:japanese", "Japanese Sounds", "Koto, shamisen, shakuhachi, wind bell and taiko", "japanese",
       {"koto", "shamisen", "shaku", "furin", "taiko"}},
  };
  return banks;
}

// An unknown name fails the test but still yields an empty text, so callers can go on without
// touching an empty optional.
std::string_view bank_text(std::string_view name) {
  const auto text = std_source(name);
  EXPECT_TRUE(text.has_value()) << name;
  return text.value_or("");
}

// A failed split gives an empty document, which is why the tests check the number of blocks or use
// at() before they index.
quillet::SplitDocument split(std::string_view name) {
  auto split = quillet::split_document(bank_text(name));
  EXPECT_TRUE(split.has_value()) << name;
  return split.value_or(quillet::SplitDocument{});
}

// The last line gets a newline too, to match what Sound::serialize writes.
std::string joined(const quillet::TextLines& lines) {
  std::string text;
  for (const std::string_view line : lines) text.append(line).append("\n");
  return text;
}

TEST(StdBanksTest, TheTableHoldsSixBanksInOrder) {
  std::vector<std::string_view> names;
  for (const Bank& bank : std_banks()) names.push_back(bank.name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"std:orchestral", "std:chiptune", "std:drums", "std:electronic",
                                                  "std:japanese", "std:instruments"}));
}

TEST(StdBanksTest, EverySoundReadsAndIsWrittenBackLineForLine) {
  for (const SoundBank& bank : sound_banks()) {
    const quillet::SplitDocument document = split(bank.name);
    // The two blocks are Meta and Sounds, in that order.
    ASSERT_EQ(document.blocks.size(), 2u) << bank.name;
    const quillet::Block& sounds = document.blocks[1];
    EXPECT_EQ(sounds.title, "Sounds");
    // Text between the "# Sounds" heading and the first "## " heading would land in these lines
    // and belong to no sound.
    EXPECT_TRUE(sounds.lines.empty()) << bank.name;
    std::vector<std::string> names;
    for (const quillet::Instance& instance : sounds.instances) {
      names.push_back(instance.title);
      EXPECT_TRUE(instance.instances.empty()) << instance.title;
      const auto sound = song::Sound::parse(instance.lines);
      ASSERT_TRUE(sound.has_value()) << bank.name << " " << instance.title << ": " << sound.error().message();
      // Each sound is already in the writer's form: nothing left out, nothing at a default.
      std::string written;
      sound->serialize(written);
      // serialize writes no blank lines, so this match also requires that the blank line between
      // two sounds is not part of instance.lines.
      EXPECT_EQ(written, joined(instance.lines)) << bank.name << " " << instance.title;
    }
    EXPECT_EQ(names, bank.sounds) << bank.name;
  }
}

TEST(StdBanksTest, SoundLinesMeanWhatTheySay) {
  const quillet::SplitDocument document = split("std:orchestral");
  ASSERT_EQ(document.blocks.size(), 2u);
  // "strings" is the fourteenth sound, index 13. at() throws if the bank becomes shorter, and the
  // title check catches a changed order.
  const auto& strings = document.blocks[1].instances.at(13);
  ASSERT_EQ(strings.title, "strings");
  const auto sound = song::Sound::parse(strings.lines);
  ASSERT_TRUE(sound.has_value());
  ASSERT_EQ(sound->harmonics.size(), 3u);
  EXPECT_EQ(sound->harmonics[0], (song::Harmonic{"saw", 1.0f, 0.35f, 0.0f}));
  EXPECT_EQ(sound->harmonics[2], (song::Harmonic{"sine", 2.0f, 0.2f, 0.0f}));
  EXPECT_EQ(sound->attack, (song::EnvelopeStage{0.25f, song::CurveShape::ease_in()}));
  EXPECT_EQ(sound->decay, (song::EnvelopeStage{1.2f, song::CurveShape::ease_out()}));
  EXPECT_FLOAT_EQ(sound->sustain, 0.6f);
  EXPECT_FLOAT_EQ(sound->volume, 0.25f);
}

TEST(StdBanksTest, MetaHoldsTitleDescriptionAndTag) {
  for (const SoundBank& bank : sound_banks()) {
    const quillet::SplitDocument document = split(bank.name);
    ASSERT_FALSE(document.blocks.empty());
    EXPECT_EQ(document.blocks[0].title, "Meta");
    const auto meta = quillet::meta::Meta::from_block(document.blocks[0].lines, document.blocks[0].instances);
    ASSERT_TRUE(meta.has_value()) << bank.name;
    EXPECT_EQ(meta->title, std::string(bank.title));
    EXPECT_EQ(meta->description, std::string(bank.description));
    EXPECT_EQ(meta->tags, std::vector<std::string>{std::string(bank.tag)});
    // Text before the first heading goes to the preamble, where std:instruments keeps its imports;
    // a sound bank has none.
    EXPECT_TRUE(document.preamble.empty()) << bank.name;
  }
}

TEST(StdBanksTest, BanksAreLaidOutLineByLine) {
  for (const SoundBank& bank : sound_banks()) {
    const std::string_view text = bank_text(bank.name);
    const std::string head = std::string("# Meta\n\n@title ") + std::string(bank.title) + "\n\n## Description\n\n" +
                             std::string(bank.description) + "\n\n## Tags\n\n" + std::string(bank.tag) +
                             "\n\n# Sounds\n\n";
    // This must be an ASSERT: substr below throws if the text is shorter than the head.
    ASSERT_TRUE(text.starts_with(head)) << bank.name;
    EXPECT_FALSE(text.contains('\r')) << bank.name;
    // The walk below would not notice an extra blank line at the end, because removing it leaves
    // an empty rest and the loop simply stops.
    EXPECT_TRUE(text.ends_with('\n') && !text.ends_with("\n\n")) << bank.name;
    // After the head: one sound per paragraph, one blank line between them.
    std::string_view rest = text.substr(head.size());
    std::size_t paragraphs = 0;
    while (!rest.empty()) {
      const auto end = rest.find("\n\n");
      // The paragraph keeps its own newline, and both newlines are removed from the rest. For "##
      // a\nx\n\n## b\n" the find gives 6, the paragraph is the first 7 characters, and 8 are
      // removed. A second blank line would start the next paragraph with '\n' and fail the heading
      // check.
      const std::string_view paragraph = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
      // at() throws when the text holds more paragraphs than the table has names, instead of
      // reading past the end.
      EXPECT_TRUE(paragraph.starts_with("## " + bank.sounds.at(paragraphs) + "\n")) << paragraph;
      EXPECT_EQ(paragraph.find("\n#"), std::string_view::npos) << paragraph;  // no second heading in it
      ++paragraphs;
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    }
    EXPECT_EQ(paragraphs, bank.sounds.size()) << bank.name;
  }
}

// Names must differ across the banks and not just inside one, since std:instruments imports all
// five together. The set drops duplicates, so a repeated name makes it smaller than the count.
TEST(StdBanksTest, NoTwoSoundsShareAName) {
  std::set<std::string> names;
  std::size_t count = 0;
  for (const SoundBank& bank : sound_banks()) {
    const quillet::SplitDocument document = split(bank.name);
    for (const quillet::Instance& instance : document.blocks.at(1).instances) {
      names.insert(instance.title);
      ++count;
    }
  }
  // 15 + 7 + 7 + 7 + 5 sounds, in table order.
  EXPECT_EQ(count, 41u);
  EXPECT_EQ(names.size(), count);
}

TEST(StdBanksTest, InstrumentsIsExactlyTheFiveImportLines) {
  const std::string_view text = bank_text("std:instruments");
  EXPECT_EQ(text,
            "@import std:orchestral\n@import std:chiptune\n@import std:drums\n@import std:electronic\n"
            "@import std:japanese\n");
  // Import lines stand under no heading, so the split puts them in the preamble and finds no
  // blocks.
  const quillet::SplitDocument document = split("std:instruments");
  EXPECT_TRUE(document.blocks.empty());
  const auto imports = quillet::imports::parse_imports(document.preamble);
  ASSERT_EQ(imports.size(), 5u);
  for (std::size_t i = 0; i < imports.size(); ++i) {
    EXPECT_EQ(imports[i], (quillet::imports::Import{std::string(sound_banks()[i].name), std::nullopt, false}));
  }
}

// The lookup does not trim, fold case or complete a name: one extra space or a capital letter is a
// miss, and so is the bare scheme. std_source and std_import must agree on these misses.
TEST(StdBanksTest, LookupIsExact) {
  // Index 2 is std:drums in the order fixed by TheTableHoldsSixBanksInOrder.
  EXPECT_EQ(std_source("std:drums"), std_banks()[2].text);
  for (const std::string_view miss : {"std:Drums", "std:drums ", " std:drums", "std:", "std:all", "drums", ""}) {
    EXPECT_FALSE(std_source(miss).has_value()) << miss;
    EXPECT_FALSE(std_import(std::string(miss)).has_value()) << miss;
  }
  EXPECT_EQ(std_import("std:japanese"), std::string(bank_text("std:japanese")));
}

// This checks the form of a path and not whether the bank exists: "std:" passes here although
// std_source finds nothing for it. The scheme must be at the very start, in lower case and with
// its colon.
TEST(StdBanksTest, StdPathsAreValidTextBeginningWithTheScheme) {
  EXPECT_TRUE(is_std_path("std:"));
  EXPECT_TRUE(is_std_path("std:anything/else"));
  EXPECT_FALSE(is_std_path("std"));
  EXPECT_FALSE(is_std_path("Std:drums"));
  EXPECT_FALSE(is_std_path("./std:drums"));
  // The byte 0xFF cannot occur in UTF-8, so the right prefix alone is not enough.
  EXPECT_FALSE(is_std_path("std:\xFF"));
}

}  // namespace
}  // namespace ostrel::track::format::source
