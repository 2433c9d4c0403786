// JSON for the web view's data endpoints: a string as a JSON string, and an
// object or array built member by member.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::cli::serve {

// The text in quotes, with " \ and the control characters escaped.
std::string JsonString(std::string_view text);

// {"name":value,...}, members in the order added.
class JsonObject {
 public:
  JsonObject& Text(std::string_view name, std::string_view value);
  JsonObject& Number(std::string_view name, std::int64_t value);
  JsonObject& Raw(std::string_view name, std::string_view json);  // an object, array, true, false or null
  std::string Done() const { return text_ + "}"; }

 private:
  void Name(std::string_view name);
  std::string text_ = "{";
};

// [item,...] of JSON texts.
class JsonArray {
 public:
  JsonArray& Add(std::string_view json);
  std::string Done() const { return text_ + "]"; }

 private:
  std::string text_ = "[";
};

}  // namespace corvane::cli::serve
