#include "accessible_names.h"

#include <objbase.h>
#include <oleacc.h>

#include <string>

#include "shown_text.h"
#include "window_definition.h"

namespace corvane::app {
namespace {

using enum Control;

// Each field and the label that names it. The window's stacking follows the
// Tab order, not the labels, and a label's text ends in "：", which a screen
// reader would read out; so the names are set explicitly rather than left to
// the rule that takes the static text before a control.
struct Labelled {
  Control field, label;
};
constexpr Labelled kLabels[] = {
    {起始数据编辑框, 标签4}, {编辑框2, 标签1},        {递增数量编辑框, 标签2},
    {单条复制编辑框, 标签3}, {分成几列编辑框, 标签6}, {数量编辑框, 标签5},
};

// "增减数量：" names its field 增减数量, "(校验码)" names it 校验码.
std::wstring NameOf(TextId label_text) {
  std::wstring name = Shown(label_text);
  if (!name.empty() && (name.back() == L'\xFF1A' || name.back() == L':')) name.pop_back();
  if (name.size() >= 2 && name.front() == L'(' && name.back() == L')') name = name.substr(1, name.size() - 2);
  return name;
}

// The window system's annotation service, or null where it is missing.
IAccPropServices* PropServices() {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                              reinterpret_cast<void**>(&services)))) {
    return nullptr;
  }
  return services;
}

// Calls `f` with the window of every named field and of its spinner, and
// the name they take.
template <typename F>
void ForEachNamed(HWND window, F f) {
  for (auto [field, label] : kLabels) {
    const ControlDefinition* definition = FindDefinition(IdOf(label));
    if (!definition) continue;
    std::wstring name = NameOf(definition->caption);
    for (HWND control : {ControlHandle(window, field), GetDlgItem(window, SpinnerIdOf(field))}) {
      if (control) f(control, name);
    }
  }
}

}  // namespace

void NameFields(HWND window) {
  IAccPropServices* services = PropServices();
  if (!services) return;
  ForEachNamed(window, [services](HWND control, std::wstring& name) {
    services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name.data());
  });
  services->Release();
}

void ClearFieldNames(HWND window) {
  IAccPropServices* services = PropServices();
  if (!services) return;
  MSAAPROPID name_property = PROPID_ACC_NAME;
  ForEachNamed(window, [services, &name_property](HWND control, std::wstring&) {
    services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name_property, 1);
  });
  services->Release();
}

}  // namespace corvane::app
