/*
 * Checks the parser on literal texts and the file reader on real files in a scratch folder. The
 * refused files are compared by kind and by message, so changing the wording of an error fails
 * here too.
 */
#include "vexil/key_value.hpp"
#include "vexil/read_text_file.hpp"

#include "tavrin_test/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using vexil::Error;

TEST(KeyValueText, ReadsKeysAndTrimmedValues) {
  // "names" ends at the first of its two spaces, and the rest is trimmed down to "rust rs",
  // carriage return included. The empty line, the blank line and "onlykey" add nothing, and the
  // last line counts without a newline.
  const auto map = vexil::text_to_key_value_map("names  rust rs \r\n\n   \nonlykey\nstrings\t\" \\\nlast value");
  ASSERT_TRUE(map);
  const vexil::KeyValueMap expected{{"names", "rust rs"}, {"strings", "\" \\"}, {"last", "value"}};
  EXPECT_EQ(*map, expected);
}

TEST(KeyValueText, AHashLineIsAnOrdinaryKey) {
  const auto map = vexil::text_to_key_value_map("# note\n#x y");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->at("#"), "note");
  EXPECT_EQ(map->at("#x"), "y");
}

TEST(KeyValueText, KeysAreCaseSensitive) {
  const auto map = vexil::text_to_key_value_map("Key a\nkey b");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 2u);
}

TEST(KeyValueText, DuplicateKeysAreAnError) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Both lines of the second text begin with white space, so both have the empty key and the
  // second one collides.
  for (const Case& c : {Case{"a 1\nb 2\na 3", "Duplicate key found: a"},
                        Case{"  indented\n\tagain", "Duplicate key found: "}}) {
    const auto map = vexil::text_to_key_value_map(c.text);
    ASSERT_FALSE(map) << c.text;
    EXPECT_EQ(map.error().kind, Error::Kind::DuplicateKey);
    EXPECT_EQ(map.error().message(), c.message);
  }
}

TEST(KeyValueText, UnicodeWhiteSpaceSeparates) {
  // U+3000 takes three bytes in UTF-8, so the value is right only if the whole character is
  // skipped.
  const auto map = vexil::text_to_key_value_map("key\u3000value");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->at("key"), "value");
}

TEST(KeyValueFile, ReadsARegularFile) {
  const tavrin::test::ScratchFolder folder("vexil");
  const auto path = folder.write("def.kestrune", "extensions rs\nnames rust\n");
  const auto map = vexil::file_to_key_value_map(path);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->at("names"), "rust");
}

TEST(KeyValueFile, RefusesWhatCannotBeReadSafely) {
  const tavrin::test::ScratchFolder folder("vexil");
  const auto fifo = folder / "pipe.kestrune";
  // Nobody opens this pipe for writing, so a blocking open would hang the test instead of failing
  // it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::filesystem::path path;
    Error::Kind kind;
    const char* message;
  };
  // In the Latin-1 row, 0xE9 opens a three-byte UTF-8 sequence but a space follows, so the text is
  // invalid. The big file is one byte over the default limit.
  const Case cases[] = {
      {folder / "missing", Error::Kind::OpenFailed, "Failed to open file"},
      {folder.path(), Error::Kind::NotRegularFile, "Not a regular file"},
      {fifo, Error::Kind::NotRegularFile, "Not a regular file"},
      {folder.write("latin1", "caf\xE9 au lait\n"), Error::Kind::ReadFailed, "Error reading file"},
      {folder.write("big", std::string(vexil::default_file_limit + 1, 'x')), Error::Kind::TooLarge,
       "File is too large"},
  };
  for (const Case& c : cases) {
    const auto map = vexil::file_to_key_value_map(c.path);
    ASSERT_FALSE(map) << c.path;
    EXPECT_EQ(map.error().kind, c.kind) << c.path;
    EXPECT_EQ(map.error().message(), c.message) << c.path;
  }
}

TEST(KeyValueFile, TheLimitIsInclusive) {
  const tavrin::test::ScratchFolder folder("vexil");
  const auto path = folder.write("exact", std::string(16, 'y'));
  EXPECT_TRUE(vexil::read_text_file(path, 16));
  EXPECT_EQ(vexil::read_text_file(path, 15).error().kind, Error::Kind::TooLarge);
}

}  // namespace
