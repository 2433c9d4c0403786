// The md5 library against RFC 1321's test suite and against digests that
// hashlib computed for md5_vectors.h. Runs natively and under Wine, where
// it also checks that md5.h and the import library agree with the DLL.
#include "md5.h"
#include "md5_vectors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The xorshift32 byte stream of make_vectors.py.
Bytes Stream(uint32_t seed, size_t n) {
  // Each byte takes one step of the state and keeps its top 8 bits. Seed 7 becomes 0xE007, then
  // 0x1CE0E7, so its first byte is 0. A zero seed would stay zero and give only zero bytes.
  Bytes out(n);
  uint32_t s = seed;
  for (auto& byte : out) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    byte = static_cast<unsigned char>(s >> 24);
  }
  return out;
}

// The reference to an array of 16 makes the compiler reject a digest of another size. The byte
// 0xd4 gives 'd' (0xd4 >> 4 is 13), then '4'.
std::string Hex(const unsigned char (&digest)[16]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Leaves ctx zeroed by MD5Final, so it needs MD5Init before another message.
std::string Finish(MD5_CTX& ctx) {
  unsigned char digest[16];
  MD5Final(digest, &ctx);
  return Hex(digest);
}

// Digest of data fed to MD5Update in pieces of the given sizes, in turn and
// repeated until the data is used up.
std::string DigestInPieces(const Bytes& data, const std::vector<size_t>& pieces) {
  // For data that is not empty, `pieces` must hold a nonzero size: an empty list would divide by
  // zero, and zeros alone would never advance pos. Empty data skips the loop and gives the digest
  // of the empty message.
  MD5_CTX ctx;
  MD5Init(&ctx);
  size_t pos = 0;
  for (size_t i = 0; pos < data.size(); ++i) {
    // The last piece is cut to what is left: 100 bytes in pieces of 64 go in as 64 and 36.
    const size_t n = std::min(pieces[i % pieces.size()], data.size() - pos);
    MD5Update(&ctx, data.data() + pos, static_cast<unsigned>(n));
    pos += n;
  }
  return Finish(ctx);
}

struct RfcCase {
  const char* input;
  const char* md5;
};

// The test suite of RFC 1321, appendix A.5.
constexpr RfcCase kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321TestSuite) {
  for (const auto& c : kRfcSuite) {
    const auto len = static_cast<unsigned>(std::strlen(c.input));
    EXPECT_STREQ(MDString(c.input, len), c.md5) << '"' << c.input << '"';

    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>(c.input), len);
    EXPECT_EQ(Finish(ctx), c.md5) << '"' << c.input << '"';
  }
}

TEST(Md5, MatchesHashlibOnStreamsFedWholeAndInRandomPieces) {
  // The fixed seed repeats the piece sizes on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(1321);
  for (const auto& v : kStreamVectors) {
    const Bytes data = Stream(v.seed, v.length);
    EXPECT_EQ(DigestInPieces(data, {data.size() + 1}), v.md5) << v.length << " bytes whole";

    std::vector<size_t> pieces(64);
    // A size of 0 puts empty updates between the others; 200 spans more than three 64-byte blocks.
    for (auto& n : pieces) n = std::uniform_int_distribution<size_t>(0, 200)(rng);
    EXPECT_EQ(DigestInPieces(data, pieces), v.md5) << v.length << " bytes in pieces";
  }
}

TEST(Md5, PiecesAroundTheBlockSizeGiveTheWholeDigest) {
  const auto& v = kStreamVectors[std::size(kStreamVectors) - 1];  // 1 MiB
  const Bytes data = Stream(v.seed, v.length);
  // Pieces of 64 end each call on a block boundary, while 63 and 65 shift the buffered remainder
  // from call to call.
  for (size_t piece : {1, 55, 56, 63, 64, 65}) {
    EXPECT_EQ(DigestInPieces(data, {piece}), v.md5) << "pieces of " << piece;
  }
}

TEST(Md5, UpdateWithZeroCountChangesNothing) {
  const Bytes data = Stream(7, 100);
  // Of 100 bytes, one block of 64 is hashed and 36 stay buffered; 64 leaves none.
  for (size_t buffered : {0, 1, 63, 64, 100}) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, data.data(), static_cast<unsigned>(buffered));
    const MD5_CTX before = ctx;
    MD5Update(&ctx, data.data(), 0);
    MD5Update(&ctx, nullptr, 0);
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0) << buffered << " bytes buffered";
  }
}

TEST(Md5, FinalWritesTheDigestAndZeroesTheWholeContext) {
  MD5_CTX ctx;
  // The fill makes sure that zeros found after Finish were written by the library and were not
  // there by chance.
  std::memset(&ctx, 0xAA, sizeof ctx);
  MD5Init(&ctx);
  MD5Update(&ctx, reinterpret_cast<const unsigned char*>("abc"), 3);
  EXPECT_EQ(Finish(ctx), "900150983cd24fb0d6963f7d28e17f72");

  const unsigned char zeros[sizeof ctx] = {};  // 88 bytes, as md5.c asserts
  EXPECT_EQ(std::memcmp(&ctx, zeros, sizeof ctx), 0);
}

TEST(Md5, BitCountCarriesIntoItsHighWord) {
  MD5_CTX ctx;
  MD5Init(&ctx);
  // The count is forged, without the bytes it claims, so only the two count words are checked.
  // Adding 8 bits wraps the low word to 0 and carries 1.
  ctx.count[0] = 0xFFFFFFF8u;  // one byte short of 2^32 bits
  const unsigned char byte = 0;
  MD5Update(&ctx, &byte, 1);
  EXPECT_EQ(ctx.count[0], 0u);
  EXPECT_EQ(ctx.count[1], 1u);

  // A real message of 512 MiB + 3 bytes, 2^32 + 24 bits long.
  const Bytes block = Stream(kCarrySeed, kCarryBlock);
  // Starting again drops the forged count, so this digest covers real input alone.
  MD5Init(&ctx);
  for (unsigned i = 0; i < kCarryBlocks; ++i) MD5Update(&ctx, block.data(), kCarryBlock);
  MD5Update(&ctx, block.data(), kCarryTail);
  EXPECT_EQ(ctx.count[0], 8 * kCarryTail);
  EXPECT_EQ(ctx.count[1], 1u);
  EXPECT_EQ(Finish(ctx), kCarryMd5);
}

TEST(MdString, HashesExactlyLenBytesIncludingZeros) {
  EXPECT_STREQ(MDString(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_STREQ(MDString("abc", 0), "d41d8cd98f00b204e9800998ecf8427e");
  // The length counts, not the terminator: strlen would stop after "a".
  EXPECT_STREQ(MDString("a\0b", 3), "70350f6027bce3713f6b76473084309b");
  EXPECT_STREQ(MDString("abcdef", 3), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MdString, EveryCallReusesOneStaticText) {
  // The second call overwrites the first result, so a caller must copy a text that it wants to
  // keep.
  char* first = MDString("a", 1);
  char* second = MDString("abc", 3);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(first[32], '\0');
}

}  // namespace
