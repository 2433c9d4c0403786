// SHA-256 from the platform's library (OpenSSL natively, BCrypt under Wine)
// against the digests of FIPS 180-2's examples and of NIST's byte-oriented
// test vectors, whole and fed in pieces of every size.
#include <gtest/gtest.h>

#include <string>

#include "sha256.h"

namespace corvane {
namespace {

struct Vector {
  std::string message;
  const char* digest;
};

std::string MillionA() { return std::string(1000000, 'a'); }

const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    // One byte that is not ASCII, and a zero byte, pass as bytes.
    {std::string("\xbd", 1), "68325720aabd7c82f30f554b313d0570c95accbb7dc4b5aae11204c08ffe732b"},
    {std::string("\0\0\0\0", 4), "df3f619804a92fdb4057192dc43dd748ea778adc52bc498ce80524c014b81119"},
};

std::string DigestInPieces(std::string_view message, std::size_t piece) {
  Sha256 sha;
  while (!message.empty()) {
    sha.Update(message.substr(0, piece));
    message.remove_prefix(std::min(piece, message.size()));
  }
  return HexOf(sha.Finish());
}

TEST(Sha256Test, KnownDigestsWholeAndInPieces) {
  for (const Vector& vector : kVectors) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{63}, std::size_t{64},
                                     std::size_t{65}, std::size_t{1} << 20}) {
      EXPECT_EQ(DigestInPieces(vector.message, piece), vector.digest)
          << "message of " << vector.message.size() << " bytes in pieces of " << piece;
    }
  }
}

TEST(Sha256Test, MillionAsAndEmptyPieces) {
  const std::string message = MillionA();
  Sha256 sha;
  sha.Update({});
  sha.Update(std::string_view(message).substr(0, 999999));
  sha.Update({});
  sha.Update(std::string_view(message).substr(999999));
  EXPECT_EQ(HexOf(sha.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256Test, DigestsAreIndependent) {
  // Two digests at once do not share their state.
  Sha256 first;
  Sha256 second;
  first.Update("ab");
  second.Update("a");
  first.Update("c");
  second.Update("bc");
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(HexOf(first.Finish()), abc);
  EXPECT_EQ(HexOf(second.Finish()), abc);
}

TEST(Sha256Test, HexIsLowerCaseAndByteOrdered) {
  Sha256Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i * 8 + 7);
  EXPECT_EQ(HexOf(digest), "070f171f272f373f474f575f676f777f878f979fa7afb7bfc7cfd7dfe7eff7ff");
}

}  // namespace
}  // namespace corvane
