// An owner-drawn report list: derived lists paint every cell themselves
// and act on clicks into cells, also on several selected rows at once (a
// press and release on a selected action cell, which keeps the selection).
#pragma once
#include "mfc/CommonControls.h"
#include "mfc/Dc.h"

class CBaseList : public CMFCListCtrl {
  DECLARE_DYNCREATE(CBaseList)

public:
  // Prepares the list (styles, columns); false fails its creation.
  virtual bool initList() { return true; }
  virtual void drawCell(CDC*, const RECT&, int, int) {}
  // Whether a click on the cell acts on all selected rows.
  virtual bool isActionCell(int, int) { return false; }
  virtual void onCellAction(int, int) {}

protected:
  void PreSubclassWindow() override;
  void onCustomDraw(NMHDR* header, LRESULT* result);
  void onClick(NMHDR* header, LRESULT* result);
  void onKeyDown(NMHDR* header, LRESULT* result);
  void onColumnClick(NMHDR* header, LRESULT* result);
  void OnLButtonDown(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()
};

// Sets the widths of the list's first columns from a text of widths
// separated by single blanks; never more columns than the header has.
void setListColumnWidths(CListCtrl& list, const std::wstring& widths);
