// The dialog manager's share of the keyboard and of button groups.
#include <cwctype>
#include <string>
#include <vector>

#include "ControlProcedures.h"

namespace {

DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

// Compares the class name ignoring case, as class names are.
bool isClass(HWND window, const wchar_t* lowerName) {
  return qvwin::withControl(window, false, [lowerName](qvwin::ControlState&, qvwin::WindowEntry& entry) {
    std::wstring name = entry.className;
    for (wchar_t& c : name)
      c = static_cast<wchar_t>(std::towlower(c));
    return name == lowerName;
  });
}

bool isButtonClass(HWND window) { return isClass(window, L"button"); }

// Button types share the low style bits, and those bits mean other things for other classes, so
// the type only counts together with the class test.
bool isPushButton(HWND window) {
  DWORD type = styleOf(window) & BS_TYPEMASK;
  return isButtonClass(window) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Takes the first match in sibling order. A disabled default button is passed over, so Enter then
// falls through to the IDOK command in IsDialogMessageW.
HWND defaultPushButton(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (isButtonClass(child) && (styleOf(child) & BS_TYPEMASK) == BS_DEFPUSHBUTTON && IsWindowEnabled(child))
      return child;
  return nullptr;
}

// Sends what a real click would send: the control id in the low word, BN_CLICKED in the high word
// and the control's handle in lParam.
void sendCommand(HWND dialog, int id, HWND control) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

bool isTabStop(HWND window) {
  return (styleOf(window) & WS_TABSTOP) && IsWindowVisible(window) && IsWindowEnabled(window);
}

}  // namespace

// Sets every button in the range, not just the chosen one. With first 10, last 12 and check 11,
// buttons 10 and 12 are cleared and 11 is checked. Ids with no control are skipped.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (HWND button = GetDlgItem(dialog, id))
      SendMessageW(button, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

// A missing control gives 0, the same value as BST_UNCHECKED.
UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  return button ? static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0)) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  // Reversing the list lets the one forward walk below serve both directions.
  if (previous)
    children.assign(children.rbegin(), children.rend());
  size_t start = 0;
  while (start < children.size() && children[start] != control)
    ++start;
  // The walk wraps round and comes to the starting control last. With four children and the
  // control at index 2, it tries 3, 0, 1 and then 2.
  for (size_t step = 1; step <= children.size(); ++step) {
    HWND candidate = children[(start + step) % children.size()];
    if (isTabStop(candidate))
      return candidate;
  }
  return control;
}

// TRUE means the message has been dealt with, including being dispatched, so the caller must not
// dispatch it again. FALSE leaves it untouched.
BOOL IsDialogMessageW(HWND dialog, MSG* message) {
  if (!dialog || !message || (message->hwnd != dialog && !IsChild(dialog, message->hwnd)))
    return FALSE;
  if (message->message == WM_KEYDOWN) {
    HWND focus = GetFocus();
    bool focusInDialog = focus && IsChild(dialog, focus);
    switch (message->wParam) {
      // A focused push button wins over the default button. With neither, IDOK is sent even if the
      // dialog has no such control.
      case VK_RETURN:
        if (focusInDialog && isPushButton(focus)) {
          sendCommand(dialog, GetDlgCtrlID(focus), focus);
        } else if (HWND button = defaultPushButton(dialog)) {
          sendCommand(dialog, GetDlgCtrlID(button), button);
        } else {
          sendCommand(dialog, IDOK, GetDlgItem(dialog, IDOK));
        }
        return TRUE;
      case VK_ESCAPE:
        sendCommand(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
        return TRUE;
      case VK_TAB:
        if (HWND next = GetNextDlgTabItem(dialog, focusInDialog ? focus : nullptr, FALSE)) {
          SetFocus(next);
          // Tabbing into an edit field selects all its text, so that typing replaces it.
          if (isClass(next, L"edit"))
            SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return TRUE;
      default:
        break;
    }
  }
  TranslateMessage(message);
  DispatchMessageW(message);
  return TRUE;
}
