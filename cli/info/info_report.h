// `corvane info`: the report on each identifier, as aligned text for a
// person or as one JSON object a line. The SHA-1 of the pseudo-ESN comes
// from the caller, so the report stays free of any platform library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "identifier_info.h"
#include "sha1.h"

namespace corvane::cli {

using Sha1Function = Sha1Digest (*)(std::span<const std::uint8_t> bytes);

// The keys of every JSON object, in their order.
inline constexpr std::string_view kInfoJsonKeys[] = {
    "input", "type", "valid", "error", "body", "check", "tac", "manufacturer", "serial", "svn",
    "decimal", "decimal_check", "pesn"};

class InfoReport {
 public:
  InfoReport(bool json, bool meid, Sha1Function sha1) : json_(json), meid_(meid), sha1_(sha1) {}

  // Appends the report on one identifier, as given, to `out`.
  //
  //   text: "input          351458050000012\n"
  //         "type           IMEI\n" ... "serial         000001\n"
  //   JSON: {"input":"351458050000012","type":"IMEI","valid":true,...}\n
  //
  // Text blocks after the first are preceded by an empty line. Bytes that
  // are not printable ASCII are shown as \xHH in text and as \u00HH in JSON,
  // so the JSON is plain ASCII whatever the input.
  void Add(std::string_view given, std::string& out);

  // Appends the report on a line too long to be an identifier, of which
  // `start` is the first bytes and `length` the full length: invalid, with
  // the error "too long: LENGTH bytes".
  void AddTooLong(std::string_view start, std::uint64_t length, std::string& out);

  std::int64_t count() const { return count_; }
  std::int64_t invalid() const { return invalid_; }

 private:
  void Append(std::string_view given, const IdentifierInfo& info, std::string& out);

  bool json_;
  bool meid_;
  Sha1Function sha1_;
  std::int64_t count_ = 0;
  std::int64_t invalid_ = 0;
};

}  // namespace corvane::cli
