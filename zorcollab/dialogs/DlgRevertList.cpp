/*
 * Lets the user pick local changes to revert and hands them back in a workable order. OnInitDialog
 * fills the list from the caller's entries, the check box below switches all rows, and OnOK passes
 * the checked indices through revertOrder into chosen. The entries are held by pointer, so the
 * caller's array must outlive the dialog.
 */
#include "dialogs/DlgRevertList.h"

#include "core/ResText.h"
#include "mfc/DialogDriver.h"

using zorcollab::resText;

BEGIN_MESSAGE_MAP(CDlgRevertList, CAcUiDialogEx)
  ON_WM_GETMINMAXINFO()
  ON_BN_CLICKED(CDlgRevertList::kSelectAll, onSelectAll)
END_MESSAGE_MAP()

CDlgRevertList::CDlgRevertList(ChangeEntries* changes, CIconList* icons)
    : CAcUiDialogEx(kTemplateId), entries(changes), list(icons) {}

bool CDlgRevertList::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  const DLGCTLINFO anchors[] = {{kList, QDUI_ELASTICX, 100}, {kList, QDUI_ELASTICY, 100},
                                {kSelectAll, QDUI_MOVEY, 100}, {IDOK, QDUI_MOVEX, 100},
                                {IDOK, QDUI_MOVEY, 100},       {IDCANCEL, QDUI_MOVEX, 100},
                                {IDCANCEL, QDUI_MOVEY, 100}};
  SetControlProperty(anchors, static_cast<int>(sizeof anchors / sizeof anchors[0]));
  list.SubclassDlgItem(kList, this);
  list.fill(false, entries);
  ::SendMessageW(::GetDlgItem(m_hWnd, kSelectAll), BM_SETSTYLE, BS_AUTO3STATE, TRUE);
  ::SendMessageW(::GetDlgItem(m_hWnd, kSelectAll), BM_SETCHECK, BST_CHECKED, 0);
  return true;
}

void CDlgRevertList::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize = POINT{500, 300};
}

void CDlgRevertList::onSelectAll() {
  HWND box = ::GetDlgItem(m_hWnd, kSelectAll);
  UINT state = static_cast<UINT>(::SendMessageW(box, BM_GETCHECK, 0, 0));
  // An automatic three-state box goes from checked to indeterminate on a click. Turning that into
  // unchecked lets a click give only all or none.
  if (state == BST_INDETERMINATE) {
    state = BST_UNCHECKED;
    ::SendMessageW(box, BM_SETCHECK, state, 0);
  }
  list.setAllChecks(state == BST_CHECKED);
}

// Keeps row order, except that an added entry goes in front of its parent folder when that folder
// is already placed. For a new folder at 0 with new files 1 and 2 in it, the order grows from {0}
// to {1, 0} to {1, 2, 0}.
std::vector<int> CDlgRevertList::revertOrder(const ChangeEntries& entries, const std::vector<int>& checked) {
  std::vector<int> order;
  for (int index : checked) {
    const ChangeEntry& entry = entries[static_cast<unsigned>(index)];
    auto at = order.end();
    if (entry.flags & kChangeAdded) {
      const std::wstring parent = parentFolderOf(entry);
      // The nearest chosen folder that is new or moved and holds the file.
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const ChangeEntry& folder = entries[static_cast<unsigned>(*it)];
        if ((folder.flags & kChangeFolder) && (folder.flags & (kChangeAdded | kChangeMoved)) && folder.path == parent) {
          // The base of a reverse iterator lies one past its element, so stepping back gives the
          // folder's own position.
          at = std::prev(it.base());
          break;
        }
      }
    }
    order.insert(at, index);
  }
  return order;
}

void CDlgRevertList::OnOK() {
  std::vector<int> checked;
  // With nothing checked the dialog stays open and chosen is left as it was.
  if (list.checkedIndices(checked) == 0) {
    AfxMessageBox(resText(3138, L"请选择需要还原的文件。").c_str(), MB_OK);
    return;
  }
  chosen = revertOrder(*entries, checked);
  EndDialog(IDOK);
}
