// Documents that import the built-in banks, resolved with the sources read by
// `track::read_source`.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/sound.hpp"
#include "ostrel/track/format/source.hpp"
#include "ostrel/track/read_source.hpp"
#include "quillet/import_resolution.hpp"
#include "quillet/section_list.hpp"

namespace ostrel::track {
namespace {

namespace fs = std::filesystem;

// Just the sounds of a track document, enough to merge banks into.
struct BankSound {
  song::Sound sound;

  // Wraps the sound's own error in a quillet error, because the section list expects its items to
  // fail with that type.
  static std::expected<BankSound, quillet::ParseError> parse(const quillet::TextLines& body) {
    auto sound = song::Sound::parse(body);
    if (!sound) return std::unexpected(quillet::ParseError::Section{quillet::AnyError(sound.error())});
    return BankSound{std::move(*sound)};
  }
  void serialize(std::string& out) const { sound.serialize(out); }
};

struct SoundSections {
  quillet::SectionList<BankSound> sounds;

  std::expected<bool, quillet::ParseError> try_parse_into(std::string_view title, const quillet::TextLines& lines,
                                                          std::span<const quillet::Instance> instances) {
    // False says the title isn't one this type takes, which differs from an error, where a sounds
    // section was found but couldn't be read.
    if (title != "Sounds") return false;
    if (auto taken = sounds.take_section(lines, instances); !taken) return std::unexpected(std::move(taken.error()));
    return true;
  }
  void set_origin(const fs::path& path) { sounds.set_origin(path); }
  void qualify_collisions(SoundSections& incoming, std::string_view alias) const {
    // Only incoming names are changed: collisions are looked up against this document's sounds,
    // and the renames are applied to the import. The document's own references by name therefore
    // keep their meaning.
    incoming.sounds.apply_renames(incoming.sounds.collisions(sounds, alias));
  }
  void merge_first_wins(SoundSections&& other) { sounds.merge_first_wins(std::move(other.sounds)); }
  void serialize(std::string& out) const { sounds.serialize("Sounds", out); }
};

struct CountingLoader {
  std::vector<fs::path> asked{};

  std::optional<std::string> operator()(const fs::path& path, bool) {
    // Recorded before the read, so paths that can't be read show up in the list as well.
    asked.push_back(path);
    auto text = read_source(path);
    if (!text) return std::nullopt;
    return std::move(*text);
  }
};

quillet::Document<SoundSections> resolved(std::string_view text, CountingLoader& loader) {
  auto document = quillet::Document<SoundSections>::parse_with(text, false);
  EXPECT_TRUE(document.has_value());
  // EXPECT_TRUE reports a failure but doesn't leave the function, so this return is what keeps a
  // failed parse from being dereferenced below.
  if (!document) return {};
  const auto result = quillet::imports::resolve_imports_with_strictness(*document, std::nullopt, false, false, loader);
  // The text after << is evaluated only when the expectation fails, so error() isn't called on a
  // good result.
  EXPECT_TRUE(result.has_value()) << result.error().message();
  return std::move(*document);
}

TEST(BankImportTest, InstrumentsBringsEverySoundOfTheFiveBanksOnce) {
  CountingLoader loader;
  const auto document = resolved(
      "@import std:instruments\n@import std:drums\n@import std:Drums\n@import https://example.com/kit.track\n",
      loader);
  // The document's own std:drums isn't asked for again, since std:instruments has already brought
  // it in. std:Drums differs in case and is asked for as a path of its own, yet the comparison
  // below shows that it adds no sounds.
  EXPECT_EQ(loader.asked, (std::vector<fs::path>{"std:instruments", "std:orchestral", "std:chiptune", "std:drums",
                                                 "std:electronic", "std:japanese", "std:Drums",
                                                 "https://example.com/kit.track"}));
  std::vector<std::pair<std::string, std::string>> expected;
  // The expected list is read from the bank texts themselves, so the merged sounds must follow the
  // order of std_banks and, within a bank, the order of its blocks.
  for (const auto& bank : format::source::std_banks()) {
    auto split = quillet::split_document(bank.text);
    ASSERT_TRUE(split.has_value());
    for (const auto& block : split->blocks) {
      if (block.title != "Sounds") continue;
      for (const auto& instance : block.instances) expected.emplace_back(instance.title, bank.name);
    }
  }
  // Without a fixed total, two empty lists would compare equal and the test would pass. Adding a
  // sound to a bank or removing one means changing this number.
  ASSERT_EQ(expected.size(), 41u);
  std::vector<std::pair<std::string, std::string>> merged;
  // origin can be dereferenced because the document defines no sounds itself, so each item should
  // have come from an import.
  for (const auto& item : document.sections.sounds.items) merged.emplace_back(item.name, item.origin->string());
  EXPECT_EQ(merged, expected);
  // Only the banks' sounds arrive, not their meta sections.
  EXPECT_TRUE(document.meta.is_empty());
}

TEST(BankImportTest, AnAliasedBankQualifiesTheNamesTheDocumentHasToo) {
  CountingLoader loader;
  const auto document = resolved("@import std:drums as kit\n\n# Sounds\n\n## kick\nsaw 1\n", loader);
  const auto& sounds = document.sections.sounds;
  // One kick from the document and seven sounds from the bank. Both kicks survive because the
  // alias gives the bank's one a different name; tom meets no namesake and stays without the
  // prefix.
  ASSERT_EQ(sounds.items.size(), 8u);
  EXPECT_EQ(sounds.items[0].name, "kick");
  EXPECT_FALSE(sounds.items[0].origin.has_value());
  EXPECT_EQ(sounds.items[1].name, "kit::kick");
  EXPECT_EQ(sounds.items[2].name, "tom");
  // Shows that the qualified name holds the bank's kick and not a copy of the document's, whose
  // body is a single harmonic line without a slide.
  EXPECT_EQ(sounds.get("kit::kick")->sound.slide_amount, 5.0f);
}

}  // namespace
}  // namespace ostrel::track
