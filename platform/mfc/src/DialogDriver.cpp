#include "mfc/DialogDriver.h"

#include <map>
#include <mutex>

#include "mfc/Controls.h"
#include "win/Text.h"

namespace qvmfc {
namespace {

struct Drivers {
  std::mutex lock;
  std::map<std::wstring, DialogDriver> byName;
  std::map<UINT, DialogDriver> byTemplate;
  MessageBoxDriver messageBoxes;
  std::function<void(const std::wstring&)> sink;
};

Drivers& drivers() {
  static auto* instance = new Drivers;
  return *instance;
}

HWND handleOf(const CWnd* window) { return window ? window->m_hWnd : nullptr; }

// What the user's action posted runs before the action returns.
void postAndPump(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessageW(window, message, wParam, lParam);
  pumpMessages();
}

// A control's notification to its parent, as the control sends it when
// the user works it.
void notifyParent(HWND control, UINT code) {
  ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

bool isVertical(HWND scrollBar) { return (::GetWindowLongPtrW(scrollBar, GWL_STYLE) & SBS_VERT) != 0; }

void sendScroll(HWND scrollBar, UINT code, int position) {
  ::SendMessageW(::GetParent(scrollBar), isVertical(scrollBar) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(scrollBar));
}

std::wstring oneLine(const std::wstring& text) {
  std::wstring line;
  for (wchar_t c : text)
    line += (c == L'\n' || c == L'\r') ? L' ' : c;
  return line;
}

std::wstring dialogName(CDialog& dialog) {
  std::vector<std::wstring> names = dialog.GetDriverNames();
  return names.empty() ? std::wstring() : names.front();
}

}  // namespace

void setDialogDriver(const std::string& name, DialogDriver driver) {
  setDialogDriver(qvwin::wide(name), std::move(driver));
}

void setDialogDriver(const std::wstring& name, DialogDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().byName[name] = std::move(driver);
}

void setDialogDriver(UINT templateId, DialogDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().byTemplate[templateId] = std::move(driver);
}

void setMessageBoxDriver(MessageBoxDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().messageBoxes = std::move(driver);
}

void clearDialogDrivers() {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().byName.clear();
  drivers().byTemplate.clear();
  drivers().messageBoxes = nullptr;
}

DialogDriver findDialogDriver(const CDialog& dialog) {
  std::vector<std::wstring> names = dialog.GetDriverNames();
  std::lock_guard<std::mutex> guard(drivers().lock);
  for (const std::wstring& name : names) {
    auto byName = drivers().byName.find(name);
    if (byName != drivers().byName.end())
      return byName->second;
  }
  auto byTemplate = drivers().byTemplate.find(dialog.GetTemplateId());
  return byTemplate == drivers().byTemplate.end() ? nullptr : byTemplate->second;
}

void setNoticeSink(std::function<void(const std::wstring&)> sink) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().sink = std::move(sink);
}

void notice(const std::wstring& text) {
  std::function<void(const std::wstring&)> sink;
  {
    std::lock_guard<std::mutex> guard(drivers().lock);
    sink = drivers().sink;
  }
  if (sink)
    sink(text);
}

void click(CWnd& dialog, int controlId) {
  HWND control = ::GetDlgItem(dialog.m_hWnd, controlId);
  if (control && ::IsWindowEnabled(control))
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void moveMouse(CWnd& window, int x, int y) {
  window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void pressLeftButton(CWnd& window, int x, int y) {
  window.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
  window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void pumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!CWnd::WalkPreTranslateTree(&message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

bool clickControl(CDialog& dialog, const std::wstring& name) {
  HWND control = handleOf(dialog.GetDriverControl(name));
  if (!control)
    return false;
  postAndPump(control, BM_CLICK, 0, 0);
  return true;
}

bool clickControlAt(CDialog& dialog, const std::wstring& name, int x, int y) {
  HWND control = handleOf(dialog.GetDriverControl(name));
  if (!control)
    return false;
  POINT point{x, y};
  ::ClientToScreen(control, &point);
  ::SetCursorPos(point.x, point.y);
  postAndPump(control, BM_CLICK, 0, 0);
  return true;
}

bool doubleClickControl(CDialog& dialog, const std::wstring& name) {
  HWND control = handleOf(dialog.GetDriverControl(name));
  if (!control)
    return false;
  postAndPump(control, BM_CLICK, 0, 0);
  if (::IsWindow(control) && ::IsWindowEnabled(control))
    postAndPump(control, WM_LBUTTONDBLCLK, 0, 0);
  return true;
}

bool focusControl(CDialog& dialog, const std::wstring& name) {
  HWND control = handleOf(dialog.GetDriverControl(name));
  if (!control)
    return false;
  ::SetFocus(control);
  pumpMessages();
  return true;
}

bool typeText(CDialog& dialog, const std::wstring& name, const std::wstring& text) {
  HWND control = handleOf(dialog.GetDriverControl(name));
  if (!control)
    return false;
  if (::GetFocus() != control)
    ::SetFocus(control);
  ::SendMessageW(control, EM_SETSEL, 0, -1);
  for (wchar_t character : text)
    ::PostMessageW(control, WM_CHAR, character, 0);
  pumpMessages();
  return true;
}

bool selectItem(CDialog& dialog, const std::wstring& name, int index, bool add) {
  CWnd* control = dialog.GetDriverControl(name);
  if (!control || !control->IsWindowEnabled())
    return false;
  HWND window = control->m_hWnd;
  ::SetFocus(window);
  if (control->IsKindOf(RUNTIME_CLASS(CComboBox))) {
    ::SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(window, CBN_SELCHANGE);
  } else if (control->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
    if (!add)
      ::SendMessageW(window, LB_SETSEL, FALSE, -1);
    ::SendMessageW(window, LB_SETSEL, TRUE, index);
    ::SendMessageW(window, LB_SETCARETINDEX, static_cast<WPARAM>(index), 0);
    notifyParent(window, LBN_SELCHANGE);
  } else {
    ::SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(window, LBN_SELCHANGE);
  }
  pumpMessages();
  return true;
}

bool doubleClickItem(CDialog& dialog, const std::wstring& name, int index) {
  if (!selectItem(dialog, name, index))
    return false;
  CWnd* control = dialog.GetDriverControl(name);
  if (control && control->m_hWnd)
    notifyParent(control->m_hWnd, LBN_DBLCLK);
  pumpMessages();
  return true;
}

bool scrollControl(CDialog& dialog, const std::wstring& name, UINT code) {
  CWnd* control = dialog.GetDriverControl(name);
  if (!control || !control->IsWindowEnabled())
    return false;
  sendScroll(control->m_hWnd, code, 0);
  sendScroll(control->m_hWnd, SB_ENDSCROLL, 0);
  pumpMessages();
  return true;
}

bool dragThumb(CDialog& dialog, const std::wstring& name, int position) {
  CWnd* control = dialog.GetDriverControl(name);
  if (!control || !control->IsWindowEnabled())
    return false;
  sendScroll(control->m_hWnd, SB_THUMBTRACK, position);
  sendScroll(control->m_hWnd, SB_THUMBPOSITION, position);
  sendScroll(control->m_hWnd, SB_ENDSCROLL, 0);
  pumpMessages();
  return true;
}

void pressKey(CDialog& dialog, UINT key) {
  pressKeyIn(dialog, key);
}

void pressKeyIn(CWnd& window, UINT key) {
  HWND focus = ::GetFocus();
  HWND target = focus && (focus == window.m_hWnd || ::IsChild(window.m_hWnd, focus)) ? focus : window.m_hWnd;
  postAndPump(target, WM_KEYDOWN, key, 0);
}

bool driveModalLoop(CWnd& window) {
  auto* dialog = dynamic_cast<CDialog*>(&window);
  if (!dialog)
    return false;
  DialogDriver driver = findDialogDriver(*dialog);
  if (!driver)
    return false;
  driver(*dialog);
  return true;
}

std::wstring abandonedLoopNotice(CWnd& window, bool driven) {
  auto* dialog = dynamic_cast<CDialog*>(&window);
  std::wstring which = dialog ? std::to_wstring(dialog->GetTemplateId()) + L" (" + dialogName(*dialog) + L")"
                              : std::wstring(L"window");
  return driven ? L"\nThe driver left the dialog " + which + L" open: cancelled."
                : L"\nNo driver answers the dialog " + which + L": cancelled.";
}

}  // namespace qvmfc

int AfxMessageBox(const wchar_t* text, UINT type) {
  qvmfc::MessageBoxDriver driver;
  {
    std::lock_guard<std::mutex> guard(qvmfc::drivers().lock);
    driver = qvmfc::drivers().messageBoxes;
  }
  std::wstring shown = text ? text : L"";
  if (driver)
    return driver(shown, type);
  qvmfc::notice(L"\n" + qvmfc::oneLine(shown));
  return IDOK;
}

int MessageBoxW(HWND, const wchar_t* text, const wchar_t*, UINT type) {
  return AfxMessageBox(text, type);
}
