#include "field_input.h"

#include "test_driver.h"

namespace corvane::testing {

bool ClickUntil(HWND control, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    ClickControl(control);
    if (WaitUntil(done, 10'000)) return true;
  }
  return false;
}

bool ClickToFocus(HWND field) {
  return ClickUntil(field, [&] { return FocusOf(field) == field; });
}

bool ReplaceText(HWND field, std::string_view ascii) {
  if (!ClickToFocus(field)) return false;
  // Keys rather than EM_SETSEL: they are handled after the click, which
  // would otherwise undo the selection.
  PressKey(VK_END);
  PressKey(VK_HOME, {VK_SHIFT});
  PressKey(VK_DELETE);
  if (!WaitForText(field, "")) return false;
  TypeText(ascii);
  return WaitForText(field, ascii);
}

}  // namespace corvane::testing
