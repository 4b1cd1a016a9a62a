/*
 * Drives `write_atomic` and `AtomicFile::create` against targets that are not plain files: FIFOs,
 * devices, folders, loops and chains of links. A refusal is checked by its error code, by node
 * types that stay as they were, and by the absence of a temporary file; an accepted write is
 * checked by the content at the end of the links. The tests work on real nodes in a scratch
 * folder, and those that need root are passed over for an ordinary user. The last test checks the
 * wording of the refusals without touching the disk.
 */
#include "morvane/write_atomic.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "morvane/save_error.hpp"
#include "tavrin_test/scratch_folder.hpp"

// Where a write may land: only a regular file, or a free path, is ever replaced;
// links are followed to the path they end at; the owner of a replaced file stays.
namespace morvane {
namespace {

namespace fs = std::filesystem;
using tavrin::test::read_file;

// A character device node with the numbers of the null device, made inside the
// test's own folder (only root may make one).
bool make_device(const fs::path& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

bool make_fifo(const fs::path& path) { return ::mkfifo(path.c_str(), 0666) == 0; }

// Asks about the path itself and not what a link leads to, so a link that was replaced by a
// regular file shows up as a changed type.
fs::file_type type_of(const fs::path& path) { return fs::symlink_status(path).type(); }

struct Refused {
  std::string name;
  // Puts something at the folder's "song.track" (or the end of its links); false
  // when the machine does not allow it.
  std::function<bool(const fs::path& folder)> arrange;
  fs::path node;  // relative to the folder: what must be left as it was
  fs::file_type node_type;
  std::error_code error;
};

TEST(WriteAtomicTargets, NothingButARegularFileIsReplaced) {
  const std::vector<Refused> cases = {
      {"a FIFO", [](const fs::path& f) { return make_fifo(f / "song.track"); }, "song.track", fs::file_type::fifo,
       make_error_code(WriteRefusal::NotRegularFile)},
      {"a link to a FIFO",
       [](const fs::path& f) {
         // A link may be made before the thing it names, so the FIFO can follow in the return
         // value.
         fs::create_symlink(f / "pipe", f / "song.track");
         return make_fifo(f / "pipe");
       },
       "pipe", fs::file_type::fifo, make_error_code(WriteRefusal::NotRegularFile)},
      {"a device", [](const fs::path& f) { return make_device(f / "song.track"); }, "song.track",
       fs::file_type::character, make_error_code(WriteRefusal::NotRegularFile)},
      {"a link to a device",
       [](const fs::path& f) {
         // A relative link text is resolved against the folder holding the link, so "zero" means
         // the node in `f` whatever the working directory is.
         fs::create_symlink("zero", f / "song.track");
         return make_device(f / "zero");
       },
       "zero", fs::file_type::character, make_error_code(WriteRefusal::NotRegularFile)},
      {"a link to a link to a device",
       [](const fs::path& f) {
         fs::create_symlink(f / "middle", f / "song.track");
         fs::create_symlink("zero", f / "middle");
         return make_device(f / "zero");
       },
       "zero", fs::file_type::character, make_error_code(WriteRefusal::NotRegularFile)},
      {"a link to a folder",
       [](const fs::path& f) {
         fs::create_directory(f / "folder");
         fs::create_directory_symlink(f / "folder", f / "song.track");
         // A folder is refused with the system's own EISDIR, not with a `WriteRefusal`.
         return true;
       },
       "folder", fs::file_type::directory, std::error_code(EISDIR, std::system_category())},
      {"a link loop",
       [](const fs::path& f) {
         // song.track leads to other.track and that leads back. `node` names the second link,
         // while the loop below checks the first through `target`, so both must survive.
         fs::create_symlink("other.track", f / "song.track");
         fs::create_symlink("song.track", f / "other.track");
         return true;
       },
       "other.track", fs::file_type::symlink, make_error_code(WriteRefusal::LinkLoop)},
      {"a link to itself",
       [](const fs::path& f) {
         fs::create_symlink("song.track", f / "song.track");
         return true;
       },
       "song.track", fs::file_type::symlink, make_error_code(WriteRefusal::LinkLoop)},
  };
  for (const Refused& c : cases) {
    // A new folder for each case, since they all claim the name "song.track".
    const tavrin::test::ScratchFolder scratch;
    if (!c.arrange(scratch.path())) {
      // An ordinary user cannot make a device, so that case is left out; for root, a failed
      // arrangement fails the test.
      ASSERT_NE(::geteuid(), 0u) << c.name;  // only a device node needs root
      continue;
    }
    const fs::path target = scratch / "song.track";
    // Taken before the write, because the expected type differs by case: a symlink for "a link to
    // a FIFO", a FIFO for "a FIFO".
    const fs::file_type target_type = type_of(target);
    const auto written = write_atomic(target, "song text");
    ASSERT_FALSE(written) << c.name;
    EXPECT_EQ(written.error(), c.error) << c.name << ": " << written.error().message();
    EXPECT_EQ(type_of(target), target_type) << c.name;
    EXPECT_EQ(type_of(scratch / c.node), c.node_type) << c.name;
    // The status of the path itself is asked for, so that even a dangling link left under the
    // temporary name would count. Both places are looked at: for "a link to a FIFO" these are
    // song.track.new beside the link and pipe.new beside the node.
    EXPECT_FALSE(fs::exists(fs::symlink_status(atomic_write_temporary(target)))) << c.name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(atomic_write_temporary(scratch / c.node)))) << c.name;
  }
}

// The refusal comes from `create`, before a single `write_at`, so a caller learns of it without
// first producing the content.
TEST(WriteAtomicTargets, APieceByPieceWriteIsRefusedAtItsStart) {
  const tavrin::test::ScratchFolder scratch;
  ASSERT_TRUE(make_fifo(scratch / "out.wav"));
  const auto file = AtomicFile::create(scratch / "out.wav");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), make_error_code(WriteRefusal::NotRegularFile));
  EXPECT_EQ(type_of(scratch / "out.wav"), fs::file_type::fifo);
}

TEST(WriteAtomicTargets, ADanglingLinkIsWrittenThroughAndStaysALink) {
  struct Case {
    std::string name;
    fs::path link_text;  // what the link holds, against the scratch folder when relative
  };
  for (const Case& c : {Case{"absolute", ""}, Case{"relative", "songs/real.track"}}) {
    const tavrin::test::ScratchFolder scratch;
    // The folder is there but real.track is not, so the link dangles and the write has to create
    // the file it names.
    fs::create_directory(scratch / "songs");
    const fs::path real = scratch / "songs" / "real.track";
    const fs::path link = scratch / "song.track";
    // An empty text selects the path of `real`, which is known only once the scratch folder
    // exists. The relative text counts from the link's own folder, so both cases end at the same
    // file.
    fs::create_symlink(c.link_text.empty() ? real : c.link_text, link);
    ASSERT_TRUE(write_atomic(link, "through")) << c.name;
    EXPECT_EQ(type_of(link), fs::file_type::symlink) << c.name;
    EXPECT_EQ(read_file(real), "through") << c.name;
    EXPECT_FALSE(fs::exists(atomic_write_temporary(real))) << c.name;
  }
}

TEST(WriteAtomicTargets, AChainOfLinksUpdatesTheFileAtItsEnd) {
  const tavrin::test::ScratchFolder scratch;
  const fs::path real = scratch.write("real/song.track", "old");
  fs::create_symlink(real, scratch / "first");
  // second leads to first by a relative text, and first to real/song.track by the path of `real`,
  // so the write must resolve two steps of different kinds.
  fs::create_symlink("first", scratch / "second");
  ASSERT_TRUE(write_atomic(scratch / "second", "new"));
  EXPECT_EQ(read_file(real), "new");
  EXPECT_EQ(type_of(scratch / "first"), fs::file_type::symlink);
  EXPECT_EQ(type_of(scratch / "second"), fs::file_type::symlink);
}

TEST(WriteAtomicTargets, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const tavrin::test::ScratchFolder scratch;
  const fs::path target = scratch.write("song.track", "old");
  // The two ids differ, so that a swap of user and group would be noticed. They are plain numbers
  // and need no account on the machine.
  ASSERT_EQ(::chown(target.c_str(), 1234, 4321), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(write_atomic(target, "new"));
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 1234u);
  EXPECT_EQ(status.st_gid, 4321u);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits:
  // 0100640 becomes 0640.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(target), "new");
}

TEST(WriteAtomicTargets, ARefusalNamesTheFile) {
  EXPECT_EQ(write_failure_text("/songs/theme.track", make_error_code(WriteRefusal::NotRegularFile)),
            "'theme.track' is not a regular file");
  EXPECT_EQ(write_failure_text("/songs/theme.track", make_error_code(WriteRefusal::LinkLoop)),
            "'theme.track' is a link that never reaches a file");
  // An ordinary system error keeps the system's own text, without the file's name; the two
  // refusals quote only the last part of the path.
  EXPECT_EQ(write_failure_text("/songs/theme.track", std::error_code(ENOSPC, std::system_category())),
            "No space left on device");
  // `SaveError` puts its own words for the kind in front of the same text, so the refusal reads
  // the same in both places.
  const SaveError refused{SaveError::Kind::Write, make_error_code(WriteRefusal::NotRegularFile), "/songs/theme.track"};
  EXPECT_EQ(refused.message(), "could not write file: 'theme.track' is not a regular file");
}

}  // namespace
}  // namespace morvane
