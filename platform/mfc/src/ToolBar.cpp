/*
 * Makes a toolbar from a Static window whose push-button children use their commands as control
 * ids. SetButtons must run after CreateEx, and the command list it stores then drives the index
 * lookup and the size. The enabled state lives in the button windows themselves, while clicks and
 * tooltip requests go to the parent window.
 */
#include "mfc/ToolBar.h"

#include <cwchar>

#include "win/Controls.h"

bool CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, UINT id) {
  const RECT place{0, 0, kButtonSize, kButtonSize};
  return CWnd::CreateEx(0, L"Static", L"", WS_CHILD | (style & WS_VISIBLE), place, parent, id);
}

bool CToolBar::SetButtons(const UINT* commands, int count) {
  // Old buttons are found by their command ids, so they must be destroyed before m_commands is
  // overwritten. The new ones start enabled, whatever EnableButton did earlier.
  for (UINT command : m_commands)
    if (HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(command)))
      ::DestroyWindow(button);
  m_commands.assign(commands, commands + count);
  for (int i = 0; i < count; ++i) {
    if (!::CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, i * kButtonSize, 0,
                           kButtonSize, kButtonSize, m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(commands[i])),
                           nullptr, nullptr))
      return false;
  }
  return true;
}

int CToolBar::GetButtonImage(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_buttonImages.size() ? m_buttonImages[static_cast<size_t>(index)]
                                                                          : -1;
}

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_commands.size() ? m_commands[static_cast<size_t>(index)] : 0;
}

CSize CToolBar::CalcFixedLayout(bool, bool) const {
  return CSize(static_cast<int>(m_commands.size()) * kButtonSize, kButtonSize);
}

void CToolBar::EnableButton(UINT command, bool enable) {
  if (HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(command)))
    ::EnableWindow(button, enable);
}

bool CToolBar::IsButtonEnabled(UINT command) const {
  HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(command));
  return button && ::IsWindowEnabled(button);
}

std::wstring CToolBar::GetToolTipText(UINT command) {
  NMTTDISPINFOW info{};
  // Asks as a tooltip control would, with the toolbar as sender and the command as the id.
  info.hdr = NMHDR{m_hWnd, command, TTN_NEEDTEXTW};
  CWnd* owner = GetParent();
  if (!owner)
    return std::wstring();
  owner->SendMessage(WM_NOTIFY, command, reinterpret_cast<LPARAM>(&info));
  // A handler may answer with a pointer in lpszText or by filling szText, and the pointer wins.
  // szText holds 80 characters, and the last is set to zero in case the handler filled them all.
  if (info.lpszText)
    return info.lpszText;
  info.szText[79] = L'\0';
  return info.szText;
}

bool CToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A button's click is the owner's command.
  CWnd* owner = GetParent();
  if (!owner)
    return false;
  owner->SendMessage(WM_COMMAND, wParam, lParam);
  // Counts as handled once forwarded, whatever the owner answers.
  return true;
}
