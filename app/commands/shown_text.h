// The language of the window for this run, and its texts as the window
// system shows them (UTF-16, converted from the table's bytes with the code
// page of their column).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "texts.h"

namespace corvane::app {

// The language chosen at start (Corvane.ini, else the user interface's
// language); Chinese until ChooseLanguage() has run.
Language CurrentLanguage();
void ChooseLanguage();

// The text `id` in the current language: its bytes in the table, and shown.
std::string_view TableText(TextId id);
std::wstring Shown(TextId id);

// A message box of the window: text and caption as GBK bytes, shown in UTF-16.
int MessageBoxGbk(HWND owner, std::string_view text, std::string_view caption, UINT type);

}  // namespace corvane::app
