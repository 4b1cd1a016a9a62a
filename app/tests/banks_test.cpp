// The sound names each instrument bank defines itself.

#include <gtest/gtest.h>

#include "tavrin/banks.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {
namespace {

using Names = std::vector<std::string>;

TEST(BankSounds, EachBuiltInBankListsItsOwnSoundsInNameOrder) {
  struct Case {
    std::string_view path;
    Names names;
  };
  const std::vector<Case> cases{
      {"std:orchestral",
       {"bass", "drone", "flute", "glock", "horn", "lead", "marimba", "pad", "panflute", "piano", "pluck", "reed", "sax",
        "strings", "timpani"}},
      {"std:chiptune", {"arp", "blip", "lead_saw", "noise_hit", "pulse1", "pulse2", "tri_bass"}},
      {"std:drums", {"clap", "hihat", "kick", "openhat", "rim", "snare", "tom"}},
      {"std:electronic", {"boom", "grit", "ping", "pulse", "razor", "riser", "stab"}},
      {"std:japanese", {"furin", "koto", "shaku", "shamisen", "taiko"}},
      // It only imports the five.
      {"std:instruments", {}},
      {"std:no-such-bank", {}},
  };
  // Vectors compare element by element, so the order counts too. An unknown bank gives the same
  // empty list as one without sounds of its own, so callers can't tell the two apart from the
  // result.
  for (const Case& c : cases) EXPECT_EQ(banks::bank_sounds(c.path), c.names) << c.path;
}

TEST(BankSounds, AFileListsItsOwnSoundsButNotThoseItImports) {
  const ScratchFolder folder{"banks"};
  // The sounds are written with zither before bell, so the expected order shows sorting by name,
  // not file order. The drums import would add names such as clap if imports were followed.
  const auto bank = folder.write("mine.track", "@import std:drums\n\n# Sounds\n\n## zither\nsine 1\n\n## bell\nsine 1\n");
  EXPECT_EQ(banks::bank_sounds(bank.string()), (Names{"bell", "zither"}));
}

TEST(BankSounds, AnUnreadableOrBrokenSourceListsNothing) {
  const ScratchFolder folder{"banks"};
  // The stray line stands before the first sound's heading and spoils the whole source: the
  // well-formed "a" after it isn't listed either.
  const auto broken = folder.write("broken.track", "# Sounds\n\nstray text\n## a\nsine 1\n");
  for (const std::string& path : {(folder / "missing.track").string(), folder.path().string(), broken.string(),
                                   std::string("https://example.org/bank.track")}) {
    EXPECT_EQ(banks::bank_sounds(path), Names{}) << path;
  }
}

}  // namespace
}  // namespace tavrin::test
