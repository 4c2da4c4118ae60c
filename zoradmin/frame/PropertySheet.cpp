/*
 * Switches between page dialogs that lie over a tab control. The tab control registers itself with
 * its sheet when it is subclassed, which must happen before AddPage can work. When the user
 * changes tabs, OnSelChanging asks the current page for leave and OnSelChange shows the new one.
 * The sheet creates the pages, and fits them to the tab area again after each resize.
 */
#include "frame/PropertySheet.h"

BEGIN_MESSAGE_MAP(CTabCtrlEx, CTabCtrl)
  ON_NOTIFY_REFLECT(TCN_SELCHANGING, OnSelChanging)
  ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

void CTabCtrlEx::PreSubclassWindow() {
  if (auto* sheet = dynamic_cast<CZorPropertySheet*>(GetParent()))
    sheet->SetTabControl(this);
}

CZorPropertyPage* CTabCtrlEx::Page(int index) const {
  // Also gives null for -1, which GetCurSel returns when no tab is selected.
  return index >= 0 && static_cast<size_t>(index) < pages.size() ? pages[static_cast<size_t>(index)] : nullptr;
}

bool CTabCtrlEx::SelectPage(int index) {
  if (index < 0 || static_cast<size_t>(index) >= pages.size())
    return false;
  for (CZorPropertyPage* page : pages)
    if (page && page->m_hWnd)
      page->ShowWindow(SW_HIDE);
  // Setting the selection by code sends no TCN_SELCHANGE, so SelectPage alone does not call
  // OnActivatePage.
  SetCurSel(index);
  if (CZorPropertyPage* page = Page(index); page && page->m_hWnd)
    page->ShowWindow(SW_SHOW);
  return true;
}

// The tab control keeps the change to itself: its parent has no say.
void CTabCtrlEx::OnSelChanging(NMHDR*, LRESULT* result) {
  *result = FALSE;
  if (GetCurSel() < 0)
    return;
  // TRUE in the result blocks the change, and the old tab stays selected. A tab that has no page
  // is not left either.
  CZorPropertyPage* page = CurrentPage();
  if (page && page->CanLeavePage())
    page->OnActivatePage(false);
  else
    *result = TRUE;
}

void CTabCtrlEx::OnSelChange(NMHDR*, LRESULT*) {
  const int index = GetCurSel();
  SelectPage(index);
  SetFocus();
  if (CZorPropertyPage* page = Page(index))
    page->OnActivatePage(true);
}

BEGIN_MESSAGE_MAP(CZorPropertySheet, CBaseDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

RECT CZorPropertySheet::PageRect(int tabIndex) const {
  RECT area{}, tab{};
  m_tabs->GetClientRect(&area);
  m_tabs->ClientToScreen(&area);
  ScreenToClient(&area);
  m_tabs->GetItemRect(tabIndex, &tab);
  // An area from (10, 10) to (310, 210) with tabs 20 high gives a page from (15, 35) to (305,
  // 205).
  area.top += tab.bottom - tab.top;
  return RECT{area.left + 5, area.top + 5, area.right - 5, area.bottom - 5};
}

bool CZorPropertySheet::AddPage(int index, const std::wstring& title, UINT templateId, CZorPropertyPage* page) {
  if (!m_tabs || !page)
    return false;
  const int inserted = m_tabs->InsertItem(index, title.c_str());
  page->SetTabControl(m_tabs);
  if (page->m_hWnd)
    page->ShowWindow(SW_SHOW);
  else if (!page->Create(templateId, this))
    return false;
  // Pages are appended whatever the index, while Page() looks them up by tab index, so tabs must
  // be added from left to right.
  m_tabs->pages.push_back(page);
  const RECT place = PageRect(inserted < 0 ? 0 : inserted);
  page->SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_SHOWWINDOW);
  m_tabs->SelectPage(0);
  return true;
}

void CZorPropertySheet::OnSize(UINT type, int width, int height) {
  // The base class goes first, as it may move or widen the tab control that PageRect then
  // measures.
  CBaseDialog::OnSize(type, width, height);
  if (!m_tabs || !m_tabs->m_hWnd)
    return;
  const RECT place = PageRect(0);
  for (CZorPropertyPage* page : m_tabs->pages)
    if (page && page->m_hWnd)
      page->MoveWindow(&place, true);
}

void CZorPropertyPage::OnOK() {
  // The base handler is not called: it would end the page's own dialog instead of the sheet.
  if (m_tabs && m_tabs->GetParent())
    m_tabs->GetParent()->SendMessage(WM_COMMAND, IDOK);
}

void CZorPropertyPage::OnCancel() {
  if (m_tabs && m_tabs->GetParent())
    m_tabs->GetParent()->SendMessage(WM_COMMAND, IDCANCEL);
}
