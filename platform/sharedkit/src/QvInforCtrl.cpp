/*
 * Keeps two texts, with null taken as empty, and creates the static control as a visible child
 * captioned with its title.
 */
#include "sharedkit/QvInforCtrl.h"

IMPLEMENT_DYNAMIC(CQvInforCtrl, CStatic)

void CQvInforCtrl::SetTexts(const wchar_t* first, const wchar_t* second) {
  m_first = first ? first : L"";
  m_second = second ? second : L"";
}

bool CQvInforCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CStatic::Create(m_title.c_str(), WS_CHILD | WS_VISIBLE, rect, parent, id);
}
