// MD5Update fed in random pieces against one whole update, MDString and
// OpenSSL's MD5 of the same bytes; MD5Final must leave the context zeroed.
//
// Input: byte 0 the number k of piece lengths (0..15); k bytes, the piece
// lengths, used in turn until the message is used up (a length of 0 makes
// an empty update; the rest goes in one update if zeros stall it); then the
// message.
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "md5.h"

namespace {

using corvane::fuzz::ExpectEqual;

std::string Hex(const unsigned char* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += "0123456789abcdef"[bytes[i] >> 4];
    out += "0123456789abcdef"[bytes[i] & 15];
  }
  return out;
}

std::string Finish(MD5_CTX& context) {
  unsigned char digest[16];
  MD5Final(digest, &context);
  static const MD5_CTX zero{};
  corvane::fuzz::Expect("MD5Final zeroes the context", std::memcmp(&context, &zero, sizeof context) == 0);
  return Hex(digest, sizeof digest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput in(data, size);
  std::string lengths;
  for (int k = in.Byte() % 16; k > 0; --k) lengths.push_back(static_cast<char>(in.Byte()));
  const std::string_view message = in.Rest();
  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());

  MD5_CTX pieces;
  MD5Init(&pieces);
  std::size_t done = 0;
  for (std::size_t k = 0; !lengths.empty() && done < message.size() && k < 2 * message.size() + 16; ++k) {
    const std::size_t n =
        std::min<std::size_t>(static_cast<unsigned char>(lengths[k % lengths.size()]), message.size() - done);
    MD5Update(&pieces, bytes + done, static_cast<unsigned>(n));
    done += n;
  }
  if (done < message.size()) MD5Update(&pieces, bytes + done, static_cast<unsigned>(message.size() - done));
  const std::string by_pieces = Finish(pieces);

  MD5_CTX whole;
  MD5Init(&whole);
  MD5Update(&whole, bytes, static_cast<unsigned>(message.size()));
  ExpectEqual("MD5Update in pieces against one whole update", by_pieces, Finish(whole));

  ExpectEqual("MDString against MD5Update", MDString(message.data(), static_cast<unsigned>(message.size())),
              by_pieces);

  unsigned char oracle[EVP_MAX_MD_SIZE];
  unsigned int oracle_size = 0;
  EVP_Digest(message.data(), message.size(), oracle, &oracle_size, EVP_md5(), nullptr);
  ExpectEqual("MD5 against OpenSSL", by_pieces, Hex(oracle, oracle_size));
  return 0;
}
