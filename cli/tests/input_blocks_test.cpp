// Input blocks: a file gives back its bytes exactly, wherever its reading
// stood and however its length falls on the windows of a mapping, also
// when it grows while it is read; a file cut short under a mapping stops
// the run with an error instead of killing it; a pipe is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#endif

#include "file_io.h"
#include "input_blocks.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

// Bytes that differ at every position within a window, so that a block
// given twice, or left out, shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('!' + (i * 7 + i / 4093) % 90);
  return bytes;
}

class InputBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / (std::string("corvane-input-blocks-") + test->name());
  }
  void TearDown() override { fs::remove(path_); }

  void Write(std::string_view bytes, std::ios::openmode mode = std::ios::trunc) const {
    std::ofstream file(path_, std::ios::binary | std::ios::out | mode);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path path_;
};

std::string Rest(InputBlocks& blocks) {
  std::string bytes;
  for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next()) bytes += block;
  return bytes;
}

TEST_F(InputBlocksTest, GivesTheFileFromWhereItsReadingStands) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::size_t sizes[] = {0, 1, 4095, 4096, 4097, kMiB - 1, kMiB, kMiB + 4097, 3 * kMiB + 5};
  const std::size_t read_first[] = {0, 17, 4096};
  for (const std::size_t size : sizes) {
    for (const std::size_t first : read_first) {
      SCOPED_TRACE("size " + std::to_string(size) + ", read first " + std::to_string(first));
      const std::string content = Pattern(size);
      Write(content);
      InputFile input = InputFile::Open(path_.string());
      std::string head(first, '\0');
      head.resize(input.Read(head.data(), head.size()));
      InputBlocks blocks(input, 1000);
      const std::string block(blocks.Next());
      // A file is viewed in place wherever it has bytes left.
#ifdef _WIN32
      EXPECT_FALSE(blocks.mapped());
#else
      EXPECT_EQ(blocks.mapped(), first < size);
#endif
      EXPECT_EQ(head + block + Rest(blocks), content);
    }
  }
}

TEST_F(InputBlocksTest, ReadsAFileThatGrowsToItsNewEnd) {
  const std::string content = Pattern((std::size_t{5} << 20) + 3);
  const std::size_t first_part = (std::size_t{2} << 20) + 100;
  Write(std::string_view(content).substr(0, first_part));
  InputFile input = InputFile::Open(path_.string());
  InputBlocks blocks(input, 4096);
  std::string bytes(blocks.Next());
  // Grows once under the mapping, and once more after the end that the
  // mapping last saw, which read() takes.
  Write(std::string_view(content).substr(first_part, std::size_t{1} << 20), std::ios::app);
  while (bytes.size() < first_part + (std::size_t{1} << 20)) bytes += blocks.Next();
  Write(std::string_view(content).substr(first_part + (std::size_t{1} << 20)), std::ios::app);
  bytes += Rest(blocks);
  EXPECT_EQ(bytes, content);
}

#ifndef _WIN32
TEST_F(InputBlocksTest, AFileCutShortUnderTheMappingIsAnError) {
  const std::string content = Pattern(std::size_t{3} << 20);
  Write(content);
  InputFile input = InputFile::Open(path_.string());
  InputBlocks blocks(input, 4096);
  const std::string_view block = blocks.Next();
  ASSERT_EQ(block.size(), std::size_t{1} << 20);
  ASSERT_EQ(truncate(path_.c_str(), 1000), 0);
  // The pages beyond the new end are gone: they read as zeros, where the
  // process would otherwise die. The first byte read of one lies inside it.
  EXPECT_EQ(block[8191], '\0');
  std::size_t zeros = 0;
  for (const char c : block.substr(4096)) zeros += c == '\0';
  EXPECT_EQ(zeros, block.size() - 4096);
  EXPECT_THROW(
      {
        try {
          blocks.ThrowIfShortened();
        } catch (const IoError& error) {
          EXPECT_EQ(std::string(error.what()), path_.string() + ": the file became shorter while it was read");
          throw;
        }
      },
      IoError);
  // Also once the file has its length again: the zeros were given.
  Write(content);
  EXPECT_THROW(blocks.Next(), IoError);
}

// Cut between windows: behind the bytes given, the file is read to where
// it now ends; before them, what was given is no longer the file's.
TEST_F(InputBlocksTest, AFileCutShortBetweenWindows) {
  const std::string content = Pattern(std::size_t{3} << 20);
  Write(content);
  InputFile input = InputFile::Open(path_.string());
  InputBlocks blocks(input, 4096);
  std::string bytes(blocks.Next());
  ASSERT_EQ(truncate(path_.c_str(), (std::size_t{3} << 19)), 0);
  bytes += Rest(blocks);
  EXPECT_EQ(bytes, content.substr(0, std::size_t{3} << 19));
  EXPECT_NO_THROW(blocks.ThrowIfShortened());

  Write(content);
  InputFile again = InputFile::Open(path_.string());
  InputBlocks cut(again, 4096);
  (void)cut.Next();
  ASSERT_EQ(truncate(path_.c_str(), 4096), 0);
  EXPECT_THROW(cut.Next(), IoError);
}

TEST_F(InputBlocksTest, AnyOtherBusErrorStillEndsTheProcess) {
  Write(Pattern(std::size_t{1} << 20));
  const fs::path other = path_.string() + "-other";
  std::ofstream(other, std::ios::binary) << Pattern(8192);
  const auto under_a_mapping = [&](const std::function<void()>& act) {
    InputFile input = InputFile::Open(path_.string());
    InputBlocks blocks(input, 4096);
    (void)blocks.Next();
    act();
  };
  // The process dies of it, or, under a sanitizer, the sanitizer's handler
  // from before ends it. A signal sent to the process, by another or by a
  // thread of its own:
  EXPECT_DEATH(under_a_mapping([] { kill(getpid(), SIGBUS); }), "");
  EXPECT_DEATH(under_a_mapping([] { raise(SIGBUS); }), "");
  // A fault in another file's mapping:
  EXPECT_DEATH(under_a_mapping([&] {
                 const int fd = open(other.c_str(), O_RDONLY);
                 const auto* bytes =
                     static_cast<const volatile char*>(mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0));
                 if (truncate(other.c_str(), 0) == 0) (void)bytes[4096];
               }),
               "");
  fs::remove(other);
}

TEST(InputBlocks, ReadsAPipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string content = Pattern(60000);
  ASSERT_EQ(write(ends[1], content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(ends[1]);
  ASSERT_EQ(dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
  close(ends[0]);
  InputFile input = InputFile::Open("-");
  InputBlocks blocks(input, 4096);
  EXPECT_FALSE(blocks.mapped());
  EXPECT_EQ(Rest(blocks), content);
}
#endif

}  // namespace
}  // namespace corvane::cli
