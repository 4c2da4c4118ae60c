// The project's recycle bin: the entries of the repository's trash as a
// virtual list, with a path of the trashed folders the user went into, a
// filter, sorting by any column, a look at a trashed file, restoring,
// deleting for good and emptying the bin.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "controls/FilterEdit.h"
#include "core/AcUiDialogEx.h"
#include "dialogs/ProgressTask.h"
#include "mfc/CommonControls.h"
#include "mfc/ToolBar.h"
#include "zor/repository.h"
#include "zor/trash.h"
#include "zor/vector.h"

class CExplorerOps;
class CIconList;

// The list of trash entries; its rows ask the entry list for their texts.
class CTrashListCtrl : public CMFCListCtrl {
public:
  CTrashListCtrl();
  ~CTrashListCtrl() override;

  // The window's entries (not owned).
  gVector* entries = nullptr;
  // Signed column number from 1: positive ascending, negative descending.
  int sortValue = 1;

  const gTrashEntry* entryAt(int row) const;
  std::wstring cellText(int row, int column) const;
  // Takes the sort value (an unknown one is name ascending), marks the
  // header and sorts the entries.
  void sortBy(int value);
  std::vector<int> selectedRows() const;
  CIconList* icons();

  // The list's notifications its window hands on: the texts and images of
  // rows (LVN_GETDISPINFOW) and the colours of selected rows
  // (NM_CUSTOMDRAW).
  void answerDisplayInfo(NMLVDISPINFOW* info);
  LRESULT answerCustomDraw(NMLVCUSTOMDRAW* draw);

private:
  std::unique_ptr<CIconList> iconList;
};

class CTrashWindow : public CAcUiDialogEx {
public:
  enum : UINT {
    kTemplateId = 132,
    kPathBox = 2009,
    kFilterBox = 2011,
    kList = 2013,
    kUp = 3010,
    kRefresh = 3011,
    kRestore = 3012,
    kDelete = 3013,
    kEmpty = 3014,
    kFilterTimer = 1,
  };

  // Takes the repository (owned from now on).
  CTrashWindow(CExplorerOps* ops, gRepository* repository);
  ~CTrashWindow() override;

  // The name pattern of a filter text: empty for none, else the text with
  // "*" around it (none in front when it starts with "*" or "?").
  static std::wstring namePattern(const std::wstring& filter);

  // Lists the trash again (the folder the user is in, by the filter).
  void refresh();
  // Empties the filter (the list follows when it held text).
  void clearFilter();
  // Where the list is: "trash://" and the folders gone into.
  std::wstring location() const;

  CTrashListCtrl list;
  CToolBar toolbar;

protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void OnDestroy();
  LRESULT onCloseMessage(WPARAM, LPARAM);
  void OnSize(UINT type, int width, int height);
  void OnTimer(UINT_PTR id);
  void onFilterChanged();
  LRESULT onFilterCleared(WPARAM, LPARAM);
  void onColumnClick(NMHDR* header, LRESULT* result);
  void onItemChanged(NMHDR* header, LRESULT* result);
  void onDoubleClick(NMHDR* header, LRESULT* result);
  void onRightClick(NMHDR* header, LRESULT* result);
  void onGetDisplayInfo(NMHDR* header, LRESULT* result);
  void onCustomDraw(NMHDR* header, LRESULT* result);
  void onToolTip(UINT id, NMHDR* header, LRESULT* result);
  void onUp();
  void onRefresh();
  void onRestore();
  void onDelete();
  void onEmpty();

  DECLARE_MESSAGE_MAP()

private:
  void layOut();
  void startFilterTimer();
  void updateButtons();
  void lookAt(const gTrashEntry* entry);

  CEdit pathBox;
  CFilterEdit filterBox;
  CImageList toolbarImages;
  gRepository* repository;
  gVector* entries;
  std::vector<gTrashEntry*> stack;
  std::wstring filterText;
  UINT_PTR filterTimer = 0;
  CExplorerOps* ops;
};

// Restores the chosen rows to the folders they were deleted from, asking
// the user about names that are taken.
class CRestoreTask : public CNotifyTask {
public:
  CRestoreTask(gVector* entries, std::vector<int> rows);
  void run() override;

private:
  gVector* entries;
  std::vector<int> rows;
};
