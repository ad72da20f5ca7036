/*
 * Runs whole-file writes against the real file system: a test lays out files, links or descriptors
 * in its scratch folder, writes through WriteWholeFile or FileReplacement, then checks contents,
 * modes and the names left behind. At gives the paths, and Names lists the folder so that a stray
 * temporary file shows as an extra entry. FileIdOf is tried on similar layouts, because it has to
 * agree with where a write would land. The cases lean on Linux features such as /dev/full,
 * /proc/self/fd and pipe2.
 */
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "support/scratch_dir.h"

namespace pc98 {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test.
class WriteWhole : public ::testing::Test {
 protected:
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  // A file that cannot be opened reads as an empty string, so a missing file fails a comparison
  // with expected text instead of throwing.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Truncates an existing file. The unnamed stream closes at the end of the statement, so the text
  // is in the file before the next step looks at it.
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Every name in the folder, hidden ones too.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
    return names;
  }

  // Must stay declared before dir_, which is initialised from it.
  const testing_support::ScratchDir scratch_{"write_all_test"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(WriteWhole, TheNewFileLandsWhereAWriteThroughTheNameWould) {
  // Exactly NAME_MAX characters with the extension, so a temporary name made by adding anything to
  // it would be refused.
  const std::string long_name = std::string(NAME_MAX - 4, 'x') + ".png";
  const struct {
    const char* what;
    std::function<void()> set_up;
    std::string written, lands_on;
  } cases[] = {
      {"a new file", [] {}, "new", "new"},
      {"a file replaced", [this] { Write(At("old"), "earlier, and longer"); }, "old", "old"},
      {"through a link",
       [this] {
         Write(At("target"), "earlier");
         fs::create_symlink("target", At("link"));
       },
       "link", "target"},
      // A link to no file yet is written through as a live one is, not replaced by a file.
      {"through a dangling link", [this] { fs::create_symlink("absent", At("dangling")); },
       "dangling", "absent"},
      {"through a link to a link in another folder",
       [this] {
         fs::create_directory(At("sub"));
         // A relative link is resolved from the folder it stands in, so this one means sub/file.
         // Resolving it from the top folder would create a file there and leave sub/file missing.
         fs::create_symlink("file", At("sub/inner"));
         fs::create_symlink("sub/inner", At("outer"));
       },
       "outer", "sub/file"},
      // The temporary name must not be longer than the longest name itself.
      {"the longest name a folder takes", [] {}, long_name, long_name},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty folder, so a file left by the case before cannot make this
    // one pass.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    c.set_up();
    // Taken without following the link and before the write, to compare with afterwards.
    const fs::file_type kind = fs::symlink_status(At(c.written)).type();
    // Seven bytes are fewer than the earlier text of the replaced file, so a tail left from the
    // old contents would show in the comparison.
    ASSERT_EQ(WriteWholeFile(At(c.written), "picture", 7), 0) << c.what;
    EXPECT_EQ(Read(At(c.lands_on)), "picture") << c.what;
    if (c.written != c.lands_on) {
      EXPECT_EQ(fs::symlink_status(At(c.written)).type(), kind) << c.what << ": link replaced";
    }
    for (const auto& name : Names()) EXPECT_NE(name[0], '.') << c.what << ": left " << name;
  }
}

TEST_F(WriteWhole, AReplacedFileKeepsItsModeAndANewOneTakesTheUmask) {
  Write(At("private"), "earlier");
  // 0600 is narrower than a usual umask leaves, so the check below tells a kept mode from a
  // default one.
  fs::permissions(At("private"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(WriteWholeFile(At("private"), "new", 3), 0);
  struct stat st {};
  ASSERT_EQ(stat(At("private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // The umask belongs to the whole process. It is put back before the first assertion, since a
  // failing ASSERT returns at once and would leave it changed for later tests.
  const mode_t old_mask = umask(027);
  const int error = WriteWholeFile(At("fresh"), "new", 3);
  umask(old_mask);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(stat(At("fresh").c_str(), &st), 0);
  // 0666 without the bits of 027 is 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(WriteWhole, UntilCommittedTheEarlierFileStandsAndTheNewOneHasNoName) {
  Write(At("out"), "earlier");
  {
    // The inner block ends without Commit, so the destructor has to drop the half-written file.
    FileReplacement f;
    ASSERT_EQ(f.Open(At("out")), 0);
    ASSERT_EQ(write(f.fd(), "half", 4), 4);
    // Nothing to leave behind should the process be killed now.
    EXPECT_EQ(Names(), std::set<std::string>{"out"});
    EXPECT_EQ(Read(At("out")), "earlier");
  }
  EXPECT_EQ(Names(), std::set<std::string>{"out"}) << "dropped without a commit";
  EXPECT_EQ(Read(At("out")), "earlier");

  FileReplacement f;
  ASSERT_EQ(f.Open(At("out")), 0);
  ASSERT_EQ(write(f.fd(), "whole", 5), 5);
  ASSERT_EQ(f.Commit(), 0);
  EXPECT_EQ(Read(At("out")), "whole");
  EXPECT_EQ(Names(), std::set<std::string>{"out"});
}

TEST_F(WriteWhole, AFailureIsItsErrnoAndLeavesNothing) {
  EXPECT_EQ(WriteWholeFile(At("no/folder"), "x", 1), ENOENT);
  fs::create_directory(At("folder"));
  EXPECT_EQ(WriteWholeFile(At("folder"), "x", 1), EISDIR);
  // The device opens normally and refuses the write itself, so this also shows that the errno of a
  // failed write reaches the caller.
  EXPECT_EQ(WriteWholeFile("/dev/full", "x", 1), ENOSPC) << "a device is written in place";
  // Links that loop are refused as the system refuses them, and neither is replaced.
  fs::create_symlink("loop-b", At("loop-a"));
  fs::create_symlink("loop-a", At("loop-b"));
  EXPECT_EQ(WriteWholeFile(At("loop-a"), "x", 1), ELOOP);
  EXPECT_EQ(Names(), (std::set<std::string>{"folder", "loop-a", "loop-b"}));
  EXPECT_TRUE(fs::is_symlink(At("loop-a")));
  EXPECT_EQ(FileIdOf(At("loop-a")), std::nullopt);
}

TEST_F(WriteWhole, ADescriptorsNameIsWrittenThroughThatDescriptorAsItStands) {
  Write(At("log"), "earlier\n");
  // O_APPEND is what the test turns on: opening the file afresh by name would start at offset 0
  // and overwrite "earlier", and replacing it would lose that line.
  const int fd = open(At("log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const std::string n = std::to_string(fd);
  for (const std::string& name :
       {"/dev/fd/" + n, "/proc/self/fd/" + n, "/proc/thread-self/fd/" + n})
    EXPECT_EQ(WriteWholeFile(name, "more\n", 5), 0) << name;
  EXPECT_EQ(Read(At("log")), "earlier\nmore\nmore\nmore\n") << "not appended";
  EXPECT_EQ(Names(), std::set<std::string>{"log"});
  EXPECT_EQ(FileIdOf("/dev/fd/" + n), FileIdOf(At("log")));
  close(fd);
  // A pipe's name leads to no file at all (not blocking, should nothing be written).
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_NONBLOCK), 0);
  // The name is that of the write end, so the byte has to come out of the read end below.
  EXPECT_EQ(WriteWholeFile("/dev/fd/" + std::to_string(pipe_fds[1]), "x", 1), 0);
  char c = 0;
  EXPECT_EQ(read(pipe_fds[0], &c, 1), 1);
  EXPECT_EQ(c, 'x');
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST_F(WriteWhole, TwoNamesAreOneFileWhenAWriteToEitherLandsOnTheSameFile) {
  Write(At("file"), "x");
  fs::create_hard_link(At("file"), At("hard"));
  fs::create_symlink("file", At("soft"));
  fs::create_symlink("later", At("dangling"));
  fs::create_directory(At("sub"));
  const auto file = FileIdOf(At("file"));
  // Without this stop, comparing two empty results would count as equal and the checks below would
  // prove nothing.
  ASSERT_TRUE(file);
  EXPECT_EQ(FileIdOf(At("hard")), file);
  EXPECT_EQ(FileIdOf(At("soft")), file);
  EXPECT_EQ(FileIdOf(At("sub/../file")), file);
  // Not there yet: the same folder and name.
  EXPECT_EQ(FileIdOf(At("later")), FileIdOf(At("sub/../dangling")));
  // The same folder with another name, then the same name in another folder: both parts have to
  // count in the identity of a file not there yet.
  EXPECT_NE(FileIdOf(At("later")), FileIdOf(At("other")));
  EXPECT_NE(FileIdOf(At("later")), FileIdOf(At("sub/later")));
  const int fd = open(At("hard").c_str(), O_RDONLY);
  EXPECT_EQ(FileIdOf(fd), file);
  close(fd);
  // What a write does not replace, and where none can be written, is no file to keep.
  EXPECT_EQ(FileIdOf("/dev/null"), std::nullopt);
  EXPECT_EQ(FileIdOf(At("sub")), std::nullopt);
  EXPECT_EQ(FileIdOf(At("no/folder/x")), std::nullopt);
}

}  // namespace
}  // namespace pc98
