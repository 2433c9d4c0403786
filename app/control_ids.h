// Control identifiers of the main window, in the order of its definition.
// The mode option buttons are children of the container 外形框1; use
// ControlHandle() to reach any control from the main window.
#pragma once

namespace corvane::app {

enum class Control : int {
  TMEI按钮2 = 101,        // command button: complete command
  单选框2 = 102,          // option button "MEID", in 外形框1
  单选框1 = 103,          // option button "IMEI", in 外形框1
  外形框1 = 104,          // borderless container of the mode group
  标签1 = 105,
  TMEI按钮 = 106,         // command button: generate command
  标签6 = 107,
  分成几列编辑框 = 108,   // columns
  超级链接框1 = 109,      // hidden hyperlink holding the link address
  编辑框2 = 110,          // check field (disabled)
  数量编辑框 = 111,       // quantity
  标签4 = 112,
  起始数据编辑框 = 113,   // start field
  递减单选框 = 114,
  递增单选框 = 115,
  图片框1 = 116,          // banner picture
  单条复制编辑框 = 117,   // copies
  通用对话框1 = 118,      // file dialog component (no window)
  递增数量编辑框 = 119,   // step
  标签2 = 120,
  标签3 = 121,
  标签5 = 122,
};

constexpr int IdOf(Control c) { return static_cast<int>(c); }

}  // namespace corvane::app

#ifdef _WIN32
#include <windows.h>

namespace corvane::app {

// The window handle of control `c` of the main window `window`.
inline HWND ControlHandle(HWND window, Control c) {
  if (c == Control::单选框1 || c == Control::单选框2) {
    window = GetDlgItem(window, IdOf(Control::外形框1));
  }
  return GetDlgItem(window, IdOf(c));
}

}  // namespace corvane::app
#endif
