// The order in which the Tab key moves the focus: the controls of the main
// window as the eye reads them, row by row from the top, left to right.
#pragma once

#include <vector>

#include "window_definition.h"

namespace corvane::app {

// The controls from top to bottom of the stacking, which the dialog manager
// follows for Tab and for the arrow keys within an option group: first the
// Tab cycle (tab_order.cpp; a container stands there for its option group,
// and an option group is one stop, at its checked button), begun at the
// first of its controls in the definition, which stays on top; then every
// other control in the definition's order. Where controls overlap (数量编辑框
// over 标签5, 递减 over 递增, TMEI按钮2 over the hidden hyperlink) the one
// the definition puts on top still lies on top.
std::vector<const ControlDefinition*> StackingOrder();

}  // namespace corvane::app
