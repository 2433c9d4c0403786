/*
 * Holds the layout of the main window as constant data and hands it out by reference, span or
 * pointer, so a caller has nothing to free. Entries refer to their container by id alone. A
 * caption is given as a TextId beside an empty text, while starting values such as "1" stand in
 * the text itself. Colours are stored unresolved and must pass through Resolve before they are
 * drawn with. The build stops if the macro with the hyperlink's address is not defined.
 */
#include "window_definition.h"

#include <algorithm>

#ifndef CORVANE_LINK_ADDRESS
#error "CORVANE_LINK_ADDRESS is set by the build"
#endif

namespace corvane::app {

// The top bit tells the two kinds apart, as RGB() fills only the lower 24 bits. kButtonFace is
// 0x8000000F, so its low byte 15 goes to GetSysColor, while RGB(0, 128, 128) comes back unchanged.
// The system colour is read on each call, so a stored result can go stale.
COLORREF Resolve(COLORREF colour) {
  return colour & kSystemColour ? GetSysColor(static_cast<int>(colour & 0xFF)) : colour;
}

namespace {

using enum Control;
// Marks an entry that sits directly in the window.
constexpr Control kWindow = static_cast<Control>(0);

// The style has neither WS_THICKFRAME nor WS_MAXIMIZEBOX, so the user cannot resize the window,
// and the controls can keep fixed places. It also lacks WS_VISIBLE, so a window created with just
// this style stays hidden until it is shown.
const WindowDefinition kMainWindow{
    L"CorvaneMainWindow", L"Corvane", 50, 50, 427, 343, kWindowColour,
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
};

// clang-format off
const ControlDefinition kControls[] = {
  {.id = TMEI按钮2, .name = "TMEI按钮2", .kind = Kind::CommandButton, .container = kWindow,
   .x = 71, .y = 268, .width = 272, .height = 25, .text = "", .caption = TextId::CompleteButton},
  {.id = 单选框2, .name = "单选框2", .kind = Kind::OptionButton, .container = 外形框1,
   .x = 80, .y = 8, .width = 54, .height = 20, .text = "", .caption = TextId::MeidOption,
   .font = Font::Song9, .foreground = RGB(0, 128, 128), .background = kButtonFace},
  {.id = 单选框1, .name = "单选框1", .kind = Kind::OptionButton, .container = 外形框1,
   .x = 8, .y = 8, .width = 54, .height = 20, .text = "", .caption = TextId::ImeiOption, .checked = true,
   .font = Font::Song9, .foreground = RGB(0, 128, 128), .background = kButtonFace},
  {.id = 外形框1, .name = "外形框1", .kind = Kind::Container, .container = kWindow,
   .x = 128, .y = 80, .width = 200, .height = 32, .text = ""},
  {.id = 标签1, .name = "标签1", .kind = Kind::Label, .container = kWindow,
   .x = 349, .y = 116, .width = 48, .height = 24, .text = "", .caption = TextId::CheckLabel, .align = Align::Right},
  {.id = TMEI按钮, .name = "TMEI按钮", .kind = Kind::CommandButton, .container = kWindow,
   .x = 220, .y = 233, .width = 123, .height = 21, .text = "", .caption = TextId::GenerateButton},
  {.id = 标签6, .name = "标签6", .kind = Kind::Label, .container = kWindow,
   .x = 16, .y = 196, .width = 120, .height = 24, .text = "", .caption = TextId::ColumnsLabel, .align = Align::Right},
  {.id = 分成几列编辑框, .name = "分成几列编辑框", .kind = Kind::EditField, .container = kWindow,
   .x = 136, .y = 198, .width = 60, .height = 20, .text = "1", .background = kWhite,
   .align = Align::Centre, .integer_input = true, .spinner = {1, 1000}},
  {.id = 超级链接框1, .name = "超级链接框1", .kind = Kind::Hyperlink, .container = kWindow,
   .x = 8, .y = 255, .width = 80, .height = 24, .text = CORVANE_LINK_ADDRESS, .shown = false},
  {.id = 编辑框2, .name = "编辑框2", .kind = Kind::EditField, .container = kWindow,
   .x = 312, .y = 116, .width = 30, .height = 24, .text = "", .enabled = false,
   .align = Align::Centre, .max_length = 1},
  {.id = 数量编辑框, .name = "数量编辑框", .kind = Kind::EditField, .container = kWindow,
   .x = 136, .y = 235, .width = 60, .height = 20, .text = "1", .background = RGB(128, 224, 0),
   .align = Align::Centre, .integer_input = true, .spinner = {1, 10000}},
  {.id = 标签4, .name = "标签4", .kind = Kind::Label, .container = kWindow,
   .x = 16, .y = 115, .width = 120, .height = 24, .text = "", .caption = TextId::StartLabel, .align = Align::Right},
  {.id = 起始数据编辑框, .name = "起始数据编辑框", .kind = Kind::EditField, .container = kWindow,
   .x = 136, .y = 115, .width = 168, .height = 24, .text = "", .background = kWhite,
   .max_length = 14, .integer_input = true, .upper_case = true},
  {.id = 递减单选框, .name = "递减单选框", .kind = Kind::OptionButton, .container = kWindow,
   .x = 272, .y = 145, .width = 56, .height = 24, .text = "", .caption = TextId::DownOption},
  {.id = 递增单选框, .name = "递增单选框", .kind = Kind::OptionButton, .container = kWindow,
   .x = 221, .y = 145, .width = 56, .height = 24, .text = "", .caption = TextId::UpOption, .checked = true},
  {.id = 图片框1, .name = "图片框1", .kind = Kind::Picture, .container = kWindow,
   .x = 8, .y = 8, .width = 404, .height = 72, .text = "", .background = kButtonFace},
  {.id = 单条复制编辑框, .name = "单条复制编辑框", .kind = Kind::EditField, .container = kWindow,
   .x = 136, .y = 171, .width = 60, .height = 20, .text = "1", .background = kWhite,
   .align = Align::Centre, .integer_input = true, .spinner = {1, 1000}},
  {.id = 通用对话框1, .name = "通用对话框1", .kind = Kind::FileDialog, .container = kWindow,
   .x = 376, .y = 188, .width = 26, .height = 26, .text = "", .shown = false},
  {.id = 递增数量编辑框, .name = "递增数量编辑框", .kind = Kind::EditField, .container = kWindow,
   .x = 136, .y = 145, .width = 60, .height = 20, .text = "1", .background = kWhite,
   .align = Align::Centre, .integer_input = true, .spinner = {1, 1000}},
  {.id = 标签2, .name = "标签2", .kind = Kind::Label, .container = kWindow,
   .x = 16, .y = 145, .width = 120, .height = 24, .text = "", .caption = TextId::StepLabel, .align = Align::Right},
  {.id = 标签3, .name = "标签3", .kind = Kind::Label, .container = kWindow,
   .x = 16, .y = 169, .width = 120, .height = 24, .text = "", .caption = TextId::CopiesLabel, .align = Align::Right},
  {.id = 标签5, .name = "标签5", .kind = Kind::Label, .container = kWindow,
   .x = 72, .y = 234, .width = 72, .height = 24, .text = "", .caption = TextId::QuantityLabel},
};
// clang-format on

}  // namespace

const WindowDefinition& MainWindowDefinition() { return kMainWindow; }

// 单选框2 and 单选框1 come before 外形框1, which holds them, so code that walks the entries in this order
// cannot count on having met the container first. Their places, such as 8, 8, lie inside that 200
// by 32 frame.
std::span<const ControlDefinition> ControlDefinitions() { return kControls; }

// Scans the table from the start and gives a pointer into it, valid for the whole run, or null for
// an id without an entry. Spinners have no entries of their own, so look for the field's id
// instead.
const ControlDefinition* FindDefinition(int id) {
  auto it = std::find_if(std::begin(kControls), std::end(kControls),
                         [id](const ControlDefinition& c) { return IdOf(c.id) == id; });
  return it == std::end(kControls) ? nullptr : &*it;
}

}  // namespace corvane::app
