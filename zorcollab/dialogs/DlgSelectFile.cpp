/*
 * Shows the current project as a tree of folders and wanted files and returns the path of the file
 * picked. OnInitDialog builds the whole tree at once: fill lists the folders recursively, then
 * prune removes those left without files. Each item keeps its entry's flags as item data, and
 * pathOf rebuilds the project path from the item texts. OK and a double click both go through
 * chosenFile, so they accept the same items.
 */
#include "dialogs/DlgSelectFile.h"

#include <algorithm>
#include <cwctype>

#include "core/Collab.h"
#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "explorer/IconList.h"
#include "mfc/DialogDriver.h"
#include "projects/ProjectMgr.h"
#include "zor/strings.h"

using zorcollab::resText;

BEGIN_MESSAGE_MAP(CDlgSelectFile, CAcUiDialogEx)
  ON_WM_DESTROY()
  ON_WM_GETMINMAXINFO()
  ON_NOTIFY(TVN_ITEMEXPANDEDW, CDlgSelectFile::kTree, onItemExpanded)
  ON_NOTIFY(NM_DBLCLK, CDlgSelectFile::kTree, onDoubleClick)
END_MESSAGE_MAP()

namespace {

CZORProject* currentProject() {
  CZorProjectMgr* manager = theCollab().projectManager;
  return manager ? manager->current() : nullptr;
}

}  // namespace

CDlgSelectFile::CDlgSelectFile() : CAcUiDialogEx(kTemplateId) {
  SetDialogName(L"ZOR Explorer: SelectFile");
}

CDlgSelectFile::~CDlgSelectFile() = default;

bool CDlgSelectFile::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  if (!title.empty())
    SetWindowText(title.c_str());
  const DLGCTLINFO anchors[] = {{kTree, QDUI_ELASTICX, 100}, {kTree, QDUI_ELASTICY, 100}, {IDOK, QDUI_MOVEX, 100},
                                {IDOK, QDUI_MOVEY, 100},     {IDCANCEL, QDUI_MOVEX, 100}, {IDCANCEL, QDUI_MOVEY, 100}};
  SetControlProperty(anchors, static_cast<int>(sizeof anchors / sizeof anchors[0]));
  tree.SubclassDlgItem(kTree, this);
  icons = std::make_unique<CIconList>();
  // The tree view does not own this image list; icons has to keep it alive while the tree uses it.
  tree.SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons->GetSafeHandle()));
  ::SetWindowLongPtrW(tree.m_hWnd, GWL_STYLE,
                      ::GetWindowLongPtrW(tree.m_hWnd, GWL_STYLE) | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  // Filling inserts and expands items one by one, and each step would repaint the tree.
  tree.SetRedraw(false);
  CZORProject* project = currentProject();
  HTREEITEM root = tree.InsertItem(project ? project->remoteUrl().c_str() : L"", CIconList::kProjectRoot,
                                   CIconList::kProjectRoot);
  fill(root);
  prune(root);
  tree.SetRedraw(true);
  return true;
}

void CDlgSelectFile::OnDestroy() {
  Default();
  icons.reset();
}

void CDlgSelectFile::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize = POINT{320, 400};
}

// Compares the end of the path without regard to case: ".dwx" accepts "a/PLAN.DWX". The length
// test must come first, or the start of the comparison would lie before the path. An empty
// extension matches everything.
bool CDlgSelectFile::isWanted(const std::wstring& path) const {
  return path.size() >= extension.size() &&
         std::equal(extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

// A file "c.dwx" in folder "b" of folder "a" gives "a/b/c.dwx", and folder "b" itself gives
// "a/b/". The root adds nothing, since its text is the project's URL, and its path is empty.
std::wstring CDlgSelectFile::pathOf(HTREEITEM item) const {
  if (!item || item == tree.GetRootItem())
    return std::wstring();
  std::wstring path = tree.GetItemText(item);
  if (tree.GetItemData(item) & kChangeFolder)
    path += L"/";
  for (HTREEITEM up = tree.GetParentItem(item); up && up != tree.GetRootItem(); up = tree.GetParentItem(up))
    path = tree.GetItemText(up) + L"/" + path;
  return path;
}

void CDlgSelectFile::updateImage(HTREEITEM item) {
  int image = CIconList::kProjectRoot;
  if (item != tree.GetRootItem()) {
    if (tree.GetItemData(item) & kChangeFolder)
      image = tree.GetItemState(item, TVIS_EXPANDED) ? CIconList::kOpenFolder : CIconList::kClosedFolder;
    else
      image = icons->getIconIndex(tree.GetItemText(item));
  }
  tree.SetItemImage(item, image, image);
}

// Without a current project the entry list stays empty and the folder gets no children.
void CDlgSelectFile::fill(HTREEITEM folder) {
  CZORProject* project = currentProject();
  ChangeEntries entries;
  if (project)
    project->list(pathOf(folder), entries);
  std::vector<std::pair<std::wstring, int>> folders, files;
  for (const ChangeEntry& entry : entries) {
    const std::wstring leaf = zorcollab::pathLeafName(entry.path);
    if (entry.flags & kChangeFolder)
      folders.emplace_back(leaf, entry.flags);
    else if (isWanted(entry.path))
      files.emplace_back(leaf, entry.flags);
  }
  const auto byName = [](const std::pair<std::wstring, int>& a, const std::pair<std::wstring, int>& b) {
    return gStricollW(a.first.c_str(), b.first.c_str()) < 0;
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  for (const auto& group : {folders, files})
    for (const auto& [name, flags] : group) {
      HTREEITEM item = tree.InsertItem(name.c_str(), 0, 0, folder, TVI_LAST);
      // Must precede updateImage and the recursive fill: both read the folder flag from here, the
      // latter through pathOf for the trailing slash.
      tree.SetItemData(item, static_cast<DWORD_PTR>(flags));
      updateImage(item);
      if (flags & kChangeFolder)
        fill(item);
    }
  // An item can expand only when it has children, so this follows the loop; updateImage then
  // chooses the icon from the resulting state.
  tree.Expand(folder, TVE_EXPAND);
  updateImage(folder);
}

// Works from the bottom up, so a chain of empty folders disappears whole: once "b" is deleted from
// "a", "a" has no children left and goes too. The starting folder itself stays.
void CDlgSelectFile::prune(HTREEITEM folder) {
  HTREEITEM child = tree.GetChildItem(folder);
  while (child) {
    // Fetched first because the child may be deleted below, and a deleted item has no sibling to
    // ask for.
    HTREEITEM next = tree.GetNextSiblingItem(child);
    if (tree.GetItemData(child) & kChangeFolder) {
      prune(child);
      if (!tree.ItemHasChildren(child))
        tree.DeleteItem(child);
    }
    child = next;
  }
}

void CDlgSelectFile::onItemExpanded(NMHDR* header, LRESULT*) {
  updateImage(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
}

// With an empty extension isWanted accepts any path, so the root and folder tests are what keep
// those items from being chosen.
HTREEITEM CDlgSelectFile::chosenFile() const {
  HTREEITEM caret = tree.GetSelectedItem();
  if (!caret || tree.ItemHasChildren(caret) || caret == tree.GetRootItem() ||
      (tree.GetItemData(caret) & kChangeFolder) || !isWanted(pathOf(caret)))
    return nullptr;
  return caret;
}

// Acts on the selected item. On anything but a wanted file the result is left alone, so the tree's
// own handling, such as expanding a folder, goes on.
void CDlgSelectFile::onDoubleClick(NMHDR*, LRESULT* handled) {
  if (chosenFile()) {
    OnOK();
    *handled = 1;
  }
}

void CDlgSelectFile::OnOK() {
  HTREEITEM chosen = chosenFile();
  if (!chosen) {
    AfxMessageBox(resText(3139, L"请选择一个文件。").c_str(), MB_OK);
    return;
  }
  result = pathOf(chosen);
  EndDialog(IDOK);
}
