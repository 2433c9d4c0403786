/*
 * Keeps the language of the run in one variable that the text lookups read, so ChooseLanguage()
 * has to run before a text is fetched, or it comes out in Chinese.
 */
#include "shown_text.h"

#include "gbk_text.h"
#include "ledger_setting_files.h"
#include "ui_language.h"

namespace corvane::app {
namespace {
Language g_language = Language::Chinese;
}  // namespace

Language CurrentLanguage() { return g_language; }

void ChooseLanguage() {
  const IniTexts ini = ReadIniTexts();
  g_language = ChosenLanguage(ini.machine, ini.user, GetUserDefaultUILanguage());
}

std::string_view TableText(TextId id) { return TextOf(id, g_language); }

// The bytes and the code page must follow the same language, or the text would be garbled.
std::wstring Shown(TextId id) { return WideFrom(CodePageOf(g_language), TableText(id)); }

int MessageBoxGbk(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  return MessageBoxW(owner, WideFromGbk(text).c_str(), WideFromGbk(caption).c_str(), type);
}

}  // namespace corvane::app
