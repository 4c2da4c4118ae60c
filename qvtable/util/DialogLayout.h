// Run-time adjustments of the table dialogs laid out from fixed templates:
// controls named by their item ids are moved, stretched, enabled and
// filled. Every helper does nothing (or answers 0) without a dialog window
// or when the item is missing.
#pragma once
#include <initializer_list>
#include <utility>

#include "oda/OdString.h"

class CComboBox;
class CToolTipCtrl;
class CDialog;
class CQdUiDialog;
class CWnd;

namespace TableCmdUtil {

// Vertical moves: the item's top (or bottom) at the reference item's top,
// or bottom with useBottom, plus the offset.
void alignCtrlTopTo(CDialog* dialog, int item, int reference, int offset, bool useBottom);
void setCtrlBottomTo(CDialog* dialog, int item, int reference, int offset, bool useBottom);
// Horizontal moves, likewise against the reference's left or right.
void alignCtrlLeftTo(CDialog* dialog, int item, int reference, int offset, bool useRight);
void setCtrlRightTo(CDialog* dialog, int item, int reference, int offset, bool useRight);
// The item's right edge margin pixels inside the client area: moved with
// keepWidth, else stretched.
void alignCtrlToClientRight(CDialog* dialog, int item, int margin, bool keepWidth);
// The item's bottom 10 pixels above the client area's bottom.
void alignCtrlToClientBottom(CDialog* dialog, int item);
void offsetCtrl(CDialog* dialog, int item, int dx, int dy);
// The item centred on the reference item, keeping its size.
void centerCtrlIn(CDialog* dialog, int item, int reference);
int getCtrlWidth(CDialog* dialog, int item);
int getCtrlHeight(CDialog* dialog, int item);
// The gap between the link dialogs' OK and Cancel buttons.
int getLinkDlgGap(CDialog* dialog);
void enableDlgItem(CDialog* dialog, int item, bool enable);
void showDlgItem(CDialog* dialog, int item, bool show);
void focusDlgItem(CDialog* dialog, int item);

// The combo box without its edit field, as a drop-down list.
void makeDropDownList(CWnd& combo);
// A drop-down tall enough for every item.
void fitComboDropHeight(CComboBox& combo, CWnd* parent);
// The first non-empty item equal to the text ignoring case; -1 otherwise.
int findComboItemNoCase(const CComboBox& combo, const OdString& text);
// The text cut to the item's width with "..." when it does not fit.
void setDlgItemTextFit(CDialog* dialog, int item, const OdString& text);
// The width of the text the item shows, in the item's font.
int getDlgItemTextWidth(CDialog* dialog, int item);
// Gives the items their tool tips (the control made on first use) and
// activates them; items the dialog lacks are left out.
void addDlgToolTips(CDialog* dialog, CToolTipCtrl& tips, std::initializer_list<std::pair<int, OdString>> texts);
// The dialog's remembered "Preview" setting: read when stored, else the
// value given is stored; -1 without a window.
void syncPreviewSetting(CQdUiDialog* dialog, int& value);

}  // namespace TableCmdUtil
