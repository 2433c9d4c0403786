// The definition of the main window: its own settings and one table of its
// controls, in the order in which they are created (the first lies on top).
#pragma once

#include <windows.h>

#include <span>

#include "control_ids.h"
#include "texts.h"

namespace corvane::app {

enum class Kind { CommandButton, OptionButton, Container, Label, EditField, Hyperlink, Picture, FileDialog };
enum class Align { Left, Centre, Right };
enum class Font { Default, Song9 };  // the GUI default font, or 宋体 at 12 pixels

// A colour: an RGB value, or a system colour written as kSystemColour | index.
inline constexpr COLORREF kSystemColour = 0x80000000;
inline constexpr COLORREF kButtonFace = kSystemColour | COLOR_BTNFACE;
inline constexpr COLORREF kWindowColour = RGB(236, 236, 236);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
COLORREF Resolve(COLORREF colour);

struct Spinner {
  int minimum = 0, maximum = 0;  // both 0: no spinner
  bool present() const { return minimum != 0 || maximum != 0; }
};
inline constexpr int kSpinnerWidth = 18;
// The identifier of the spinner that belongs to a field.
constexpr int SpinnerIdOf(Control field) { return IdOf(field) + 1000; }

struct ControlDefinition {
  Control id;
  const char* name;
  Kind kind;
  Control container;  // the control that holds this one; the window itself when it is this control
  int x, y, width, height;
  const char* text;  // initial content (for the hyperlink: its address)
  TextId caption = TextId::Count_;  // the caption in the window's language, where it has one
  bool shown = true;
  bool enabled = true;
  bool checked = false;
  Font font = Font::Default;
  COLORREF foreground = kBlack;
  COLORREF background = kWindowColour;
  Align align = Align::Left;
  // Edit fields only.
  int max_length = 0;  // bytes; 0 is no limit
  bool integer_input = false;
  bool upper_case = false;
  Spinner spinner{};
};

struct WindowDefinition {
  const wchar_t* class_name;
  const wchar_t* caption;
  int x, y;  // stored place; the window is centred on the screen instead
  int width, height;  // outer size, frame included
  COLORREF background;
  DWORD style;
};

const WindowDefinition& MainWindowDefinition();
std::span<const ControlDefinition> ControlDefinitions();
const ControlDefinition* FindDefinition(int id);

}  // namespace corvane::app
