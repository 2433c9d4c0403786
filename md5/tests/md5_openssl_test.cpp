// The md5 library against OpenSSL's MD5 on random data fed in random pieces.
#include "md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Digest = std::vector<unsigned char>;

Digest OpenSslMd5(const Bytes& data) {
  Digest digest(16);
  unsigned int size = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr), 1);
  EXPECT_EQ(size, 16u);
  return digest;
}

Digest Finish(MD5_CTX& ctx) {
  Digest digest(16);
  MD5Final(digest.data(), &ctx);
  return digest;
}

TEST(Md5AgainstOpenSsl, RandomDataInRandomPieces) {
  std::mt19937_64 rng(20240611);
  auto uniform = [&rng](size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng); };

  for (int round = 0; round < 60; ++round) {
    // Mostly short messages around the block size, some up to 1 MiB.
    const size_t length = round % 3 == 0 ? uniform(0, 1 << 20) : uniform(0, 300);
    Bytes data(length);
    std::generate(data.begin(), data.end(), [&rng] { return static_cast<unsigned char>(rng()); });

    // Pieces: small ones that cross block edges, and now and then large ones.
    MD5_CTX ctx;
    MD5Init(&ctx);
    for (size_t pos = 0; pos < length;) {
      const size_t piece = std::min(length - pos, uniform(0, 3) == 0 ? uniform(0, 70000) : uniform(0, 130));
      MD5Update(&ctx, data.data() + pos, static_cast<unsigned>(piece));
      pos += piece;
    }
    EXPECT_EQ(Finish(ctx), OpenSslMd5(data)) << "round " << round << ", " << length << " bytes";
  }
}

TEST(Md5AgainstOpenSsl, OneUpdateOfHalfAGibibyteCarriesTheCountsTopBits) {
  // 2^29 + 77 bytes in one call: len >> 29 reaches the high word of the count.
  const size_t length = (size_t{1} << 29) + 77;
  Bytes data(length);
  for (size_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i * 2654435761u >> 13);

  MD5_CTX ctx;
  MD5Init(&ctx);
  MD5Update(&ctx, data.data(), static_cast<unsigned>(length));
  EXPECT_EQ(ctx.count[0], 77u * 8);
  EXPECT_EQ(ctx.count[1], 1u);
  EXPECT_EQ(Finish(ctx), OpenSslMd5(data));
}

}  // namespace
