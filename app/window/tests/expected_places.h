// Where every control of the main window stands in its container at 96 DPI,
// written out here as the window must show it, independently of the
// program's own definition table. The layout tests at every display scale
// compare the real window with these places, scaled.
#pragma once

#include "control_ids.h"

namespace corvane::testing {

struct ExpectedPlace {
  app::Control control;
  int x, y, width, height;
};

inline constexpr ExpectedPlace kExpectedPlaces[] = {
    {app::Control::TMEI按钮2, 71, 268, 272, 25},       {app::Control::单选框2, 80, 8, 54, 20},
    {app::Control::单选框1, 8, 8, 54, 20},             {app::Control::外形框1, 128, 80, 200, 32},
    {app::Control::标签1, 349, 116, 48, 24},           {app::Control::TMEI按钮, 220, 233, 123, 21},
    {app::Control::标签6, 16, 196, 120, 24},           {app::Control::分成几列编辑框, 136, 198, 60, 20},
    {app::Control::超级链接框1, 8, 255, 80, 24},       {app::Control::编辑框2, 312, 116, 30, 24},
    {app::Control::数量编辑框, 136, 235, 60, 20},      {app::Control::标签4, 16, 115, 120, 24},
    {app::Control::起始数据编辑框, 136, 115, 168, 24}, {app::Control::递减单选框, 272, 145, 56, 24},
    {app::Control::递增单选框, 221, 145, 56, 24},      {app::Control::图片框1, 8, 8, 404, 72},
    {app::Control::单条复制编辑框, 136, 171, 60, 20},  {app::Control::递增数量编辑框, 136, 145, 60, 20},
    {app::Control::标签2, 16, 145, 120, 24},           {app::Control::标签3, 16, 169, 120, 24},
    {app::Control::标签5, 72, 234, 72, 24},
};

}  // namespace corvane::testing
