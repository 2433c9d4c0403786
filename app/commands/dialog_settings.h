// The settings of the file dialog component, turned into the forms that the
// system's common file dialogs take. Portable, no Win32.
#pragma once

#include <string>
#include <string_view>

namespace corvane::app {

// A filter written as "description|pattern|description|pattern…" in the
// form of OPENFILENAME's lpstrFilter: every part ends with a zero byte and
// the whole list with a second one.
//
//   FilterList("Text files|*.txt") == std::string("Text files\0*.txt\0\0", 19)
std::string FilterList(std::string_view filter);

// The default extension that a setting such as "*.txt" names, in the form
// of OPENFILENAME's lpstrDefExt: without wildcard or leading period.
//
//   DefaultExtension("*.txt") == "txt"
//   DefaultExtension("txt") == "txt"
//   DefaultExtension("") == ""
std::string DefaultExtension(std::string_view setting);

}  // namespace corvane::app
