// The revert dialog: the local changes of the selection with check boxes,
// kept consistent by the revert rules of the change list. OK hands back the
// checked entries in the order they can be reverted in: a new file before
// its new (or moved) parent folder.
#pragma once
#include <vector>

#include "core/AcUiDialogEx.h"
#include "explorer/ListList.h"

class CDlgRevertList : public CAcUiDialogEx {
public:
  enum : UINT { kTemplateId = 5266, kList = 5292, kSelectAll = 5293 };

  CDlgRevertList(ChangeEntries* changes, CIconList* icons);

  // The entries to revert, as indices into the caller's array.
  std::vector<int> chosen;

  // The checked indices (row order) in reverting order.
  static std::vector<int> revertOrder(const ChangeEntries& entries, const std::vector<int>& checked);

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void onSelectAll();

  ChangeEntries* entries;
  CListList list;

  DECLARE_MESSAGE_MAP()
};
