// Input blocks: a file gives back its bytes exactly, wherever its reading
// stood and however its length falls on the blocks, also when it grows
// while it is read; a file cut short before the bytes already given stops
// the run with an error, cut behind them it is read to its new end; a bus
// error still ends the process; a pipe is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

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
      EXPECT_EQ(block.size(), std::min<std::size_t>(1000, size - head.size()));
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
  // Grows once while it is read, and once more after its end was reached.
  Write(std::string_view(content).substr(first_part, std::size_t{1} << 20), std::ios::app);
  while (bytes.size() < first_part + (std::size_t{1} << 20)) bytes += blocks.Next();
  Write(std::string_view(content).substr(first_part + (std::size_t{1} << 20)), std::ios::app);
  bytes += Rest(blocks);
  EXPECT_EQ(bytes, content);
}

// Cut before the bytes given, the file is no longer what was given: an
// error that names it, also where the cut falls inside the block given last
// and where the file was read to its end before it was cut. Cut behind them,
// it is read to where it now ends.
TEST_F(InputBlocksTest, AFileCutShortBeforeTheBytesGivenIsAnError) {
  const std::string content = Pattern(std::size_t{3} << 20);
  // (bytes given before the cut, length after the cut)
  const std::pair<std::size_t, std::size_t> cuts[] = {{4096, 0}, {4096, 1000}, {4096, 4095}, {8192, 4097}};
  for (const auto& [given, cut] : cuts) {
    SCOPED_TRACE("given " + std::to_string(given) + ", cut to " + std::to_string(cut));
    Write(content);
    InputFile input = InputFile::Open(path_.string());
    InputBlocks blocks(input, 4096);
    std::string bytes;
    while (bytes.size() < given) bytes += blocks.Next();
    fs::resize_file(path_, cut);
    EXPECT_THROW(
        {
          try {
            (void)blocks.Next();
          } catch (const IoError& error) {
            EXPECT_EQ(std::string(error.what()), path_.string() + ": the file became shorter while it was read");
            throw;
          }
        },
        IoError);
  }
  // Read to its end, then cut.
  Write(content.substr(0, 5000));
  InputFile input = InputFile::Open(path_.string());
  InputBlocks blocks(input, 4096);
  EXPECT_EQ(Rest(blocks), content.substr(0, 5000));
  fs::resize_file(path_, 4999);
  EXPECT_THROW((void)blocks.Next(), IoError);
}

TEST_F(InputBlocksTest, AFileCutShortBehindTheBytesGivenIsReadToItsNewEnd) {
  const std::string content = Pattern(std::size_t{3} << 20);
  for (const std::size_t cut : {std::size_t{4096}, std::size_t{3} << 19}) {
    SCOPED_TRACE("cut to " + std::to_string(cut));
    Write(content);
    InputFile input = InputFile::Open(path_.string());
    InputBlocks blocks(input, 4096);
    std::string bytes(blocks.Next());
    fs::resize_file(path_, cut);
    bytes += Rest(blocks);
    EXPECT_EQ(bytes, content.substr(0, cut));
  }
}

#ifndef _WIN32
TEST_F(InputBlocksTest, ABusErrorStillEndsTheProcess) {
  Write(Pattern(std::size_t{1} << 20));
  const fs::path other = path_.string() + "-other";
  std::ofstream(other, std::ios::binary) << Pattern(8192);
  const auto while_reading = [&](const std::function<void()>& act) {
    InputFile input = InputFile::Open(path_.string());
    InputBlocks blocks(input, 4096);
    (void)blocks.Next();
    act();
  };
  // The process dies of it, or, under a sanitizer, the sanitizer's handler
  // ends it. A signal sent to the process, by another or by a thread of its
  // own:
  EXPECT_DEATH(while_reading([] { kill(getpid(), SIGBUS); }), "");
  EXPECT_DEATH(while_reading([] { raise(SIGBUS); }), "");
  // A fault in a mapping of another file, cut short:
  EXPECT_DEATH(while_reading([&] {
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
  EXPECT_EQ(Rest(blocks), content);
}
#endif

}  // namespace
}  // namespace corvane::cli
