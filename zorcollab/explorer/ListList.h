// The change list: a list with check boxes showing change entries (path,
// status text, status icon). Checking or unchecking an entry checks or
// unchecks the entries that must go with it, by the rules of a commit or
// of a revert; the parent's select-all box (5293) follows.
#pragma once
#include <string>
#include <vector>

#include "mfc/CommonControls.h"
#include "projects/Project.h"

class CIconList;

class CListList : public CMFCListCtrl {
  DECLARE_DYNAMIC(CListList)

public:
  enum : UINT { kSelectAllBox = 5293 };

  explicit CListList(CIconList* icons = nullptr) : icons(icons) {}

  // One row per entry (conflicted ones left out in commit mode), ordered
  // by old path for moves and path for the others, each checked; its item
  // data is the entry's index.
  void fill(bool commitMode, ChangeEntries* changes);
  // Sets every row's check without propagation.
  void setAllChecks(bool checked);
  // Appends the entry indices of the checked rows in row order; their
  // number.
  int checkedIndices(std::vector<int>& out) const;

  CIconList* icons;
  bool mode = true;
  ChangeEntries* entries = nullptr;
  bool busy = false;

protected:
  void PreSubclassWindow() override;
  void onItemChanged(NMHDR* header, LRESULT* result);
  void onKeyDown(NMHDR* header, LRESULT* result);

private:
  const ChangeEntry& entryOf(int row) const;
  void setRow(int row, bool checked);
  // Sets every row the test picks.
  template <class Test>
  void setRows(bool checked, Test test);
  void setUnder(const std::wstring& path, bool checked, bool onlyMoved);
  void setNewAncestors(const std::wstring& folder, bool checked);
  void setDeletedAncestors(const std::wstring& folder, bool checked);
  void setConflictedAncestors(const std::wstring& folder, bool checked);
  void setMovedAncestors(const std::wstring& folder, bool checked, bool byOldPath, bool onlyMovedUnderPath,
                         bool underOldPath);
  void propagate(int row, bool checked);
  void updateSelectAll();

  DECLARE_MESSAGE_MAP()
};

// The folder of an entry: its path without a final "/", up to and with
// the last "/"; "" for a path without one.
std::wstring parentFolderOf(const ChangeEntry& entry);
