#include "file_io.h"

#include <utility>

namespace corvane::cli {

std::string DisplayName(std::string_view path, bool output) {
  if (path == "-") return output ? "standard output" : "standard input";
  return std::string(path);
}

OutputFile::OutputFile(std::string name, int descriptor, std::string temporary, std::string target)
    : name_(std::move(name)),
      descriptor_(descriptor),
      temporary_(std::move(temporary)),
      target_(std::move(target)),
      standard_(name_ == "standard output") {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : name_(std::move(other.name_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      temporary_(std::exchange(other.temporary_, {})),
      target_(std::move(other.target_)),
      standard_(other.standard_) {}

}  // namespace corvane::cli
