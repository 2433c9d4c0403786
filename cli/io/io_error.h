// The error that corvane reports for a failed input, output or system call:
// what() is "FILE: reason", and the program exits with status 2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::cli {

class IoError : public std::runtime_error {
 public:
  IoError(std::string_view file, std::string_view reason)
      : std::runtime_error(std::string(file) + ": " + std::string(reason)) {}
};

}  // namespace corvane::cli
