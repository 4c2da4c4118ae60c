/*
 * Filters typed characters against one of two lists, chosen by whether the field has a password
 * character.
 */
#include "controls/ZorEditEx.h"

#include <cwchar>

#include "app/Texts.h"

const wchar_t CZorEditEx::kInvalidName[] = L"<>/\\\":;?*|,=`@&#$^~%\t\r\n";
const wchar_t CZorEditEx::kInvalidPassword[] = L"<>/\\\":;?*|,=`@&#$^~% \t\r\n";

BEGIN_MESSAGE_MAP(CZorEditEx, CEdit)
  ON_MESSAGE(WM_CHAR, OnChar)
END_MESSAGE_MAP()

void CZorEditEx::PreSubclassWindow() {
  ::SendMessageW(m_hWnd, EM_LIMITTEXT, 64, 0);
}

LRESULT CZorEditEx::OnChar(WPARAM character, LPARAM) {
  const wchar_t* refused = GetPasswordChar() ? kInvalidPassword : kInvalidName;
  // wcschr also finds the terminator, so a zero character is excluded first. Returning without
  // Default() drops the keystroke.
  if (character && std::wcschr(refused, static_cast<wchar_t>(character))) {
    ShowBalloonTip(zoradmin::text(2232, L"无效字符").c_str(), refused, TTI_NONE);
    return 0;
  }
  return Default();
}
