/*
 * Checks how a Document keeps its content, base text, history and modified flag in step while it
 * is loaded, edited, adopted, reloaded, merged and saved. The helpers form a sequence: loaded_from
 * reads a file, edit makes an unsaved change, and expect_still_edited confirms that a later call
 * left that change alone. TextFormat refuses the texts here that begin with "broken", which gives
 * the tests a load error on demand. SharingFormat takes its place where a test has to see what the
 * history stores and how often content is copied.
 */
#include "morvane/document.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "text_format.hpp"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::Text;
using testing::TextFormat;
using TextDocument = Document<TextFormat>;

// Five lines leave room for changes to the first and last, which merge, and for two different
// changes to the second, which collide.
const std::string base = "one\ntwo\nthree\nfour\nfive\n";

// A document loaded from a file of the scratch folder, as an open of that file makes it.
TextDocument loaded_from(const fs::path& file) {
  // The file is given twice: inside the Text as part of the content, and in document.path as the
  // place the document has on disk.
  TextDocument document(Text{tavrin::test::read_file(file), file});
  document.path = file;
  return document;
}

// The content changed by an edit that is not saved.
void edit(TextDocument& document) {
  // Assigning to content touches neither the flag nor the history, so the flag has to be set by
  // hand.
  document.content.lines = "edited\n";
  document.modified = true;
}

// Still the edited document, untouched by what failed or had nothing to do.
void expect_still_edited(const TextDocument& document) {
  EXPECT_EQ(document.content.lines, "edited\n");
  // Fits only a document that began as "a\n" and then went through edit.
  EXPECT_EQ(document.base_text, "a\n");
  EXPECT_TRUE(document.modified);
}

TEST(Document, StartsCleanWithItsStoredTextAsTheBase) {
  const TextDocument document(Text{"a\nb\n", std::nullopt});
  EXPECT_EQ(document.base_text, "a\nb\n");
  EXPECT_EQ(document.history.entries().size(), 1u);
  EXPECT_EQ(document.history.current(), document.content);
  EXPECT_EQ(document.history.saved(), 0u);
  // Zero stands for no limit, so the history of a new document grows without dropping entries.
  EXPECT_EQ(document.history.limit(), 0u);
  EXPECT_EQ(document.path, std::nullopt);
  EXPECT_FALSE(document.watcher);
  EXPECT_EQ(document.backups, 1u);
  EXPECT_FALSE(document.modified);
  EXPECT_FALSE(document.has_unsaved_changes());
}

TEST(Document, UnsavedChangesComeFromTheFlagOrTheSavedMarker) {
  TextDocument flagged(Text{"a\n", std::nullopt});
  // The marker and the cursor are both still on entry 0, so the flag alone decides.
  flagged.modified = true;
  EXPECT_TRUE(flagged.has_unsaved_changes());

  TextDocument moved_on(Text{"a\n", std::nullopt});
  moved_on.history.checkpoint(Text{"b\n", std::nullopt});
  EXPECT_TRUE(moved_on.has_unsaved_changes());  // the marker is behind the cursor
  moved_on.history.step_back();
  EXPECT_FALSE(moved_on.has_unsaved_changes());

  TextDocument lost_marker(Text{"a\n", std::nullopt});
  lost_marker.history.checkpoint(Text{"b\n", std::nullopt});
  lost_marker.history.mark_saved();
  lost_marker.history.step_back();
  lost_marker.history.checkpoint(Text{"c\n", std::nullopt});  // drops the saved entry
  // The marker was on entry 1, which the new checkpoint cut off. With no marker there is nothing
  // for the cursor to match, so the document counts as unsaved though its flag was never set.
  EXPECT_EQ(lost_marker.history.saved(), std::nullopt);
  EXPECT_TRUE(lost_marker.has_unsaved_changes());
}

TEST(Document, AdoptingMakesTheContentTheCleanStateAndKeepsTheFileSettings) {
  const tavrin::test::ScratchFolder scratch;
  TextDocument document = loaded_from(scratch.write("song.txt", "a\n"));
  // Differs from the default of 1, so that a fall back to the default would show below.
  document.backups = 3;
  document.history.checkpoint(Text{"edited\n", std::nullopt});
  document.modified = true;
  document.adopt(Text{"adopted\n", std::nullopt});
  EXPECT_EQ(document.content.lines, "adopted\n");
  EXPECT_EQ(document.base_text, "adopted\n");
  // The earlier entries are gone, so stepping back cannot undo an adoption.
  EXPECT_EQ(document.history.entries().size(), 1u);
  EXPECT_EQ(document.history.current(), document.content);
  EXPECT_FALSE(document.has_unsaved_changes());
  // The adopted Text carries no path, yet the document keeps its own.
  EXPECT_EQ(document.path, scratch.path() / "song.txt");
  EXPECT_EQ(document.backups, 3u);
}

TEST(Document, ReloadWithoutAFileChangesNothing) {
  TextDocument document(Text{"a\n", std::nullopt});
  edit(document);
  // Having no file to read counts as success with nothing to do, not as an error.
  EXPECT_TRUE(document.reload());
  expect_still_edited(document);
}

// A document of a file on disk with an unsaved edit.
class EditedFile : public ::testing::Test {
 protected:
  // The members are complete before this body runs, so edit gets a document already loaded from
  // the file.
  EditedFile() { edit(document); }

  // The order of these three members matters: file is written through scratch, and document is
  // read from file.
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("song.txt", "a\n");
  TextDocument document = loaded_from(file);
};

TEST_F(EditedFile, ReloadAdoptsWhatTheFileHoldsNow) {
  scratch.write("song.txt", "changed on disk\n");
  ASSERT_TRUE(document.reload());
  // The unsaved "edited\n" is discarded; a reload takes the disk's side outright, where merge_disk
  // combines the two.
  EXPECT_EQ(document.content, (Text{"changed on disk\n", file}));
  EXPECT_EQ(document.base_text, "changed on disk\n");
  EXPECT_FALSE(document.has_unsaved_changes());
}

TEST_F(EditedFile, AFailedReloadSaysWhyAndLeavesTheDocumentAsItWas) {
  // This file can be read but not parsed, so the error is of the Format kind; once the file is
  // removed below, the read itself fails and gives Io.
  scratch.write("song.txt", "broken\n");
  const auto refused = document.reload();
  ASSERT_FALSE(refused);
  EXPECT_TRUE(std::holds_alternative<TextDocument::Error::Format>(refused.error().kind));
  EXPECT_EQ(refused.error().message(), "refused: broken text");

  fs::remove(file);
  const auto missing = document.reload();
  ASSERT_FALSE(missing);
  ASSERT_TRUE(std::holds_alternative<TextDocument::Error::Io>(missing.error().kind));
  EXPECT_EQ(std::get<TextDocument::Error::Io>(missing.error().kind).error,
            std::errc::no_such_file_or_directory);
  EXPECT_EQ(missing.error().message(), std::generic_category().message(ENOENT));

  // Checked after both failures, so neither of them may have changed the document.
  expect_still_edited(document);
}

TEST(Document, MergingTheDiskKeepsBothSidesChangesAsUnsavedContent) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("song.txt", base);
  TextDocument document = loaded_from(file);
  // The merge has three inputs: the base text from the load, this content with a new first line,
  // and the file with a new last line.
  document.content.lines = "ONE\ntwo\nthree\nfour\nfive\n";
  // Records our side before the merge, so that the checks below can tell whether the merge touched
  // the history.
  document.history.checkpoint(document.content);
  scratch.write("song.txt", "one\ntwo\nthree\nfour\nFIVE\n");
  ASSERT_TRUE(document.merge_disk());
  EXPECT_EQ(document.content, (Text{"ONE\ntwo\nthree\nfour\nFIVE\n", file}));
  // The merged text is not on disk yet, so it has to count as unsaved.
  EXPECT_TRUE(document.modified);
  // The base remains the text first loaded, not the newer text read for the merge.
  EXPECT_EQ(document.base_text, base);
  EXPECT_EQ(document.history.entries().size(), 2u);
  EXPECT_EQ(document.history.current().lines, "ONE\ntwo\nthree\nfour\nfive\n");
}

TEST(Document, AMergeThatCannotBeMadeLeavesTheDocumentUntouched) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path file = scratch.write("song.txt", base);
  TextDocument document = loaded_from(file);
  // The flag stays false here, so that the checks at the end show that a failed merge does not set
  // it.
  document.content.lines = "one\nTWO\nthree\nfour\nfive\n";
  const TextDocument::Content before = document.content;

  scratch.write("song.txt", "one\nzwei\nthree\nfour\nfive\n");
  EXPECT_FALSE(document.merge_disk());  // both changed the second line
  // Theirs adds a line above "one" and ours changes the line below it, so the sides do not
  // collide. The result begins "broken\none\nTWO\n", and the format refuses it.
  scratch.write("song.txt", "broken\none\ntwo\nthree\nfour\nfive\n");
  EXPECT_FALSE(document.merge_disk());  // merges, but the result does not load
  fs::remove(file);
  EXPECT_FALSE(document.merge_disk());  // nothing to read

  EXPECT_EQ(document.content, before);
  EXPECT_FALSE(document.modified);
  EXPECT_EQ(document.base_text, base);
  EXPECT_EQ(document.history.entries().size(), 1u);
  EXPECT_EQ(document.history.saved(), 0u);

  TextDocument untitled(Text{base, std::nullopt});
  EXPECT_FALSE(untitled.merge_disk());
  EXPECT_FALSE(untitled.modified);
}

TEST(Document, FileDialogsStartInTheFilesFolderElseTheCurrentOne) {
  const tavrin::test::ScratchFolder scratch;
  fs::create_directories(scratch.path() / "songs");
  const tavrin::test::ScopedCurrentFolder inside(scratch.path());
  TextDocument document(Text{"", std::nullopt});
  EXPECT_EQ(document.dialog_directory(), scratch.path());
  document.path = scratch.path() / "songs" / "theme.txt";
  EXPECT_EQ(document.dialog_directory(), scratch.path() / "songs");
  // A bare file name has an empty parent path, so the current folder is used instead of an empty
  // one.
  document.path = "theme.txt";
  EXPECT_EQ(document.dialog_directory(), scratch.path());
}

// A format whose history keeps a shared form of its contents, counting what it writes
// out and what it copies into that form.
struct SharingFormat : testing::TextFormat {
  struct Kept {
    // Shared and const, so copies of an entry refer to one text that none of them can change.
    std::shared_ptr<const Text> text;
  };
  // The counters are static and outlive a test, so a test that reads them sets them to zero first.
  static inline int stores = 0;
  static inline int keeps = 0;

  static std::string store(const Text& content) {
    ++stores;
    return content.lines;
  }
  static Kept keep(const Text& content) {
    ++keeps;
    return {std::make_shared<const Text>(content)};
  }
  // Compares the lines alone, so the check needs neither a new Kept nor a written-out text.
  static bool holds(const Kept& kept, const Text& content) { return kept.text->lines == content.lines; }
};
// Stops the build if the members above no longer match the concept, before a test can run with a
// different kind of entry.
static_assert(KeepsOwnForm<SharingFormat>);

TEST(Document, ALoadedDocumentKeepsTheTextItWasReadFromAndTheKeptFormItWasGiven) {
  SharingFormat::stores = SharingFormat::keeps = 0;
  const auto shared = std::make_shared<const Text>(Text{"one\n", std::nullopt});
  // Laid out otherwise than the format writes it: the base is the text as it was read.
  Document<SharingFormat> document(Text{"one\n", std::nullopt}, "  one\n", SharingFormat::Kept{shared});
  EXPECT_EQ(document.base_text, "  one\n");
  // Compares pointers, not texts: the history must hold the very object it was given.
  EXPECT_EQ(document.history.current().text, shared);
  EXPECT_FALSE(document.has_unsaved_changes());
  EXPECT_EQ(SharingFormat::stores, 0) << "the content was written out again";
  EXPECT_EQ(SharingFormat::keeps, 0) << "the content was copied again";

  // A new document and an adopted content are kept in the format's form too.
  Document<SharingFormat> fresh(Text{"two\n", std::nullopt});
  fresh.adopt(Text{"three\n", std::nullopt});
  EXPECT_EQ(fresh.history.current().text->lines, "three\n");
  // One for the constructor and one for adopt.
  EXPECT_EQ(SharingFormat::keeps, 2);
}

TEST(Document, ASaveOfAContentItsHistoryHoldsAddsNoEntry) {
  tavrin::test::ScratchFolder scratch;
  Document<SharingFormat> document(Text{"one\n", std::nullopt});
  document.path = scratch.write("song.txt", "one\n");
  // The flag claims a change, but the current entry already holds "one\n", so the save adds
  // nothing. The later "two\n" is not held and becomes the second entry.
  document.modified = true;
  ASSERT_TRUE(document.save());
  EXPECT_EQ(document.history.entries().size(), 1u);
  document.content.lines = "two\n";
  document.modified = true;
  ASSERT_TRUE(document.save());
  ASSERT_EQ(document.history.entries().size(), 2u);
  EXPECT_EQ(document.history.current().text->lines, "two\n");
  EXPECT_FALSE(document.has_unsaved_changes());
}

}  // namespace
}  // namespace morvane
