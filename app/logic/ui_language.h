// Which language the window speaks: Chinese for a user interface in any
// variant of Chinese, English for every other, unless Corvane.ini says
// `language=zh` or `language=en` (the user's file before the machine's, as
// for the ledger).
#pragma once

#include <optional>
#include <string_view>

#include "texts.h"

namespace corvane::app {

// The language for a user-interface language identifier (a LANGID, as
// GetUserDefaultUILanguage gives it): Chinese when its primary language is
// Chinese (0x04: zh-CN, zh-TW, zh-HK, zh-SG, zh-MO), English otherwise.
//
//   LanguageOfUi(0x0804) == Language::Chinese
//   LanguageOfUi(0x0409) == Language::English
Language LanguageOfUi(unsigned ui_language);

// The language a setting names by its code ("zh", "en"), in any case;
// nothing for another value.
std::optional<Language> LanguageNamed(std::string_view code);

// The language in force: the `language=` of the user's INI text, else of
// the machine's, when it names a language; else the user interface's.
//
//   ChosenLanguage("language=en", "", 0x0804) == Language::English
//   ChosenLanguage("", "", 0x0411) == Language::English
Language ChosenLanguage(std::string_view machine_ini, std::string_view user_ini, unsigned ui_language);

}  // namespace corvane::app
