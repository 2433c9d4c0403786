#include "tab_order.h"

#include <algorithm>

namespace corvane::app {
namespace {

using enum Control;

// 递减 comes before 递增: it starts their group (WS_GROUP, as the first of
// the two in the definition), and it lies on top of 递增 where they overlap.
constexpr Control kTabOrder[] = {
    外形框1,                                  // IMEI / MEID
    起始数据编辑框,                           // the start field
    递增数量编辑框, 递减单选框, 递增单选框,   // step and direction
    单条复制编辑框, 分成几列编辑框, 数量编辑框,
    TMEI按钮, TMEI按钮2,                      // generate, complete
};

bool InTabOrder(Control id) { return std::ranges::find(kTabOrder, id) != std::end(kTabOrder); }

}  // namespace

std::vector<const ControlDefinition*> StackingOrder() {
  std::vector<const ControlDefinition*> order;
  const auto definitions = ControlDefinitions();
  auto first = std::ranges::find_if(definitions, [](const ControlDefinition& c) { return InTabOrder(c.id); });
  if (first != definitions.end()) {
    std::vector<Control> cycle(std::begin(kTabOrder), std::end(kTabOrder));
    std::ranges::rotate(cycle, std::ranges::find(cycle, first->id));
    for (Control id : cycle) order.push_back(FindDefinition(IdOf(id)));
  }
  for (const ControlDefinition& c : definitions) {
    if (!InTabOrder(c.id)) order.push_back(&c);
  }
  return order;
}

}  // namespace corvane::app
