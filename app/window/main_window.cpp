#include "main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <map>
#include <string>

#include "accessible_names.h"
#include "banner.h"
#include "centring.h"
#include "commands.h"
#include "contrast.h"
#include "dpi.h"
#include "dpi_layout.h"
#include "edit_field.h"
#include "gbk_text.h"
#include "message_caption.h"
#include "resource.h"
#include "shown_text.h"
#include "spinner.h"
#include "start_field.h"
#include "tab_order.h"
#include "visual_style.h"
#include "window_definition.h"
#include "window_values.h"

namespace corvane::app {
namespace {

constexpr wchar_t kContainerClass[] = L"CorvaneContainer";

// What the window classes hold: the background brushes, which the
// controls' colours share, and the small icon. They stay until the classes
// are unregistered, after the window has gone.
struct ClassResources {
  std::map<COLORREF, HBRUSH> brushes;
  HICON small_icon = nullptr;
} g_classes;

// What the window holds while it exists; released when it is destroyed.
struct WindowResources {
  int dpi = 96;      // the DPI the controls are laid out and their fonts made for
  FontSet fonts;     // the fonts at that DPI
  HICON button_icon = nullptr;
  HICON small_icon = nullptr, large_icon = nullptr;  // the window's icons where not the class's
  HWND saved_focus = nullptr;
  bool high_contrast = false;
} g;

HBRUSH BrushFor(COLORREF colour) {
  if (colour & kSystemColour) return GetSysColorBrush(static_cast<int>(colour & 0xFF));
  HBRUSH& brush = g_classes.brushes[colour];
  if (!brush) brush = CreateSolidBrush(colour);
  return brush;
}

// --- creating the controls from the definition ----------------------------------

struct ClassAndStyle {
  const wchar_t* class_name;
  DWORD style, ex_style;
};

ClassAndStyle ClassAndStyleOf(const ControlDefinition& c) {
  switch (c.kind) {
    case Kind::CommandButton:
      return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
    case Kind::OptionButton:
      return {WC_BUTTONW, BS_AUTORADIOBUTTON | BS_VCENTER | WS_TABSTOP, 0};
    case Kind::Container:
      return {kContainerClass, 0, WS_EX_CONTROLPARENT};
    case Kind::Label:
      return {WC_STATICW, static_cast<DWORD>(SS_NOPREFIX | SS_CENTERIMAGE | (c.align == Align::Right ? SS_RIGHT : SS_LEFT)), 0};
    case Kind::EditField:
      return {WC_EDITW,
              static_cast<DWORD>(ES_AUTOHSCROLL | WS_TABSTOP | (c.align == Align::Centre ? ES_CENTER : ES_LEFT)),
              WS_EX_CLIENTEDGE};
    case Kind::Hyperlink:
      return {WC_LINK, 0, 0};
    case Kind::Picture:
      return {kBannerClass, 0, WS_EX_STATICEDGE};
    case Kind::FileDialog:
      break;
  }
  return {nullptr, 0, 0};
}

// Option buttons that follow each other in one container form one group;
// every other control starts a group of its own.
bool StartsGroup(const ControlDefinition& c) {
  if (c.kind != Kind::OptionButton) return true;
  const ControlDefinition* previous = nullptr;
  for (const ControlDefinition& d : ControlDefinitions()) {
    if (&d == &c) break;
    if (d.container == c.container && d.kind != Kind::FileDialog) previous = &d;
  }
  return !previous || previous->kind != Kind::OptionButton;
}

HWND AddChild(HWND parent, const wchar_t* class_name, DWORD style, DWORD ex_style, const wchar_t* text, int x,
              int y, int width, int height, int id) {
  return CreateWindowExW(ex_style, class_name, text, WS_CHILD | style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

std::wstring HyperlinkMarkup(const char* address) {
  const std::wstring wide = WideFromGbk(address);
  return L"<a href=\"" + wide + L"\">" + wide + L"</a>";
}

// What a control shows at start: its caption in the window's language, or
// its initial content.
std::wstring InitialText(const ControlDefinition& c) {
  if (c.kind == Kind::Hyperlink) return HyperlinkMarkup(c.text);
  return c.caption != TextId::Count_ ? Shown(c.caption) : WideFromGbk(c.text);
}

HWND ParentOf(HWND window, const ControlDefinition& c) {
  return c.container == Control{} ? window : GetDlgItem(window, IdOf(c.container));
}

void CreateControl(HWND window, const ControlDefinition& c, int dpi) {
  auto [class_name, style, ex_style] = ClassAndStyleOf(c);
  if (!class_name) return;  // the file dialog component has no window
  HWND parent = ParentOf(window, c);
  style |= (c.shown ? WS_VISIBLE : 0) | (c.enabled ? 0 : WS_DISABLED) | (StartsGroup(c) ? WS_GROUP : 0);
  const std::wstring text = InitialText(c);
  Place place = PlaceAtDpi(c, dpi);
  HWND control = AddChild(parent, class_name, style, ex_style, text.c_str(), place.x, place.y, place.width,
                          place.height, IdOf(c.id));
  SetWindowFont(control, FontOf(g.fonts, c.font), FALSE);
  // A text that the definition's box cannot hold (another language) widens it.
  if (Place fitted = FittedPlaceAtDpi(control, c, dpi, FontOf(g.fonts, c.font)); fitted.width != place.width) {
    SetWindowPos(control, nullptr, fitted.x, fitted.y, fitted.width, fitted.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  switch (c.kind) {
    case Kind::CommandButton:
      SendMessageW(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(g.button_icon));
      break;
    case Kind::OptionButton:
      if (c.checked) Button_SetCheck(control, BST_CHECKED);
      // A themed option button draws its text in the visual style's colour
      // and ignores the one that WM_CTLCOLORSTATIC sets; a button with a
      // colour of its own is drawn without the style. (A class list that
      // names no class of the style turns the style off for the window.)
      if (c.foreground != kBlack) DrawWithoutVisualStyle(control);
      break;
    case Kind::EditField:
      if (c.max_length > 0) Edit_LimitText(control, c.max_length);
      AttachEditBehaviour(control, c.integer_input, c.max_length, c.upper_case);
      if (c.spinner.present()) {
        // The spinner stands right of the field, outside its box. Every
        // press is handled in OnNotify, which sets the field and keeps the
        // spinner's position at the value it gave. The spinner holds the
        // field's range and wraps, so that it never refuses a press at an
        // end of the range and tells anyone who asks the range it steps in.
        Place at = SpinnerPlaceAtDpi(c, dpi);
        HWND spinner = AddChild(parent, UPDOWN_CLASSW, WS_VISIBLE | UDS_WRAP, 0, L"", at.x, at.y, at.width,
                                at.height, SpinnerIdOf(c.id));
        // The control picks a width of its own when created; give it ours.
        SetWindowPos(spinner, nullptr, at.x, at.y, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(spinner, UDM_SETRANGE32, c.spinner.minimum, c.spinner.maximum);
        SendMessageW(spinner, UDM_SETPOS32, 0, static_cast<LPARAM>(ReadDecimal(c.text)));
      }
      break;
    case Kind::Picture:
      SetBannerDpi(control, dpi);
      break;
    default:
      break;
  }
}

// --- handlers ------------------------------------------------------------------

// Checks every byte of the start field against the alphabet of the current
// mode; warns about a bad one, otherwise shows the check character.
void OnStartFieldChanged(HWND window) {
  SerialMode mode = CurrentMode(window);
  StartFieldCheck check = CheckStartField(TextOf(ControlHandle(window, Control::起始数据编辑框)), mode);
  if (!check.passed) {
    const TextId warning = mode == SerialMode::Imei ? TextId::ImeiWarning : TextId::MeidWarning;
    MessageBoxW(window, Shown(warning).c_str(), WideFromGbk(MessageCaption()).c_str(), MB_OK | MB_ICONWARNING);
    return;
  }
  SetWindowTextW(ControlHandle(window, Control::编辑框2), WideFromGbk(check.check_char).c_str());
}

// Opens the link address that the hidden hyperlink control holds.
void OnBannerPressed(HWND window) {
  LITEM item{};
  item.mask = LIF_ITEMINDEX | LIF_URL;
  item.iLink = 0;
  if (!SendMessageW(ControlHandle(window, Control::超级链接框1), LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) return;
  if (!item.szUrl[0]) return;
  // An address that cannot be opened is not reported: the shell is told to
  // show no error box of its own.
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_FLAG_NO_UI;
  execute.hwnd = window;
  execute.lpVerb = L"open";
  execute.lpFile = item.szUrl;
  execute.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&execute);
}

// Loads the icons for `dpi`: returns the command buttons' icon, and gives the
// window icons of its own where the DPI is not the one that the class icons
// were loaded for (the system's); those it had before are destroyed.
HICON LoadDpiIcons(HWND window, HINSTANCE instance, int dpi) {
  auto load = [instance](int id, int size) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  };
  int small = IconSizeForDpi(SM_CXSMICON, dpi);
  HICON button = load(IDI_BUTTON, small);
  HICON small_icon = nullptr, large_icon = nullptr;
  if (dpi != SystemDpi()) {
    small_icon = load(IDI_CORVANE, small);
    large_icon = load(IDI_CORVANE, IconSizeForDpi(SM_CXICON, dpi));
  }
  if (small_icon || g.small_icon) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
  if (large_icon || g.large_icon) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
  for (HICON old : {g.small_icon, g.large_icon}) {
    if (old) DestroyIcon(old);
  }
  g.small_icon = small_icon;
  g.large_icon = large_icon;
  return button;
}

// Takes the colours for high contrast on or off, as the system now has it,
// and repaints the window with them.
void FollowContrast(HWND window) {
  g.high_contrast = HighContrastOn();
  auto background = reinterpret_cast<LONG_PTR>(BrushFor(WindowBackground(g.high_contrast)));
  SetClassLongPtrW(window, GCLP_HBRBACKGROUND, background);
  SetClassLongPtrW(GetDlgItem(window, IdOf(Control::外形框1)), GCLP_HBRBACKGROUND, background);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// The common controls keep copies of the system colours; they learn of a
// change only from their parent.
BOOL CALLBACK PassOnColourChange(HWND control, LPARAM) {
  SendMessageW(control, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

BOOL OnCreate(HWND window, LPCREATESTRUCT create) {
  g.dpi = DpiForWindow(window);
  g.fonts = CreateFontSet(g.dpi);
  g.button_icon = LoadDpiIcons(window, create->hInstance, g.dpi);
  // Containers first, so that their children have a parent; then the rest.
  for (const ControlDefinition& c : ControlDefinitions()) {
    if (c.kind == Kind::Container) CreateControl(window, c, g.dpi);
  }
  for (const ControlDefinition& c : ControlDefinitions()) {
    if (c.kind != Kind::Container) CreateControl(window, c, g.dpi);
  }
  // Stack them as the definition lists them, with the controls that take
  // the focus in the order of the Tab key: each control, and its spinner,
  // lies below the ones before it.
  for (const ControlDefinition* c : StackingOrder()) {
    HWND parent = ParentOf(window, *c);
    for (int id : {IdOf(c->id), SpinnerIdOf(c->id)}) {
      if (HWND control = GetDlgItem(parent, id)) {
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
    }
  }
  NameFields(window);
  FollowContrast(window);
  // The window and its controls exist: message boxes get their caption now.
  SetMessageCaption("Tessaly");
  return TRUE;
}

void OnCommand(HWND window, int id, HWND, UINT code) {
  switch (static_cast<Control>(id)) {
    case Control::起始数据编辑框:
      if (code == EN_CHANGE) OnStartFieldChanged(window);
      break;
    case Control::单选框1:
      if (code == BN_CLICKED) SetIntegerInput(ControlHandle(window, Control::起始数据编辑框), true);
      break;
    case Control::单选框2:
      if (code == BN_CLICKED) SetIntegerInput(ControlHandle(window, Control::起始数据编辑框), false);
      break;
    case Control::图片框1:
      if (code == STN_CLICKED) OnBannerPressed(window);
      break;
    case Control::TMEI按钮:
      if (code == BN_CLICKED) GenerateCommand(window);
      break;
    case Control::TMEI按钮2:
      if (code == BN_CLICKED) CompleteCommand(window);
      break;
    default:
      break;
  }
}

// A press of a spinner arrow: the field's next value, selected and focused.
LRESULT OnNotify(HWND window, int id, NMHDR* header) {
  if (header->code != UDN_DELTAPOS) return 0;
  const ControlDefinition* field = FindDefinition(id - 1000);
  if (!field || !field->spinner.present()) return 0;
  auto* change = reinterpret_cast<NMUPDOWN*>(header);
  HWND edit = ControlHandle(window, field->id);
  std::string next = SpinStep(TextOf(edit), field->spinner.minimum, field->spinner.maximum, change->iDelta > 0);
  SetWindowTextW(edit, WideFromGbk(next).c_str());
  SetFocus(edit);
  Edit_SetSel(edit, 0, -1);
  SendMessageW(header->hwndFrom, UDM_SETPOS32, 0, static_cast<LPARAM>(ReadDecimal(next)));
  return TRUE;  // the spinner does not move itself: its position was set above
}

HBRUSH OnCtlColor(HWND window, HDC dc, HWND child, int type) {
  const ControlDefinition* c = FindDefinition(GetDlgCtrlID(child));
  if (!c || c->kind == Kind::CommandButton) {
    return reinterpret_cast<HBRUSH>(DefWindowProcW(window, WM_CTLCOLORMSGBOX + type, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(child)));
  }
  auto [text, background] = ColoursOf(*c, g.high_contrast);
  SetTextColor(dc, Resolve(text));
  SetBkColor(dc, Resolve(background));
  return BrushFor(background);
}

// The window has moved to a monitor of another scale, or the scale has
// changed: it takes the suggested rectangle, places its controls and gives
// them fonts and icons for the new DPI. Texts, selections, the focus and the
// spinners' ranges and positions belong to the controls and stay.
void OnDpiChanged(HWND window, int dpi, const RECT* suggested) {
  if (dpi <= 0 || !suggested) return;
  FontSet old_fonts = g.fonts;
  HICON old_button_icon = g.button_icon;
  g.dpi = dpi;
  g.fonts = CreateFontSet(dpi);
  g.button_icon = LoadDpiIcons(window, GetWindowInstance(window), dpi);
  SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  constexpr UINT kKeepOrder = SWP_NOZORDER | SWP_NOACTIVATE;
  for (const ControlDefinition& c : ControlDefinitions()) {
    HWND parent = ParentOf(window, c);
    HWND control = GetDlgItem(parent, IdOf(c.id));
    if (!control) continue;
    SetWindowFont(control, FontOf(g.fonts, c.font), TRUE);
    Place at = FittedPlaceAtDpi(control, c, dpi, FontOf(g.fonts, c.font));
    SetWindowPos(control, nullptr, at.x, at.y, at.width, at.height, kKeepOrder);
    if (c.kind == Kind::CommandButton) {
      SendMessageW(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(g.button_icon));
    } else if (c.kind == Kind::Picture) {
      SetBannerDpi(control, dpi);
    }
    if (HWND spinner = c.spinner.present() ? GetDlgItem(parent, SpinnerIdOf(c.id)) : nullptr) {
      Place s = SpinnerPlaceAtDpi(c, dpi);
      SetWindowPos(spinner, nullptr, s.x, s.y, s.width, s.height, kKeepOrder);
    }
  }
  DeleteFontSet(old_fonts);
  if (old_button_icon) DestroyIcon(old_button_icon);
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// A plain window does not remember its focused control when it is
// deactivated (by a message box, say); keep it here and give it back.
void OnActivate(HWND window, UINT state, HWND, BOOL minimized) {
  if (state == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(window, focus)) g.saved_focus = focus;
  } else if (!minimized) {
    HWND focus = g.saved_focus && IsWindow(g.saved_focus) ? g.saved_focus
                                                          : ControlHandle(window, Control::起始数据编辑框);
    SetFocus(focus);
  }
}

void OnDestroy(HWND window) {
  ClearFieldNames(window);
  DeleteFontSet(g.fonts);
  for (HICON icon : {g.button_icon, g.small_icon, g.large_icon}) {
    if (icon) DestroyIcon(icon);
  }
  g = {};
  PostQuitMessage(0);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    HANDLE_MSG(window, WM_CREATE, OnCreate);
    HANDLE_MSG(window, WM_COMMAND, OnCommand);
    HANDLE_MSG(window, WM_NOTIFY, OnNotify);
    HANDLE_MSG(window, WM_CTLCOLORSTATIC, OnCtlColor);
    HANDLE_MSG(window, WM_CTLCOLOREDIT, OnCtlColor);
    HANDLE_MSG(window, WM_CTLCOLORBTN, OnCtlColor);
    HANDLE_MSG(window, WM_ACTIVATE, OnActivate);
    HANDLE_MSG(window, WM_DESTROY, OnDestroy);
    case WM_DPICHANGED:
      OnDpiChanged(window, LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOLORCHANGE:
      EnumChildWindows(window, PassOnColourChange, 0);
      FollowContrast(window);
      break;
    case WM_SETTINGCHANGE:
      FollowContrast(window);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The container of the mode group passes its children's notifications and
// colour requests on to the window, which handles all controls alike.
LRESULT CALLBACK ContainerProc(HWND container, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return SendMessageW(GetParent(container), message, wParam, lParam);
  }
  return DefWindowProcW(container, message, wParam, lParam);
}

}  // namespace

bool RegisterMainWindowClasses(HINSTANCE instance) {
  const WindowDefinition& w = MainWindowDefinition();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_CORVANE));
  g_classes.small_icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_CORVANE), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.hIconSm = g_classes.small_icon;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = BrushFor(w.background);
  wc.lpszClassName = w.class_name;
  if (!RegisterClassExW(&wc)) return false;

  WNDCLASSW container{};
  container.lpfnWndProc = ContainerProc;
  container.hInstance = instance;
  container.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  container.hbrBackground = BrushFor(w.background);
  container.lpszClassName = kContainerClass;
  return RegisterClassW(&container) && RegisterBannerClass(instance, IDR_BANNER);
}

void UnregisterMainWindowClasses(HINSTANCE instance) {
  UnregisterClassW(MainWindowDefinition().class_name, instance);
  UnregisterClassW(kContainerClass, instance);
  UnregisterClassW(kBannerClass, instance);
  for (auto& [colour, brush] : g_classes.brushes) DeleteObject(brush);
  if (g_classes.small_icon) DestroyIcon(g_classes.small_icon);
  g_classes = {};
}

HWND CreateMainWindow(HINSTANCE instance) {
  const WindowDefinition& w = MainWindowDefinition();
  SIZE size = WindowSizeAtDpi(w, PrimaryMonitorDpi());
  Origin origin = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), size.cx, size.cy);
  HWND window = CreateWindowExW(0, w.class_name, w.caption, w.style, origin.x, origin.y, size.cx, size.cy, nullptr,
                                nullptr, instance, nullptr);
  // The window laid itself out for the DPI it got; where that is not the
  // primary monitor's, its outer size follows.
  if (window && g.dpi != PrimaryMonitorDpi()) {
    size = WindowSizeAtDpi(w, g.dpi);
    origin = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), size.cx, size.cy);
    SetWindowPos(window, nullptr, origin.x, origin.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return window;
}

}  // namespace corvane::app
