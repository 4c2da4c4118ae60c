/*
 * Moves dialog data between controls and variables, in the direction m_bSaveAndValidate gives:
 * true reads the controls, false fills them. Each transfer goes through PrepareCtrl, which
 * remembers the control so that a later Fail can focus it. The first failure sets m_failed and the
 * calls after it return at once, so one pass shows one message. A range check must therefore
 * directly follow the transfer of its own control.
 */
#include "mfc/DataExchange.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "mfc/DialogDriver.h"

namespace {

std::wstring textOf(HWND control) {
  std::vector<wchar_t> buffer(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1);
  ::GetWindowTextW(control, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

// A whole number with blanks around it, nothing else.
bool parseInt(const std::wstring& text, int& value) {
  const wchar_t* start = text.c_str();
  wchar_t* end = nullptr;
  // wcstol sets errno on overflow but does not clear it on success, so a stale ERANGE would reject
  // a good number.
  errno = 0;
  long parsed = std::wcstol(start, &end, 10);
  // Where long has 64 bits, 3000000000 raises no ERANGE and only the range test rejects it. " 12 "
  // passes, while "12a" fails below at the "a". On failure value keeps its old content.
  if (end == start || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
    return false;
  while (std::iswspace(*end))
    ++end;
  if (*end)
    return false;
  value = static_cast<int>(parsed);
  return true;
}

bool isRadio(HWND button) {
  UINT type = static_cast<UINT>(::GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  m_lastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  return m_lastControl;
}

void CDataExchange::Fail() {
  m_failed = true;
  // EM_SETSEL from 0 to -1 selects the whole text, so typing replaces the rejected entry.
  if (m_lastControl) {
    ::SetFocus(m_lastControl);
    ::SendMessageW(m_lastControl, EM_SETSEL, 0, -1);
  }
}

void DDX_Text(CDataExchange* exchange, int id, int& value) {
  if (exchange->m_failed)
    return;
  HWND control = exchange->PrepareCtrl(id);
  if (!exchange->m_bSaveAndValidate) {
    ::SetWindowTextW(control, std::to_wstring(value).c_str());
    return;
  }
  if (!parseInt(textOf(control), value)) {
    AfxMessageBox(L"Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
    exchange->Fail();
  }
}

void DDX_Text(CDataExchange* exchange, int id, std::wstring& value) {
  if (exchange->m_failed)
    return;
  HWND control = exchange->PrepareCtrl(id);
  if (exchange->m_bSaveAndValidate)
    value = textOf(control);
  else
    ::SetWindowTextW(control, value.c_str());
}

void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum) {
  if (exchange->m_failed || !exchange->m_bSaveAndValidate || (value >= minimum && value <= maximum))
    return;
  wchar_t text[128];
  std::swprintf(text, 128, L"Please enter an integer between %d and %d.", minimum, maximum);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  exchange->Fail();
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
  if (exchange->m_failed)
    return;
  HWND control = exchange->PrepareCtrl(id);
  if (exchange->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* exchange, int id, int& value) {
  if (exchange->m_failed)
    return;
  HWND button = exchange->PrepareCtrl(id);
  // Stays -1 when no button of the group is checked.
  if (exchange->m_bSaveAndValidate)
    value = -1;
  for (int index = 0; button && isRadio(button); ++index) {
    if (exchange->m_bSaveAndValidate) {
      if (::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
        value = index;
    } else {
      ::SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    button = ::GetWindow(button, GW_HWNDNEXT);
    // A control with WS_GROUP starts the next group. In a group of three with the second button
    // checked, value becomes 1.
    if (button && (::GetWindowLongPtrW(button, GWL_STYLE) & WS_GROUP))
      break;
  }
}

void DDX_CBString(CDataExchange* exchange, int id, std::wstring& value) {
  DDX_Text(exchange, id, value);
}
