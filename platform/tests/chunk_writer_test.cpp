// The chunk writer on a second thread and on the caller's: every chunk
// written whole and in order, the buffer handed back empty, a failed write
// reported to the caller, and the choice between the two by the processors
// that the process may run on.
#include "chunk_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace corvane {
namespace {

using Threads = ChunkWriter::Threads;

struct Mode {
  const char* name;
  Threads threads;
  bool threaded;
};
const Mode kModes[] = {{"second thread", Threads::kSecond, true}, {"same thread", Threads::kSame, false}};

TEST(ChunkWriter, WritesEveryChunkWholeAndInOrder) {
  for (const Mode& mode : kModes) {
    std::vector<std::string> written;
    ChunkWriter writer([&written](std::string_view chunk) { written.emplace_back(chunk); }, mode.threads);
    EXPECT_EQ(writer.threaded(), mode.threaded) << mode.name;
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
      std::string chunk(static_cast<std::size_t>(i * 37 % 1000 + 1), static_cast<char>('a' + i % 26));
      expected.push_back(chunk);
      writer.Submit(chunk);
      EXPECT_TRUE(chunk.empty()) << mode.name << ", chunk " << i;
    }
    writer.Finish();
    EXPECT_EQ(written, expected) << mode.name;
  }
}

TEST(ChunkWriter, ReportsAFailedWriteAndWritesNothingAfterIt) {
  for (const Mode& mode : kModes) {
    int writes = 0;
    ChunkWriter writer(
        [&writes](std::string_view chunk) {
          ++writes;
          if (chunk == "bad") throw std::runtime_error("disk full");
        },
        mode.threads);
    std::string chunk = "good";
    writer.Submit(chunk);
    chunk = "bad";
    std::string error;
    // The failure comes out of a later Submit() or out of Finish().
    try {
      writer.Submit(chunk);
      chunk = "after";
      writer.Submit(chunk);
      chunk = "after";
      writer.Submit(chunk);
      writer.Finish();
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, "disk full") << mode.name;
    EXPECT_EQ(writes, 2) << mode.name;
  }
}

TEST(ChunkWriter, WritesOnTheCallersThreadOnASingleProcessor) {
  EXPECT_GE(UsableProcessors(), 1u);
#ifndef _WIN32
  // The affinity of the calling thread, which a new thread inherits.
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const auto count = static_cast<unsigned>(CPU_COUNT(&all));
  EXPECT_EQ(UsableProcessors(), count);
  {
    ChunkWriter writer([](std::string_view) {});
    EXPECT_EQ(writer.threaded(), count > 1);
    writer.Finish();
  }
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned single = UsableProcessors();
  std::string written;
  {
    ChunkWriter writer([&written](std::string_view chunk) { written += chunk; });
    const bool threaded = writer.threaded();
    std::string chunk = "line\r\n";
    writer.Submit(chunk);
    writer.Finish();
    EXPECT_FALSE(threaded);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(single, 1u);
  EXPECT_EQ(written, "line\r\n");
#else
  DWORD_PTR all = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &all, &system));
  unsigned count = 0;
  for (DWORD_PTR m = all; m != 0; m >>= 1) count += static_cast<unsigned>(m & 1);
  EXPECT_EQ(UsableProcessors(), count);
  const DWORD_PTR first = all & (~all + 1);
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), first));
  const unsigned single = UsableProcessors();
  bool threaded = true;
  {
    ChunkWriter writer([](std::string_view) {});
    threaded = writer.threaded();
    writer.Finish();
  }
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), all));
  EXPECT_EQ(single, 1u);
  EXPECT_FALSE(threaded);
#endif
}

}  // namespace
}  // namespace corvane
