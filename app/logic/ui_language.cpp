/*
 * Picks the window's language from the two INI texts and falls back to the user interface's
 * identifier when neither names a known one.
 */
#include "ui_language.h"

#include <algorithm>
#include <cctype>

#include "ledger_setting.h"

namespace corvane::app {

Language LanguageOfUi(unsigned ui_language) {
  // The primary language is in the low 10 bits: 0x0804 & 0x3FF is 0x04, while 0x0409 & 0x3FF is
  // 0x09.
  constexpr unsigned kPrimaryMask = 0x3FF, kChinese = 0x04;
  return (ui_language & kPrimaryMask) == kChinese ? Language::Chinese : Language::English;
}

std::optional<Language> LanguageNamed(std::string_view code) {
  for (const LanguageInfo& info : kLanguages) {
    // The sizes are compared first because std::equal gets no end for info.code. Just the setting
    // is lowered, so the codes in kLanguages must be lower case.
    if (code.size() == info.code.size() &&
        std::equal(code.begin(), code.end(), info.code.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
      return info.language;
    }
  }
  return std::nullopt;
}

Language ChosenLanguage(std::string_view machine_ini, std::string_view user_ini, unsigned ui_language) {
  // An unknown value in the user's text does not end the search; the machine's text is tried next.
  for (std::string_view ini : {user_ini, machine_ini}) {
    if (std::optional<std::string> value = IniValue(ini, "language")) {
      if (std::optional<Language> named = LanguageNamed(*value)) return *named;
    }
  }
  return LanguageOfUi(ui_language);
}

}  // namespace corvane::app
