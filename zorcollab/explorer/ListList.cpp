#include "explorer/ListList.h"

#include <map>

#include "core/ResText.h"
#include "explorer/IconList.h"
#include "win/Icon.h"

using zorcollab::resText;

IMPLEMENT_DYNAMIC(CListList, CMFCListCtrl)

BEGIN_MESSAGE_MAP(CListList, CMFCListCtrl)
  ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, onItemChanged)
  ON_NOTIFY_REFLECT(LVN_KEYDOWN, onKeyDown)
END_MESSAGE_MAP()

namespace {

bool has(const ChangeEntry& entry, int flag) {
  return (entry.flags & flag) != 0;
}

bool isFolder(const ChangeEntry& entry) {
  return has(entry, kChangeFolder);
}

bool startsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The one status that decides an entry's rules and looks.
int statusOf(const ChangeEntry& entry) {
  for (int flag : {kChangeDeleted, kChangeAdded, kChangeMoved, kChangeModified, kChangeConflicted})
    if (has(entry, flag))
      return flag;
  return 0;
}

}  // namespace

std::wstring parentFolderOf(const ChangeEntry& entry) {
  std::wstring path = entry.path;
  if (!path.empty() && path.back() == L'/')
    path.pop_back();
  size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

void CListList::PreSubclassWindow() {
  CMFCListCtrl::PreSubclassWindow();
  // The window's procedure is not ours yet: talk to it directly.
  ::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  if (icons)
    ::SendMessageW(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons->GetSafeHandle()));
  const std::wstring headings[2] = {resText(3421, L"路径"), resText(3422, L"状态")};
  const int widths[2] = {500, 100};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(headings[i].c_str());
    column.cx = widths[i];
    ::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

void CListList::fill(bool commitMode, ChangeEntries* changes) {
  mode = commitMode;
  entries = changes;
  busy = true;
  DeleteAllItems();
  std::map<std::wstring, int> ordered;
  for (int i = 0; changes && i < static_cast<int>(changes->size()); ++i) {
    const ChangeEntry& entry = (*changes)[i];
    ordered.emplace(has(entry, kChangeMoved) ? entry.oldPath : entry.path, i);
  }
  for (const auto& [key, index] : ordered) {
    const ChangeEntry& entry = (*changes)[index];
    if (commitMode && has(entry, kChangeConflicted))
      continue;
    std::wstring text = entry.path;
    if (has(entry, kChangeMoved))
      text += L" (" + entry.oldPath + L")";
    const int status = statusOf(entry);
    int image = icons ? icons->getIconIndex(entry.path) : 0;
    image += status == kChangeDeleted    ? CIconList::kDeleted
             : status == kChangeAdded    ? CIconList::kAdded
             : status == kChangeMoved    ? CIconList::kMoved
             : status == kChangeModified ? CIconList::kModified
             : status == kChangeConflicted ? CIconList::kConflicted
                                          : 0;
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = GetItemCount();
    item.pszText = const_cast<LPWSTR>(text.c_str());
    item.iImage = image;
    item.lParam = index;
    int row = InsertItem(&item);
    SetCheck(row, true);
    const std::wstring statusText = status == kChangeDeleted      ? resText(3423, L"删除")
                                    : status == kChangeAdded      ? resText(3424, L"新增")
                                    : status == kChangeMoved      ? resText(3425, L"重命名")
                                    : status == kChangeModified   ? resText(3426, L"修改")
                                    : status == kChangeConflicted ? resText(3427, L"冲突")
                                                                  : std::wstring();
    SetItemText(row, 1, statusText.c_str());
  }
  busy = false;
}

void CListList::setAllChecks(bool checked) {
  busy = true;
  for (int row = 0; row < GetItemCount(); ++row)
    SetCheck(row, checked);
  busy = false;
}

int CListList::checkedIndices(std::vector<int>& out) const {
  int found = 0;
  for (int row = 0; row < GetItemCount(); ++row)
    if (GetCheck(row)) {
      out.push_back(static_cast<int>(GetItemData(row)));
      ++found;
    }
  return found;
}

const ChangeEntry& CListList::entryOf(int row) const {
  return (*entries)[static_cast<ChangeEntries::size_type>(GetItemData(row))];
}

void CListList::setRow(int row, bool checked) {
  if (GetCheck(row) != checked)
    SetCheck(row, checked);
}

template <class Test>
void CListList::setRows(bool checked, Test test) {
  for (int row = 0; row < GetItemCount(); ++row)
    if (test(entryOf(row)))
      setRow(row, checked);
}

void CListList::setUnder(const std::wstring& path, bool checked, bool onlyMoved) {
  setRows(checked, [&](const ChangeEntry& entry) {
    return startsWith(entry.path, path) && (!onlyMoved || has(entry, kChangeMoved));
  });
}

void CListList::setNewAncestors(const std::wstring& folder, bool checked) {
  setRows(checked, [&](const ChangeEntry& entry) { return has(entry, kChangeAdded) && startsWith(folder, entry.path); });
}

// Every deleted folder above the folder is reached from the folder itself,
// so one search takes the whole line upward.
void CListList::setDeletedAncestors(const std::wstring& folder, bool checked) {
  setRows(checked, [&](const ChangeEntry& entry) {
    return has(entry, kChangeDeleted) && isFolder(entry) && startsWith(folder, entry.path);
  });
}

void CListList::setConflictedAncestors(const std::wstring& folder, bool checked) {
  std::vector<std::wstring> found;
  for (int row = 0; row < GetItemCount(); ++row) {
    const ChangeEntry& entry = entryOf(row);
    if (has(entry, kChangeConflicted) && isFolder(entry) && startsWith(folder, entry.path))
      found.push_back(entry.path);
  }
  for (const std::wstring& path : found) {
    setRows(checked, [&](const ChangeEntry& entry) { return entry.path == path; });
    setUnder(path, checked, false);
  }
}

void CListList::setMovedAncestors(const std::wstring& folder, bool checked, bool byOldPath, bool onlyMovedUnderPath,
                                  bool underOldPath) {
  std::vector<ChangeEntry> found;
  for (int row = 0; row < GetItemCount(); ++row) {
    const ChangeEntry& entry = entryOf(row);
    if (has(entry, kChangeMoved) && isFolder(entry) && startsWith(folder, byOldPath ? entry.oldPath : entry.path))
      found.push_back(entry);
  }
  for (const ChangeEntry& moved : found) {
    setRows(checked, [&](const ChangeEntry& entry) { return entry.path == moved.path && has(entry, kChangeMoved); });
    setUnder(moved.path, checked, onlyMovedUnderPath);
    if (underOldPath)
      setUnder(moved.oldPath, checked, false);
    setMovedAncestors(parentFolderOf(moved), checked, false, onlyMovedUnderPath, underOldPath);
  }
}

void CListList::propagate(int row, bool checked) {
  const ChangeEntry entry = entryOf(row);
  const std::wstring folder = parentFolderOf(entry);
  const int status = statusOf(entry);
  const bool dir = isFolder(entry);
  if (mode) {
    if (!checked) {
      if (status == kChangeAdded && dir) {
        setUnder(entry.path, false, false);
      } else if (status == kChangeMoved) {
        if (dir)
          setUnder(entry.path, false, false);
        setMovedAncestors(folder, false, false, false, false);
      } else if (status == kChangeDeleted) {
        setDeletedAncestors(folder, false);
        setMovedAncestors(folder, false, true, false, false);
      }
    } else {
      if (status == kChangeAdded) {
        setNewAncestors(folder, true);
        setMovedAncestors(folder, true, false, true, true);
      } else if (status == kChangeMoved) {
        if (dir) {
          setUnder(entry.path, true, true);
          setUnder(entry.oldPath, true, false);
        }
        setMovedAncestors(folder, true, false, true, true);
      } else if (status == kChangeDeleted && dir) {
        setUnder(entry.path, true, false);
      }
    }
    return;
  }
  if (!checked) {
    if (status == kChangeAdded) {
      setNewAncestors(folder, false);
      setMovedAncestors(folder, false, false, true, true);
    } else if (status == kChangeDeleted && dir) {
      setUnder(entry.path, false, false);
    } else if (status == kChangeConflicted) {
      setConflictedAncestors(folder, false);
    } else if (status == kChangeMoved) {
      if (dir) {
        setUnder(entry.path, false, true);
        setUnder(entry.oldPath, false, false);
      }
      setMovedAncestors(folder, false, false, true, true);
    }
  } else {
    if ((status == kChangeAdded || status == kChangeConflicted) && dir) {
      setUnder(entry.path, true, false);
    } else if (status == kChangeMoved) {
      if (dir)
        setUnder(entry.path, true, false);
      setMovedAncestors(folder, true, false, false, false);
    } else if (status == kChangeDeleted) {
      setDeletedAncestors(folder, true);
      setMovedAncestors(folder, true, true, false, true);
    }
  }
}

void CListList::onItemChanged(NMHDR* header, LRESULT*) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  const UINT oldImage = change->uOldState & LVIS_STATEIMAGEMASK, newImage = change->uNewState & LVIS_STATEIMAGEMASK;
  const bool toggled = (oldImage == 0x1000 && newImage == 0x2000) || (oldImage == 0x2000 && newImage == 0x1000);
  if (busy || !toggled || !entries || change->iItem < 0)
    return;
  busy = true;
  const bool checked = newImage == 0x2000;
  std::vector<int> rows{change->iItem};
  if (GetItemState(change->iItem, LVIS_SELECTED))
    for (int row = 0; row < GetItemCount(); ++row)
      if (row != change->iItem && GetItemState(row, LVIS_SELECTED) && GetCheck(row) != checked) {
        SetCheck(row, checked);
        rows.push_back(row);
      }
  for (int row : rows)
    propagate(row, checked);
  updateSelectAll();
  busy = false;
}

void CListList::updateSelectAll() {
  int checked = 0;
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row)
    checked += GetCheck(row) ? 1 : 0;
  const UINT state = count > 0 && checked == count ? BST_CHECKED : checked == 0 ? BST_UNCHECKED : BST_INDETERMINATE;
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(::GetDlgItem(parent, kSelectAllBox), BM_SETCHECK, state, 0);
}

void CListList::onKeyDown(NMHDR* header, LRESULT*) {
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
  if (key->wVKey == 'A' && GetKeyState(VK_CONTROL) < 0)
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}
