// Tabbed pages inside a dialog: the sheet holds a tab control whose tabs
// show one page each; a page may refuse to be left, and learns when it is
// shown or hidden.
#pragma once
#include <string>
#include <vector>

#include "frame/BaseDialog.h"
#include "mfc/CommonControls.h"

class CZorPropertyPage;
class CZorPropertySheet;

class CTabCtrlEx : public CTabCtrl {
public:
  // Hides every page, then selects and shows the page at index; false
  // for an index out of range.
  bool SelectPage(int index);
  CZorPropertyPage* Page(int index) const;
  CZorPropertyPage* CurrentPage() const { return Page(GetCurSel()); }

  std::vector<CZorPropertyPage*> pages;

protected:
  void PreSubclassWindow() override;
  void OnSelChanging(NMHDR* header, LRESULT* result);
  void OnSelChange(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()
};

class CZorPropertySheet : public CBaseDialog {
public:
  using CBaseDialog::CBaseDialog;

  // Adds a tab with the title at index and its page (created from the
  // template unless its window exists), placed inside the tab control;
  // then page 0 is selected. False without a tab control or page, or when
  // the page cannot be created.
  bool AddPage(int index, const std::wstring& title, UINT templateId, CZorPropertyPage* page);
  CTabCtrlEx* TabControl() const { return m_tabs; }
  void SetTabControl(CTabCtrlEx* tabs) { m_tabs = tabs; }

protected:
  void OnSize(UINT type, int width, int height);
  // Where pages go: the tab control's client area below its tabs, 5 pixels
  // in from each side, in the sheet's client coordinates.
  RECT PageRect(int tabIndex) const;

  CTabCtrlEx* m_tabs = nullptr;

  DECLARE_MESSAGE_MAP()
};

class CZorPropertyPage : public CBaseDialog {
public:
  using CBaseDialog::CBaseDialog;

  virtual void OnActivatePage(bool) {}
  virtual bool CanLeavePage() { return true; }
  void SetTabControl(CTabCtrlEx* tabs) { m_tabs = tabs; }

protected:
  // Enter and Esc go to the sheet, which decides.
  void OnOK() override;
  void OnCancel() override;

  CTabCtrlEx* m_tabs = nullptr;
};
