// List boxes and popup lists: items live in the control, the first ones
// come from "list", and LISP refills them through start_list, add_list and
// end_list. Their value is the selected index (or indices) in decimal.
#pragma once
#include <memory>
#include <vector>

#include "mfc/Controls.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace {

class DCLListBox : public CListBox, public DCLObject {
  DECLARE_DYNAMIC(DCLListBox)

 public:
  DCLListBox() { kind = kListBoxTile; owner = this; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
  bool PreTranslateMessage(MSG* message) override;
  // The text cut to the tab stops' column widths.
  std::wstring cutToTabStops(const std::wstring& text) const;
  void setTabStops(const std::wstring& tabs);

  int32_t listStart = 0;
  int32_t listOperation = 3;
  int32_t addCount = 0;
  std::unique_ptr<CStatic> labelWindow;
  bool multipleSelect = false;
  bool tabTruncate = false;
  std::vector<int32_t> tabStops;

 protected:
  void OnSelChange();
  void OnDoubleClick();
  DECLARE_MESSAGE_MAP()
};

class DCLPopupList : public CComboBox, public DCLObject {
  DECLARE_DYNAMIC(DCLPopupList)

 public:
  DCLPopupList() { kind = kPopupListTile; owner = this; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;

  int32_t listStart = 0;
  int32_t listOperation = 3;
  std::unique_ptr<CStatic> labelWindow;
  int32_t currentIndex = 0;
  bool noValueYet = true;
  int32_t savedIndex = -2;

 protected:
  void OnSelChange();
  DECLARE_MESSAGE_MAP()
};

}  // namespace DCLNamespace
