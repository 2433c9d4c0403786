// Keyboard input into edit fields of another process, for the end-to-end
// tests and the window benchmark.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

namespace corvane::testing {

// Clicks `control` until `done()` holds, up to five times, giving each click
// 10 s. Under Wine a click now and then arrives before the pointer has moved
// onto the control; a second click then lands where it should.
bool ClickUntil(HWND control, const std::function<bool()>& done);

// Clicks `field` until it has the keyboard focus.
bool ClickToFocus(HWND field);

// Clicks into `field`, removes its text with the keyboard and types `ascii`;
// true once the field holds exactly `ascii`.
bool ReplaceText(HWND field, std::string_view ascii);

}  // namespace corvane::testing
