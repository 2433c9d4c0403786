// A staged file takes its path's place only when committed: until then the
// path keeps its bytes, and a file never committed leaves nothing behind.
// Natively, and under Wine in the Windows builds.
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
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
 public:
  static constexpr char kFolder[] = "staged file work";

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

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
  static std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kFolder)) names.insert(entry.path().filename().string());
    return names;
  }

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

// Space set aside ahead is a guess: the committed file holds exactly the
// bytes written, whether the guess was too large, too small or made late,
// and no space beyond them stays taken.
TEST_F(StagedFileTest, SpaceSetAsideAheadLeavesTheBytesWrittenAndNoMore) {
  struct Case {
    const char* name;
    std::uint64_t reserve;  // asked for after the first write
    std::string rest;       // written after that
  };
  const Case cases[] = {
      {"too much", std::uint64_t{64} << 20, "\r\n"},
      {"too little", 1000, big_},
      {"nothing", 0, big_},
  };
  Write(Path("list.txt"), "old content\r\n");
  for (const Case& c : cases) {
    for (const char* name : {"list.txt", "new.txt"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + name);
      StagedFile file;
      ASSERT_EQ(file.Open(Path(name), StagedFile::Fallback::None), kOk);
      ASSERT_EQ(file.Write("351458050000012"), kOk);
      file.Reserve(c.reserve);
      ASSERT_EQ(file.Write(c.rest), kOk);
      ASSERT_EQ(file.Commit(), kOk);
      EXPECT_TRUE(Read(Path(name)) == "351458050000012" + c.rest);
#ifndef _WIN32
      struct stat st {};
      ASSERT_EQ(stat(Path(name).c_str(), &st), 0);
      EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, st.st_size + (std::uint64_t{1} << 20));
#endif
    }
  }
}

#ifndef _WIN32
// The space that the open new file takes on disk, found as any program
// finds it: through the process's open descriptors.
std::uint64_t OpenNewFileBytes(const std::string& folder) {
  const std::string prefix = fs::absolute(folder).string() + "/";
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (error || target.string().compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st {};
    if (stat(entry.path().c_str(), &st) == 0) return static_cast<std::uint64_t>(st.st_blocks) * 512;
  }
  ADD_FAILURE() << "no open file in " << prefix;
  return 0;
}

// The space asked for is set aside at once, where the file system can,
// unless it would take more than half of the free space.
TEST_F(StagedFileTest, SpaceIsSetAsideAtOnceWithinHalfTheFreeSpace) {
  bool can = false;
  {
    const int probe = open(Path("probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(probe, 0);
    can = fallocate(probe, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
    close(probe);
    fs::remove(Path("probe"));
  }
  struct statvfs free_space {};
  ASSERT_EQ(statvfs(kFolder, &free_space), 0);
  const std::uint64_t free_bytes = std::uint64_t{free_space.f_bavail} * free_space.f_frsize;
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  const std::uint64_t asked[] = {32 * kMiB, free_bytes / 10 * 9};
  for (const std::uint64_t bytes : asked) {
    SCOPED_TRACE(bytes);
    const bool set_aside = can && bytes < free_bytes / 2;
    StagedFile file;
    ASSERT_EQ(file.Open(Path("new.txt"), StagedFile::Fallback::None), kOk);
    ASSERT_EQ(file.Write("351458050000012"), kOk);
    file.Reserve(bytes);
    if (set_aside) {
      EXPECT_GE(OpenNewFileBytes(kFolder), bytes);
    } else {
      EXPECT_LT(OpenNewFileBytes(kFolder), kMiB);
    }
  }
}
#endif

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

#ifndef _WIN32
// Runs `test` on files that an ordinary user owns: as it is, or, when the
// test runs as root (who may write any file and make files in any folder),
// in a child process that has become nobody. The files are then made in a
// folder of their own under /tmp, which root owns (so nobody may make no new
// file there; the build folder may be one that nobody cannot even enter),
// and given to nobody. `test` gets the folder and returns what went wrong.
void AsOrdinaryUser(const std::set<std::string>& files, bool folder_takes_new_files,
                    const std::function<std::string(const std::string& folder)>& test) {
  const bool root = geteuid() == 0;
  std::string folder = StagedFileTest::kFolder;
  if (root) {
    char name[] = "/tmp/staged-file-user-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    ASSERT_EQ(chmod(name, 0755), 0);
  }
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  for (const std::string& file : files) {
    std::ofstream(folder + "/" + file, std::ios::binary) << "precious\r\n";
    if (root) {
      ASSERT_EQ(chown((folder + "/" + file).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
  }
  if (root && folder_takes_new_files) {
    ASSERT_EQ(chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  if (!root && !folder_takes_new_files) {
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  }
  const auto run = [&] {
    if (root && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) {
      std::cerr << "cannot become nobody\n";
      std::_Exit(2);
    }
    const std::string wrong = test(folder);
    std::cerr << wrong;
    std::_Exit(wrong.empty() ? 0 : 1);
  };
  if (root) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "") << "as nobody";
    fs::remove_all(folder);
  } else {
    const std::string wrong = test(folder);
    EXPECT_EQ(wrong, "");
  }
}

std::string Expect(bool holds, const std::string& what) { return holds ? "" : what + "\n"; }

// A read-only file is refused, also to root's stand-in, nobody, and stays
// as it was.
TEST_F(StagedFileTest, AReadOnlyFileIsRefused) {
  AsOrdinaryUser({"read-only.txt"}, true, [](const std::string& folder) {
    const std::string path = folder + "/read-only.txt";
    std::string wrong;
    if (chmod(path.c_str(), 0444) != 0) return std::string("chmod failed\n");
    for (const auto fallback : {StagedFile::Fallback::WriteInPlace, StagedFile::Fallback::None}) {
      StagedFile file;
      wrong += Expect(file.Open(path, fallback) == EACCES, "the read-only file is refused");
      wrong += Expect(file.Commit() != kOk, "nothing to commit");
    }
    wrong += Expect(Read(path) == "precious\r\n", "the file as it was");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    wrong += Expect(names == std::set<std::string>{"read-only.txt"}, "nothing new in the folder");
    return wrong;
  });
}
#endif

TEST_F(StagedFileTest, AFileThatCannotBeWrittenIsRefusedAndNothingIsMade) {
  Write(Path("read-only.txt"), "precious\r\n");
  StagedFile file;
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
// (As nobody when the test runs as root, who makes files in any folder.)
TEST_F(StagedFileTest, AFolderThatTakesNoNewFile) {
  AsOrdinaryUser({"list.txt"}, false, [](const std::string& folder) {
    const std::string path = folder + "/list.txt";
    std::string wrong;
    StagedFile refused;
    wrong += Expect(refused.Open(path, StagedFile::Fallback::None) == EACCES, "refused beside the file");
    wrong += Expect(refused.failed_beside(), "failed beside");
    wrong += Expect(Read(path) == "precious\r\n", "the file as it was");
    StagedFile direct;
    wrong += Expect(direct.Open(path, StagedFile::Fallback::WriteInPlace) == kOk, "written in place");
    wrong += Expect(direct.direct(), "direct");
    wrong += Expect(direct.Write("new\r\n") == kOk, "write");
    wrong += Expect(direct.Rewrite("old again\r\n") == kOk, "rewrite");
    wrong += Expect(direct.Commit() == kOk, "commit");
    wrong += Expect(Read(path) == "old again\r\n", "the bytes rewritten");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    wrong += Expect(names == std::set<std::string>{"list.txt"}, "nothing new in the folder");
    return wrong;
  });
}
#endif

}  // namespace
}  // namespace corvane
