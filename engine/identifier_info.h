// What one IMEI, IMEISV or MEID is, by the published rules of these
// identifiers: its type, whether it is valid and why not, its compact body
// and check character, its parts and, for a MEID, its decimal form.
//
//   "35-145805-000001-2"     -> IMEI   35145805 000001, check 2
//   "3514580500000123"       -> IMEISV 35145805 000001, SVN 23
//   "af 01 23 45 0a bc de c" -> MEID   AF012345 0ABCDE, check C,
//                               decimal 293608736500703710, check 0
//   "293608736500703710"     -> the same MEID
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

enum class IdentifierType { None, Imei, Imeisv, Meid };

// "IMEI", "IMEISV", "MEID"; empty for None.
std::string_view IdentifierTypeName(IdentifierType type);

struct IdentifierInfo {
  IdentifierType type = IdentifierType::None;
  bool valid = false;
  std::string error;  // why it is invalid (printable ASCII); empty when valid
  // The parts below are empty (check characters '\0') where they do not
  // apply or the identifier cannot be read as its type.
  std::string body;        // 14 digits (IMEI), 16 (IMEISV), 14 upper-case hex (MEID)
  char check = '\0';       // of the body; none for IMEISV
  std::string tac;         // IMEI, IMEISV: digits 1 to 8
  std::string manufacturer;  // MEID: 8 hex digits
  std::string serial;      // IMEI, IMEISV: digits 9 to 14; MEID: 6 hex digits
  std::string svn;         // IMEISV: the last 2 digits
  std::string decimal;     // MEID: 18 digits, %010u%08u of manufacturer and serial
  char decimal_check = '\0';
};

// Reads an identifier as given: spaces and hyphens are removed and case is
// ignored. With `meid`, every 14- or 15-character form is read as a MEID in
// hexadecimal; otherwise one made only of digits is an IMEI.
IdentifierInfo DescribeIdentifier(std::string_view given, bool meid);

// The check character of a 14-digit hexadecimal MEID body: the base-16 Luhn
// check, or the decimal one for a body made only of decimal digits.
//
//   MeidCheckChar("AF0123450ABCDE") == 'C'
//   MeidCheckChar("35145805000001") == '2'
char MeidCheckChar(std::string_view body);

// The 7 bytes that the 14 hexadecimal digits of a MEID body write.
std::array<std::uint8_t, 7> MeidBytes(std::string_view body);

// The pseudo-ESN of a MEID from the SHA-1 digest of its 7 bytes: "80" and
// the digest's last 6 hexadecimal digits in upper case.
std::string PseudoEsn(const std::array<std::uint8_t, 20>& sha1_of_meid_bytes);

}  // namespace corvane
