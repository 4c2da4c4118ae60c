/*
 * Handles the arrow, Home and End keys of a combo box itself, so that the selection lands on the
 * nearest item that is no separator and the parent is told of it.
 */
#include "util/ComboxEx.h"

#include "mfc/MessageMap.h"
#include "win/Message.h"

IMPLEMENT_DYNAMIC(CQvComboxEx, CQvUiComboBox)

BEGIN_MESSAGE_MAP(CQvComboxEx, CQvUiComboBox)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

const wchar_t CQvComboxEx::kSeparator[] = L"-%^!&&$$$~XXZ";

bool CQvComboxEx::isSeparator(int index) const {
  std::wstring text;
  return GetLBText(index, text) != CB_ERR && text == kSeparator;
}

int CQvComboxEx::nearestItem(int from, int step) const {
  for (int index = from; index >= 0 && index < GetCount(); index += step)
    if (!isSeparator(index))
      return index;
  return -1;
}

void CQvComboxEx::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const int selected = GetCurSel();
  int found = -1;
  switch (key) {
    // The page keys are swallowed, as the default handling could stop on a separator.
    case VK_PRIOR:
    case VK_NEXT:
      return;
    case VK_END:
      found = selected >= 0 ? nearestItem(GetCount() - 1, -1) : -1;
      break;
    case VK_HOME:
      found = selected >= 0 ? nearestItem(0, 1) : -1;
      break;
    case VK_LEFT:
    case VK_UP:
      found = selected >= 0 ? nearestItem(selected - 1, -1) : -1;
      break;
    case VK_RIGHT:
    case VK_DOWN:
      // Without a selection GetCurSel gives -1, so the search starts at item 0.
      found = nearestItem(selected + 1, 1);
      break;
    default:
      CQvUiComboBox::OnKeyDown(key, repeat, flags);
      return;
  }
  if (found < 0)
    return;
  SetCurSel(found);
  // SetCurSel sends no CBN_SELCHANGE, so the parent is notified by hand.
  GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}
