/*
 * Collects the main window's state as plain values: texts go through the one-argument TextOf,
 * option buttons through IsChecked, and both find their control with ControlHandle.
 */
#include "window_values.h"

#include <windowsx.h>

#include "control_ids.h"
#include "gbk_text.h"

namespace corvane::app {
namespace {

// The qualifier is needed because this overload hides the one-argument TextOf.
std::string TextOf(HWND window, Control control) { return app::TextOf(ControlHandle(window, control)); }

bool IsChecked(HWND window, Control control) {
  return Button_GetCheck(ControlHandle(window, control)) == BST_CHECKED;
}

}  // namespace

std::string TextOf(HWND control) {
  // The extra place is for the terminating zero, which GetWindowTextW counts in its size; resizing
  // to the returned length drops it.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return GbkFromWide(text);
}

SerialMode CurrentMode(HWND window) { return ModeOf(IsChecked(window, Control::单选框1)); }

GenerateFields ReadGenerateFields(HWND window) {
  GenerateFields fields;
  fields.quantity = TextOf(window, Control::数量编辑框);
  fields.start = TextOf(window, Control::起始数据编辑框);
  fields.copies = TextOf(window, Control::单条复制编辑框);
  fields.step = TextOf(window, Control::递增数量编辑框);
  fields.upwards = IsChecked(window, Control::递增单选框);
  fields.imei = IsChecked(window, Control::单选框1);
  fields.columns = TextOf(window, Control::分成几列编辑框);
  return fields;
}

}  // namespace corvane::app
