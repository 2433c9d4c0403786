#include "double_byte.h"

namespace corvane::app {
namespace {

// Trail bytes lie at 40 (hexadecimal) and above; 7F and FF are none.
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte != 0x7F && byte != 0xFF; }

}  // namespace

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

std::string TypedChars::Feed(unsigned char byte) {
  if (lead_ != 0) {
    unsigned char lead = lead_;
    lead_ = 0;
    if (IsTrailByte(byte)) return {static_cast<char>(lead), static_cast<char>(byte)};
  }
  if (is_lead_(byte)) {
    lead_ = byte;
    return {};
  }
  return std::string(1, static_cast<char>(byte));
}

}  // namespace corvane::app
