/*
 * Checks file access that is confined to base folders, together with the atomic write that
 * replaces a file whole or not at all. Names are resolved against a base first, and one that would
 * leave it gives no path, so the queries and removals built on names refuse it as well. The write
 * tests work on full paths instead and compare the folder's listing afterwards, to show that no
 * temporary file stays behind. Everything happens on the real file system inside a scratch folder
 * made for each test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files/Files.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::ScratchDir;
using test::writeBytes;

// The scratch folder is declared before the Files object because the constructor builds its paths
// from it; members are initialised in the order of declaration, not of use.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : files(dir / "res", dir / "data") {}
  std::string docs() const { return files.directory(BaseDir::Documents); }
  ScratchDir dir;
  Files files;
};

TEST_F(FilesTest, CreatesDocumentsAndTemporaryInsideDataDir) {
  EXPECT_TRUE(files.ok());
  EXPECT_EQ(docs(), dir / "data/Documents");
  EXPECT_EQ(files.directory(BaseDir::Temporary), dir / "data/tmp");
  EXPECT_TRUE(fs::is_directory(docs()));
  EXPECT_TRUE(fs::is_directory(files.directory(BaseDir::Temporary)));
}

// One name and where it should lead. The expected part starts with a slash and is appended to the
// base folder, so an empty string means the base itself, which is different from nullopt.
struct PathCase {
  std::string name;
  std::optional<std::string> inside;  // path below the base, or nullopt when refused
};

TEST_F(FilesTest, PathStaysInsideItsBase) {
  // Dots count as steps only when they make up a whole segment, so "..a" is an ordinary name.
  // Climbing is judged along the way: "a/b/../../../Documents/x" is refused although it would come
  // back into Documents. The explicit length 10 keeps the text after the zero byte, which a plain
  // literal would cut off.
  const PathCase cases[] = {
      {"b.png", "/b.png"},
      {"a/b.png", "/a/b.png"},
      {"./a//b/", "/a/b"},
      {"a/../b", "/b"},
      {"a/..", ""},
      {"", ""},
      {"...", "/..."},
      {"..a/b..", "/..a/b.."},
      {"..", std::nullopt},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/b/../../../Documents/x", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"a\\..\\..\\x", std::nullopt},
      {std::string("a\0/../../x", 10), std::nullopt},
  };
  for (const PathCase& c : cases) {
    for (BaseDir base : {BaseDir::Resource, BaseDir::Documents, BaseDir::Temporary}) {
      auto got = files.path(c.name, base);
      if (c.inside)
        EXPECT_EQ(got, files.directory(base) + *c.inside) << "name: " << c.name;
      else
        EXPECT_EQ(got, std::nullopt) << "name: " << c.name;
    }
  }
}

TEST_F(FilesTest, CloudPathIsRelativeToDocuments) {
  // A leading slash here means the top of Documents, whereas path() refuses such a name as
  // absolute. Climbing above the top is refused just the same.
  const PathCase cases[] = {
      {"/Folder/file.png", "/Folder/file.png"}, {"Folder/file.png", "/Folder/file.png"}, {"/", ""},
      {"/../etc/passwd", std::nullopt},         {"/Folder/../../x", std::nullopt},
  };
  for (const PathCase& c : cases) {
    auto got = files.cloudPath(c.name);
    if (c.inside)
      EXPECT_EQ(got, docs() + *c.inside) << "cloud path: " << c.name;
    else
      EXPECT_EQ(got, std::nullopt) << "cloud path: " << c.name;
  }
}

TEST(PlainSegment, AcceptsOnlyOneOrdinaryName) {
  const std::pair<std::string, bool> cases[] = {
      {"game", true}, {"My Game 2", true}, {"...", true}, {"a.b", true},
      {"", false},    {".", false},        {"..", false}, {"a/b", false},
      {"/a", false},  {"a\\b", false},     {"a/", false}, {std::string("a\0b", 3), false},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(isPlainSegment(name), plain) << name;
}

TEST_F(FilesTest, FileQueriesSeeOnlyRegularFilesInsideTheBase) {
  writeBytes(docs() + "/f.txt", "12345");
  // This file really exists one level above Documents, so the refusals of "../outside.txt" below
  // come from the name and not from a missing file.
  writeBytes(dir / "data/outside.txt", "secret");
  ASSERT_TRUE(files.makeDirectory("g/sub", BaseDir::Documents));
  writeBytes(docs() + "/g/b", "");
  writeBytes(docs() + "/g/a", "x");

  EXPECT_TRUE(files.fileExists("f.txt", BaseDir::Documents));
  EXPECT_TRUE(files.fileExists("g/../f.txt", BaseDir::Documents));
  EXPECT_FALSE(files.fileExists("missing.txt", BaseDir::Documents));
  EXPECT_FALSE(files.fileExists("g", BaseDir::Documents));
  EXPECT_FALSE(files.fileExists("../outside.txt", BaseDir::Documents));
  EXPECT_FALSE(files.fileExists("f.txt", BaseDir::Temporary));

  EXPECT_EQ(files.fileSize("f.txt", BaseDir::Documents), 5u);
  EXPECT_EQ(files.fileSize("g/b", BaseDir::Documents), 0u);
  // A folder has no size and gives nullopt, which must stay distinct from the 0 of an empty file.
  EXPECT_EQ(files.fileSize("g", BaseDir::Documents), std::nullopt);
  EXPECT_EQ(files.fileSize("../outside.txt", BaseDir::Documents), std::nullopt);

  // The listing is sorted by name, though b was written before a, and holds folders as well as
  // files.
  EXPECT_EQ(files.listDirectory("g", BaseDir::Documents),
            (std::vector<std::string>{"a", "b", "sub"}));
  EXPECT_EQ(files.listDirectory("f.txt", BaseDir::Documents), std::nullopt);
  EXPECT_EQ(files.listDirectory("..", BaseDir::Documents), std::nullopt);

  EXPECT_FALSE(files.removeFile("g", BaseDir::Documents));
  EXPECT_FALSE(files.removeFile("../outside.txt", BaseDir::Documents));
  EXPECT_TRUE(files.removeFile("g/a", BaseDir::Documents));
  // Removing a file that is already gone reports false, so the result tells whether something was
  // deleted.
  EXPECT_FALSE(files.removeFile("g/a", BaseDir::Documents));
  EXPECT_TRUE(fs::exists(dir / "data/outside.txt"));
  EXPECT_FALSE(files.makeDirectory("../escaped", BaseDir::Documents));
  EXPECT_FALSE(fs::exists(dir / "data/escaped"));
}

// Lists a folder's entries in sorted order, since the directory iterator promises none and the
// tests compare whole lists.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFile) {
  const std::string target = docs() + "/box.bin";
  writeBytes(target, "old contents");
  // The length 9 is given because the contents hold a zero byte; text treated as a C string would
  // stop after "new".
  ASSERT_TRUE(atomicWrite(target, std::string("new\0bytes", 9)));
  EXPECT_EQ(readBytes(target), std::string("new\0bytes", 9));
  EXPECT_EQ(namesIn(docs()), std::vector<std::string>{"box.bin"});
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The file-size limit makes the write itself fail halfway, as a full disk would.
TEST_F(FilesTest, AtomicWriteThatFailsHalfwayLeavesTheOldFileAndNoPart) {
  const std::string target = docs() + "/big.bin";
  writeBytes(target, "old contents");
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing the file-size limit raises SIGXFSZ, whose default action ends the process. With the
  // signal ignored, the write returns an error instead, which is the case wanted here.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowering the soft limit alone lets the process raise it again afterwards. Of the 100000 bytes
  // written below, no more than 4096 fit.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later, so that the limit and the signal handler are restored
  // before any check can report or read files.
  bool ok = atomicWrite(target, std::string(100000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_EQ(readBytes(target), "old contents");
  EXPECT_EQ(namesIn(docs()), std::vector<std::string>{"big.bin"});
}

TEST_F(FilesTest, AtomicWriteOverAFolderFailsAndLeavesNoPart) {
  ASSERT_TRUE(files.makeDirectory("taken/inner", BaseDir::Documents));
  // A file cannot be renamed over a folder, so this fails late, after the new contents may have
  // been written; the listing below shows that they were cleaned up.
  EXPECT_FALSE(atomicWrite(docs() + "/taken", "bytes"));
  EXPECT_TRUE(fs::is_directory(docs() + "/taken/inner"));
  EXPECT_EQ(namesIn(docs()), std::vector<std::string>{"taken"});
  EXPECT_FALSE(atomicWrite(docs() + "/no-such-folder/f", "bytes"));
}

// Whatever lies under the name that is not a regular file stays what it was: a FIFO or a
// character device is written as it is when the caller asks for that, the rest is refused.
TEST_F(FilesTest, AtomicWriteNeverRenamesOverWhatIsNotARegularFile) {
  const std::string fifo = docs() + "/fifo", link = docs() + "/link", folder = docs() + "/folder";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  writeBytes(docs() + "/real", "kept");
  fs::create_symlink(docs() + "/real", link);
  fs::create_directory(folder);
  // The helper may return an empty name, in which case the rows that need the device are left out
  // further down.
  const std::string null = test::testCharDevice(dir, "null");
  const std::string full = test::testCharDevice(dir, "full");
  // One write to try and its outcome. The text in why need only occur somewhere in the reported
  // reason, and it is not looked at when the write succeeds.
  struct Case {
    std::string target;
    OtherTarget other;
    bool reader;  // a reader holds the FIFO open
    bool written;
    std::string why;
  };
  // The FIFO succeeds only when writing in place is asked for and a reader is there. The link and
  // the folder are refused whichever way is chosen, each with its own reason.
  std::vector<Case> cases = {
      {fifo, OtherTarget::WriteInPlace, true, true, ""},
      {fifo, OtherTarget::WriteInPlace, false, false, "no program reads from the FIFO"},
      {fifo, OtherTarget::Refuse, true, false, "it is a FIFO, not a regular file"},
      {link, OtherTarget::WriteInPlace, false, false, "it is a symbolic link"},
      {link, OtherTarget::Refuse, false, false, "it is a symbolic link"},
      {folder, OtherTarget::WriteInPlace, false, false, "it is a folder"},
  };
  if (!null.empty()) {
    cases.push_back({null, OtherTarget::WriteInPlace, false, true, ""});
    cases.push_back({null, OtherTarget::Refuse, false, false, "a character device"});
  }
  // Writing to this device fails as on a full disk, so an error during a write in place must be
  // reported too.
  if (!full.empty()) cases.push_back({full, OtherTarget::WriteInPlace, false, false, "No space"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + (c.other == OtherTarget::Refuse ? " refused" : " in place") +
                 (c.reader ? " with a reader" : ""));
    struct stat before, after;
    // lstat() looks at the link itself; stat() would follow it and miss a link that had been
    // replaced by a file.
    ASSERT_EQ(::lstat(c.target.c_str(), &before), 0);
    // The reader has to be open before the write starts. Without O_NONBLOCK, opening the FIFO for
    // reading would wait for a writer and the test would hang.
    int reader = c.reader ? ::open(c.target.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    std::string why;
    EXPECT_EQ(atomicWrite(c.target, "picture", 0644, c.other, &why), c.written);
    if (!c.written) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    if (reader >= 0) {
      char got[16] = {};
      // The bytes wait in the FIFO while this end stays open. After a refused write there is no
      // writer and nothing to read, so the text compared is empty.
      const ssize_t n = ::read(reader, got, sizeof got);
      EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0),
                c.written ? "picture" : "");
      ::close(reader);
    }
    ASSERT_EQ(::lstat(c.target.c_str(), &after), 0);
    // The same type, inode and device number show that the entry was neither replaced nor
    // recreated, even where the write succeeded.
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
  }
  EXPECT_EQ(readBytes(docs() + "/real"), "kept");
  EXPECT_EQ(fs::read_symlink(link), docs() + "/real");
  // No temporary file was left anywhere.
  EXPECT_EQ(namesIn(docs()), (std::vector<std::string>{"fifo", "folder", "link", "real"}));
}

class RemoveTreeTest : public FilesTest {
 protected:
  // Builds a game folder holding a link to a folder and a link to a file, both leading outside
  // Documents. A removal that followed either one would damage the kept file, which keepIsWhole()
  // would notice.
  void SetUp() override {
    // A folder outside documents that links inside the game folder point to.
    fs::create_directories(dir / "data/keep");
    writeBytes(dir / "data/keep/precious.txt", "keep me");
    ASSERT_TRUE(files.makeDirectory("Game/images/deep", BaseDir::Documents));
    writeBytes(docs() + "/Game/files.xml", "<files/>");
    writeBytes(docs() + "/Game/images/deep/a.png", "png");
    fs::create_directory_symlink(dir / "data/keep", docs() + "/Game/images/linkToKeep");
    fs::create_symlink(dir / "data/keep/precious.txt", docs() + "/Game/fileLink");
    writeBytes(docs() + "/Other.txt", "other");
  }
  bool keepIsWhole() const { return readBytes(dir / "data/keep/precious.txt") == "keep me"; }
};

TEST_F(RemoveTreeTest, RemovesTheChildFolderWithoutFollowingLinks) {
  EXPECT_TRUE(files.removeTreeStrictChild(BaseDir::Documents, "Game"));
  EXPECT_FALSE(fs::exists(docs() + "/Game"));
  EXPECT_TRUE(keepIsWhole());
  // The neighbouring file remains, so nothing beyond the named folder was touched.
  EXPECT_EQ(namesIn(docs()), std::vector<std::string>{"Other.txt"});
  EXPECT_FALSE(files.removeTreeStrictChild(BaseDir::Documents, "Game"));
}

TEST_F(RemoveTreeTest, RefusesAnythingButAStrictChildFolder) {
  fs::create_directory_symlink(dir / "data/keep", docs() + "/LinkedGame");
  // The names fail for different reasons: the empty name and "." mean the base itself,
  // "Game/images" lies deeper than a direct child, "Other.txt" is a file, "LinkedGame" is a link
  // to a folder, and "Missing" does not exist.
  for (std::string name :
       {"", ".", "..", "../keep", "Game/images", "/tmp", "Other.txt", "LinkedGame", "Missing"}) {
    EXPECT_FALSE(files.removeTreeStrictChild(BaseDir::Documents, name)) << name;
  }
  EXPECT_TRUE(keepIsWhole());
  EXPECT_TRUE(fs::exists(docs() + "/Game/images/deep/a.png"));
  EXPECT_TRUE(fs::is_symlink(docs() + "/LinkedGame"));
  EXPECT_TRUE(fs::is_directory(docs()));
}

}  // namespace
}  // namespace vs
