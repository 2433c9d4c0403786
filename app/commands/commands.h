// The two command buttons of the main window.
#pragma once

#include <windows.h>

namespace corvane::app {

// Click of TMEI按钮 ("生成输出TXT文件"): asks for an output file and writes the
// generated identifier file.
void GenerateCommand(HWND window);

// Click of TMEI按钮2 ("TXT文件批量校验码计算"): asks for an input file of serial
// bodies and writes its completed form to a second chosen file.
void CompleteCommand(HWND window);

}  // namespace corvane::app
