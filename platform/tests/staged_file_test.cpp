// A staged file takes its path's place only when committed: until then the
// path keeps its bytes, and a file never committed leaves nothing behind.
// Natively, and under Wine in the Windows builds.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "staged_file.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr SystemError kOk = 0;

#ifdef _WIN32
constexpr char kSlash = '\\';
constexpr const char* kDevice = "NUL";
#else
constexpr char kSlash = '/';
constexpr const char* kDevice = "/dev/null";
#endif

class StagedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(kFolder);
    fs::create_directories(kFolder);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(kFolder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::directory_iterator(kFolder, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ignored);
    }
    fs::remove_all(kFolder);
  }

  static std::string Path(const std::string& name) { return std::string(kFolder) + kSlash + name; }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kFolder)) names.insert(entry.path().filename().string());
    return names;
  }

  static constexpr char kFolder[] = "staged file work";
  const std::string big_ = std::string(3 << 20, '7');  // more than one piece of writing
};

TEST_F(StagedFileTest, CommitPutsTheBytesInPlaceOfAnExistingOrANewPath) {
  Write(Path("list.txt"), "old content, longer than the new\r\n");
  for (const char* name : {"list.txt", "new.txt"}) {
    SCOPED_TRACE(name);
    StagedFile file;
    ASSERT_EQ(file.Open(Path(name), StagedFile::Fallback::None), kOk);
    EXPECT_FALSE(file.direct());
    ASSERT_EQ(file.Write("351458050000012\r\n"), kOk);
    ASSERT_EQ(file.Write(big_), kOk);
    ASSERT_EQ(file.Commit(), kOk);
    EXPECT_TRUE(Read(Path(name)) == "351458050000012\r\n" + big_);
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"list.txt", "new.txt"}));
}

// Until Commit() the path holds its old bytes, or nothing when it was new;
// a file dropped uncommitted leaves no new file in the folder.
TEST_F(StagedFileTest, AnUncommittedFileChangesNothingAndLeavesNothing) {
  Write(Path("list.txt"), "old\r\n");
  for (const char* name : {"list.txt", "new.txt"}) {
    SCOPED_TRACE(name);
    {
      StagedFile file;
      ASSERT_EQ(file.Open(Path(name), StagedFile::Fallback::WriteInPlace), kOk);
      ASSERT_EQ(file.Write(big_), kOk);
      EXPECT_EQ(Read(Path("list.txt")), "old\r\n");
      EXPECT_FALSE(fs::exists(Path("new.txt")));
    }
    EXPECT_EQ(Names(), std::set<std::string>{"list.txt"});
    EXPECT_EQ(Read(Path("list.txt")), "old\r\n");
  }
}

TEST_F(StagedFileTest, AFileThatCannotBeWrittenIsRefusedAndNothingIsMade) {
  Write(Path("read-only.txt"), "precious\r\n");
  fs::permissions(Path("read-only.txt"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  StagedFile file;
#ifdef _WIN32
  const bool root = false;
#else
  const bool root = geteuid() == 0;  // root writes read-only files
#endif
  if (!root) {
    EXPECT_NE(file.Open(Path("read-only.txt"), StagedFile::Fallback::WriteInPlace), kOk);
  }
  EXPECT_NE(file.Open(kFolder, StagedFile::Fallback::WriteInPlace), kOk) << "a folder";
  EXPECT_NE(file.Open(Path("no folder") + kSlash + "x.txt", StagedFile::Fallback::WriteInPlace), kOk);
  EXPECT_EQ(Names(), std::set<std::string>{"read-only.txt"});
  EXPECT_EQ(Read(Path("read-only.txt")), "precious\r\n");
}

TEST_F(StagedFileTest, ADeviceIsWrittenDirectly) {
  StagedFile file;
  ASSERT_EQ(file.Open(kDevice, StagedFile::Fallback::None), kOk);
  EXPECT_TRUE(file.direct());
  EXPECT_EQ(file.Write(big_), kOk);
  EXPECT_EQ(file.Commit(), kOk);
}

#ifndef _WIN32
// The new file gets the old one's permission bits; a new path gets 0666
// less the umask.
TEST_F(StagedFileTest, PermissionBitsAreKept) {
  struct Case {
    int existing;  // -1: no file yet
    mode_t umask;
    mode_t expected;
  };
  for (const Case& c : {Case{0640, 022, 0640}, Case{0600, 022, 0600}, Case{0664, 077, 0664}, Case{0755, 022, 0755},
                        Case{-1, 022, 0644}, Case{-1, 027, 0640}}) {
    SCOPED_TRACE(testing::Message() << std::oct << c.existing << " umask " << c.umask);
    const std::string path = Path("list.txt");
    fs::remove(path);
    if (c.existing >= 0) {
      Write(path, "old\r\n");
      ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.existing)), kOk);
    }
    const mode_t previous = umask(c.umask);
    StagedFile file;
    const SystemError opened = file.Open(path, StagedFile::Fallback::None);
    umask(previous);
    ASSERT_EQ(opened, kOk);
    ASSERT_EQ(file.Write("new\r\n"), kOk);
    ASSERT_EQ(file.Commit(), kOk);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), kOk);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    EXPECT_EQ(Read(path), "new\r\n");
  }
}

// Through a symbolic link, the file it points to is replaced and the link
// stays a link; a link to a file not made yet makes that file.
TEST_F(StagedFileTest, ASymbolicLinkStaysALinkAndItsFileIsReplaced) {
  Write(Path("list.txt"), "old\r\n");
  ASSERT_EQ(symlink("list.txt", Path("link").c_str()), kOk);
  ASSERT_EQ(symlink("link", Path("link to link").c_str()), kOk);
  ASSERT_EQ(symlink("later.txt", Path("dangling").c_str()), kOk);
  for (const char* name : {"link", "link to link", "dangling"}) {
    SCOPED_TRACE(name);
    StagedFile file;
    ASSERT_EQ(file.Open(Path(name), StagedFile::Fallback::None), kOk);
    ASSERT_EQ(file.Write(name), kOk);
    ASSERT_EQ(file.Commit(), kOk);
    EXPECT_TRUE(fs::is_symlink(Path(name)));
    EXPECT_EQ(Read(Path(name)), name);
  }
  EXPECT_EQ(Read(Path("list.txt")), "link to link");
  EXPECT_EQ(Read(Path("later.txt")), "dangling");
  EXPECT_EQ(Names(), (std::set<std::string>{"list.txt", "link", "link to link", "dangling", "later.txt"}));
}

// A folder where no new file may be made, holding a file that may be
// written: the staged file is refused, or written directly where allowed.
TEST_F(StagedFileTest, AFolderThatTakesNoNewFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root makes files in any folder";
  Write(Path("list.txt"), "old\r\n");
  fs::permissions(kFolder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  StagedFile refused;
  EXPECT_EQ(refused.Open(Path("list.txt"), StagedFile::Fallback::None), EACCES);
  EXPECT_TRUE(refused.failed_beside());
  StagedFile direct;
  ASSERT_EQ(direct.Open(Path("list.txt"), StagedFile::Fallback::WriteInPlace), kOk);
  EXPECT_TRUE(direct.direct());
  ASSERT_EQ(direct.Write("new\r\n"), kOk);
  ASSERT_EQ(direct.Rewrite("old again\r\n"), kOk);
  ASSERT_EQ(direct.Commit(), kOk);
  EXPECT_EQ(Read(Path("list.txt")), "old again\r\n");
}
#endif

}  // namespace
}  // namespace corvane
