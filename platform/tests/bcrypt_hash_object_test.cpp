// The BCrypt digests that make a hash object per digest (SHA-1 on systems
// without BCryptHash, SHA-256 always) give each object back to the provider.
// Wine's provider, like Windows', keeps memory of its own for every hash
// object until it is destroyed (some 450 bytes under Wine 8), so thousands of
// digests with an object kept each would grow the process's committed private
// memory by megabytes; with every object destroyed it stays as it was. Each
// digest is checked against FIPS 180's examples as well, so that a run of
// objects one after the other carries nothing over from one to the next.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sha1.h"
#include "sha256.h"

namespace corvane {
namespace {

// Digests before the count starts: the provider is opened, bcrypt.dll loaded
// and the heaps have grown to what one digest at a time needs.
constexpr int kWarmUp = 1000;
// At some 450 bytes an object, a kept object per digest grows the memory by
// about 9 MiB over this many digests, and one of 60 bytes still by more than
// the margin.
constexpr int kDigests = 20000;
constexpr std::size_t kMargin = std::size_t{1} << 20;

// The process's committed private memory, in bytes: its heaps, stacks and
// other memory of its own, summed over its regions. (Wine 8 reports 0 as
// the PrivateUsage of GetProcessMemoryInfo.)
std::size_t CommittedPrivateMemory() {
  std::size_t total = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
  }
  return total;
}

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& digest) {
  std::string text;
  for (const std::uint8_t b : digest) {
    text += "0123456789abcdef"[b >> 4];
    text += "0123456789abcdef"[b & 15];
  }
  return text;
}

std::string Sha1Hex(std::string_view message) {
  return Hex(Sha1WithHashObject(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(message.data()), message.size())));
}

std::string Sha256Hex(std::string_view message) {
  Sha256 sha;
  sha.Update(message);
  return Hex(sha.Finish());
}

struct Vector {
  std::string_view message;
  std::string_view digest;
};

struct Digester {
  const char* name;
  std::string (*hex)(std::string_view message);
  std::array<Vector, 3> vectors;
};

constexpr std::string_view kAbc = "abc";
constexpr std::string_view kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

const Digester kDigesters[] = {
    {"SHA-1 with a hash object",
     &Sha1Hex,
     {{{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
       {kAbc, "a9993e364706816aba3e25717850c26c9cd0d89d"},
       {kTwoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"}}}},
    {"SHA-256",
     &Sha256Hex,
     {{{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
       {kAbc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
       {kTwoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"}}}},
};

// Digests `count` messages in turn from the examples; how many came out wrong.
int WrongDigests(const Digester& digester, int count) {
  int wrong = 0;
  for (int i = 0; i < count; ++i) {
    const Vector& vector = digester.vectors[static_cast<std::size_t>(i) % digester.vectors.size()];
    if (digester.hex(vector.message) != vector.digest) ++wrong;
  }
  return wrong;
}

TEST(BCryptHashObject, ManyDigestsKeepNoMemoryAndStayRight) {
  for (const Digester& digester : kDigesters) {
    SCOPED_TRACE(digester.name);
    EXPECT_EQ(WrongDigests(digester, kWarmUp), 0);
    const std::size_t before = CommittedPrivateMemory();
    EXPECT_EQ(WrongDigests(digester, kDigests), 0);
    const std::size_t after = CommittedPrivateMemory();
    EXPECT_LT(after, before + kMargin) << kDigests << " digests grew the committed private memory by "
                                       << (after - before) << " bytes";
  }
}

}  // namespace
}  // namespace corvane
