/*
 * Checks how an import name becomes text: a known bank name gives built-in text, a URL is refused,
 * and other names are read as files. Failures are checked by error code and by full message,
 * mostly through read_failure, which picks the import error out of the result. The file tests work
 * on real files in a scratch folder, including odd names, special files and missing permissions.
 * The last test compares the outer track::read_source with the inner function that the unqualified
 * name calls here.
 */
#include "ostrel/track/read_source.hpp"

#include <gtest/gtest.h>

#include "ostrel/track/format/source/text_file.hpp"
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <variant>

#include "ostrel/track/format/source.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace ostrel::track::format::source {
namespace {

namespace fs = std::filesystem;

// A set is used because directory iteration has no fixed order. Only the paths are gathered, so a
// change to a file's content would not show.
std::set<fs::path> entries_of(const fs::path& folder) {
  std::set<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) entries.insert(entry.path());
  return entries;
}

// The result refers into the given expected, so that must outlive its use: callers keep it in a
// variable or use the code within the same statement.
const ParseError::ImportRead& read_failure(const std::expected<std::string, ParseError>& read) {
  // Static, so that the returned reference stays valid. It lets a test with the wrong outcome
  // record its failure and go on without a null access.
  static const ParseError::ImportRead none{};
  EXPECT_FALSE(read.has_value());
  // Calling error() on a result that holds a value is undefined, so this must come before the next
  // line.
  if (read) return none;
  const auto* failure = std::get_if<ParseError::ImportRead>(&read.error().value());
  EXPECT_NE(failure, nullptr) << read.error().message();
  return failure ? *failure : none;
}

TEST(ReadSourceTest, BankNamesGiveTheBankText) {
  for (const Bank& bank : std_banks()) {
    const auto text = read_source(std::string(bank.name));
    ASSERT_TRUE(text.has_value()) << bank.name;
    EXPECT_EQ(*text, bank.text);
  }
}

TEST(ReadSourceTest, UnknownBankNamesFailAsNotFound) {
  // Bank names match exactly: another case, a trailing space, a missing name or a path after the
  // name all fail.
  for (const std::string_view given : {"std:Drums", "std:drums ", "std:", "std:all", "std:drums/../drums"}) {
    const std::string name(given);
    const auto read = read_source(name);
    const auto& failure = read_failure(read);
    EXPECT_EQ(failure.path, name);
    // The code is the same as for a missing file, so only the message tells an unknown bank from
    // one.
    EXPECT_EQ(failure.error.code, std::errc::no_such_file_or_directory);
    EXPECT_EQ(read.error().message(),
              "import '" + name + "': read error: unknown std import (enable the 'std-instruments' feature)");
  }
}

TEST(ReadSourceTest, FilesAreReadAsText) {
  const tavrin::test::ScratchFolder folder("read-source-file");
  const std::string text = "# Sounds\n\n## koto \u00E9\ntriangle 0.7\n";
  // Comparing the expected with a string is false when it holds an error, so no separate check for
  // success is needed.
  EXPECT_EQ(read_source(folder.write("song.track", text)), text);
  EXPECT_EQ(read_source(folder.write("empty.track", "")), "");
}

TEST(ReadSourceTest, UnreadableFilesFailWithTheReadError) {
  const tavrin::test::ScratchFolder folder("read-source-unreadable");
  // In UTF-8 the byte E9 opens a three-byte character, and the t after it cannot continue one, so
  // the text is invalid.
  const fs::path invalid = folder.write("latin1.track", "# Sounds\n\xE9t\xE9\n");
  const fs::path missing = folder.path() / "missing.track";
  struct Case {
    fs::path path;
    std::errc kind;
    std::string text;
  };
  const Case cases[] = {
      {invalid, std::errc::illegal_byte_sequence, "stream did not contain valid UTF-8"},
      {missing, std::errc::no_such_file_or_directory, "No such file or directory"},
      {folder.path(), std::errc::is_a_directory, "Is a directory"},
      {"", std::errc::no_such_file_or_directory, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto read = read_source(c.path);
    const auto& failure = read_failure(read);
    EXPECT_EQ(failure.path, c.path.string());
    EXPECT_EQ(failure.error.code, c.kind) << c.path;
    EXPECT_EQ(read.error().message(), "import '" + c.path.string() + "': read error: " + c.text);
  }
}

TEST(ReadSourceTest, FilesLargerThanTheBoundAreRefusedUnread) {
  const tavrin::test::ScratchFolder folder("read-source-large");
  const fs::path large = folder.write("large.track", "");
  // Grows the empty file to one byte past the bound without building a text of that length in
  // memory.
  fs::resize_file(large, ostrel::track::format::source::max_text_file_bytes + 1);
  const auto read = read_source(large);
  ASSERT_FALSE(read);
  EXPECT_EQ(read_failure(read).error.code, std::errc::file_too_large);
  const fs::path fits = folder.write("fits.track", std::string(1000, '\n'));
  EXPECT_TRUE(read_source(fits));
}

TEST(ReadSourceTest, FilesWithoutPermissionFail) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  const tavrin::test::ScratchFolder folder("read-source-permission");
  const fs::path locked = folder.write("locked.track", "# Sounds\n");
  // The scratch folder can still remove this file, since deleting needs write permission on the
  // folder and not on the file.
  fs::permissions(locked, fs::perms::none);
  EXPECT_EQ(read_failure(read_source(locked)).error.code, std::errc::permission_denied);
}

TEST(ReadSourceTest, UrlsAreRefusedWithoutAnyDownload) {
  const tavrin::test::ScratchFolder folder("read-source-url");
  // A file whose path holds "://" exists, and is still not read.
  const fs::path file_like = folder.write(fs::path("x:") / "y.track", "# Sounds\n");
  // Built as a string because joining paths would put in a single slash. The system treats
  // repeated slashes as one, so this still names the file written above.
  const std::string lookalike = folder.path().string() + "/x://y.track";
  ASSERT_TRUE(fs::exists(lookalike));
  for (const std::string& url : {std::string("https://example.com/a.track"), std::string("file:///etc/passwd"),
                                std::string("ftp://host/x"), lookalike, std::string("a://")}) {
    const auto read = read_source(url);
    ASSERT_FALSE(read.has_value()) << url;
    EXPECT_EQ(read.error(), ParseError(ParseError::ImportDownload{url, "the 'online' feature is disabled"}));
    EXPECT_EQ(read.error().message(), "import download '" + url + "': the 'online' feature is disabled");
  }
  // The URL in the message is valid text even when the path is not.
  const auto read = read_source("https://host/\xFF.track");
  // The byte FF never occurs in UTF-8, so the message shows the replacement character in its
  // place.
  EXPECT_EQ(read.error().message(), "import download 'https://host/\uFFFD.track': the 'online' feature is disabled");
}

TEST(ReadSourceTest, OddPathsOnlyEverReadAFile) {
  const tavrin::test::ScratchFolder folder("read-source-odd");
  const fs::path odd = folder.write("$(touch pwned); `touch pwned2` | rm -rf x.track", "# Sounds\n");
  // Taken after the odd file is written, so that any entry found later and not now was made by a
  // read.
  const auto before = entries_of(folder.path());
  EXPECT_EQ(read_source(odd), "# Sounds\n");
  // A shell would run, expand or redirect these, and a formatter would act on the last. Here each
  // is just the name of a file that does not exist.
  for (const std::string_view name : {"$(touch pwned)", "`touch pwned`", "; touch pwned", "| touch pwned", "> pwned",
                                 "-rf", "~", "*", "..\n/pwned", "%s%n%x"}) {
    const auto read = read_source(folder.path() / name);
    EXPECT_EQ(read_failure(read).error.code, std::errc::no_such_file_or_directory) << name;
  }
  EXPECT_EQ(entries_of(folder.path()), before);
  // This path is relative to the working directory, where a command started by the read would have
  // left its file.
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(ReadSourceTest, ANulByteInThePathIsRefused) {
  const tavrin::test::ScratchFolder folder("read-source-nul");
  const fs::path real = folder.write("a.track", "# Sounds\n");
  // Cut at the NUL, the path would name the readable file above.
  const auto read = read_source(fs::path(real.string() + std::string("\0.png", 5)));
  EXPECT_EQ(read_failure(read).error.code, std::errc::invalid_argument);
}

TEST(ReadSourceTest, OnlyRegularFilesAreOpened) {
  const tavrin::test::ScratchFolder folder("read-source-special");
  const fs::path fifo = folder.path() / "pipe.track";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Neither blocks waiting for a writer nor reads without end.
  for (const fs::path& special : {fifo, fs::path("/dev/zero"), fs::path("/dev/null")}) {
    const auto read = read_source(special);
    const auto& failure = read_failure(read);
    EXPECT_EQ(failure.error.code, std::errc::invalid_argument) << special;
    EXPECT_EQ(read.error().message(), "import '" + special.string() + "': read error: not a regular file");
  }
  // A link to a regular file is followed.
  const fs::path target = folder.write("target.track", "# Layers\n");
  fs::create_symlink(target, folder.path() / "link.track");
  EXPECT_EQ(read_source(folder.path() / "link.track"), "# Layers\n");
}

TEST(ReadSourceTest, TheDocumentErrorShowsTheTrackErrorsText) {
  const auto wrapped = track::read_source("std:nothing");
  ASSERT_FALSE(wrapped.has_value());
  // The outer error holds a section error, whose source holds the track error. Each step is
  // asserted before its pointer is used.
  const auto* section = wrapped.error().get_if<quillet::ParseError::Section>();
  ASSERT_NE(section, nullptr);
  const auto* inner = section->source.get_if<ParseError>();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(*inner, read_source("std:nothing").error());
  EXPECT_EQ(wrapped.error().message(), inner->message());
  // The two fallbacks differ on purpose of the check: if both reads failed, the texts would still
  // not be equal.
  EXPECT_EQ(track::read_source("std:drums").value_or(""), read_source("std:drums").value_or("-"));
}

}  // namespace
}  // namespace ostrel::track::format::source
