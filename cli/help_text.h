// The texts of `corvane --help` and `corvane COMMAND --help`.
#pragma once

#include <string_view>

#include "arguments.h"

namespace corvane::cli {

std::string_view ProgramHelp();
// `corvane --version`: "corvane 1.2.3" and a line end.
std::string_view VersionText();
std::string_view CommandHelp(Command command);
std::string_view CommandName(Command command);

}  // namespace corvane::cli
