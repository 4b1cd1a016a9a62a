/*
 * Checks how a song text becomes a model: the bytes must be UTF-8, the text must parse, and
 * imports are looked up beside the given path. An import that cannot be resolved leaves its sounds
 * out but does not fail the load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tavrin_test/scratch_folder.hpp"
#include "tavrin/format.hpp"

namespace tavrin::format {
namespace {

TEST(FormatTrack, BytesThatAreNotUtf8AreRefused) {
  const auto loaded = Track::load("# Songs\n\xc3(\n", std::nullopt);
  ASSERT_FALSE(loaded);
  // The offset counts from zero: "# Songs" and its newline fill bytes 0 to 7.
  EXPECT_EQ(loaded.error().message(), "not valid UTF-8: invalid UTF-8 sequence at byte 8");
  EXPECT_EQ(check_utf8("caf\xc3\xa9"), std::nullopt);
  EXPECT_EQ(check_utf8("\xed\xa0\x80")->valid_up_to, 0u);  // a surrogate
}

TEST(FormatTrack, AParseFailureCarriesTheReadersMessage) {
  const auto loaded = Track::load("@tempo 120\n", std::nullopt);
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().message().starts_with("parse error: line 1: '@tempo' outside a song block"))
      << loaded.error().message();
}

TEST(FormatTrack, ImportsResolveAgainstTheFolderOfThePath) {
  test::ScratchFolder folder("format");
  std::ofstream(folder / "lib.track") << "# Sounds\n\n## lib\nsine 1\n";
  const std::string text = "@import lib.track\n# Songs\n\n## s\n";
  const auto beside = Track::load(text, folder / "song.track");
  ASSERT_TRUE(beside) << beside.error().message();
  EXPECT_TRUE(beside->sounds.contains("lib"));
  // Storing writes the normal form: a blank line after the import, and a tempo of 120 that the
  // loaded text did not state.
  EXPECT_EQ(Track::store(*beside), "@import lib.track\n\n# Songs\n\n## s\n@tempo 120\n");
  // A bare file name has no folder to resolve against.
  EXPECT_FALSE(Track::load(text, std::filesystem::path("song.track"))->sounds.contains("lib"));
  // With no path at all the result is the same as with a bare name.
  EXPECT_FALSE(Track::load(text, std::nullopt)->sounds.contains("lib"));
}

}  // namespace
}  // namespace tavrin::format
