#include "mfc/ToolBar.h"

#include "win/Controls.h"

IMPLEMENT_DYNAMIC(CToolBar, CWnd)

bool CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, UINT id) {
  if (!parent)
    return false;
  return CWnd::CreateEx(0, nullptr, L"", WS_CHILD | (style & WS_VISIBLE), RECT{0, 0, 0, kButtonHeight}, parent, id);
}

bool CToolBar::SetButtons(const UINT* ids, int count) {
  for (UINT id : buttons)
    if (HWND button = GetButton(id))
      ::DestroyWindow(button);
  buttons.assign(ids, ids + count);
  for (int i = 0; i < count; ++i)
    if (!::CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, i * kButtonWidth, 0,
                           kButtonWidth, kButtonHeight, m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(ids[i])),
                           nullptr, nullptr))
      return false;
  const SIZE size = CalcFixedLayout(false, true);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
  return true;
}

HWND CToolBar::GetButton(UINT id) const {
  return m_hWnd ? ::GetDlgItem(m_hWnd, static_cast<int>(id)) : nullptr;
}

void CToolBar::EnableButton(UINT id, bool enable) {
  if (HWND button = GetButton(id))
    ::EnableWindow(button, enable);
}

bool CToolBar::IsButtonEnabled(UINT id) const {
  HWND button = GetButton(id);
  return button && ::IsWindowEnabled(button);
}

std::wstring CToolBar::GetToolTip(UINT id) const {
  auto found = tips.find(id);
  return found == tips.end() ? std::wstring() : found->second;
}

SIZE CToolBar::CalcFixedLayout(bool, bool) const {
  return SIZE{static_cast<LONG>(buttons.size()) * kButtonWidth, kButtonHeight};
}

bool CToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The buttons' clicks are the owner's commands.
  if (HIWORD(wParam) == BN_CLICKED && lParam && ::GetParent(reinterpret_cast<HWND>(lParam)) == m_hWnd) {
    if (HWND owner = ::GetParent(m_hWnd))
      ::SendMessageW(owner, WM_COMMAND, MAKEWPARAM(LOWORD(wParam), BN_CLICKED), 0);
    return true;
  }
  return CWnd::OnCommand(wParam, lParam);
}
