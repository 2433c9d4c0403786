/*
 * Passes texts through byte for byte, and makes a name absolute against the current folder without
 * requiring that the file exists.
 */
#include "text_encoding.h"

#include <filesystem>
#include <system_error>

namespace corvane {

std::string Utf8FromAnsi(std::string_view text) { return std::string(text); }
std::string AnsiFromUtf8(std::string_view text) { return std::string(text); }

std::string FullPathInUtf8(std::string_view name) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(std::string(name), error);
  return error ? std::string(name) : full.string();
}

}  // namespace corvane
