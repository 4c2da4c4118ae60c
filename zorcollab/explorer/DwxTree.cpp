/*
 * Keeps a tree control in step with a project's file list, the references inside its drawings and
 * the changes reported from the server. currentChanged() creates the operations object and the
 * root, and refreshItem() then reconciles the items level by level, keeping those that still
 * match. An item's data is its flag word, but the root's is the project pointer, which is why
 * flagsOf() gives 0 for the root. Reported changes arrive by message, update the three remote sets
 * and from there the placeholders and images. User commands go to the operations object, which
 * currentChanging() drops together with the items.
 */
#include "explorer/DwxTree.h"

#include <algorithm>
#include <map>

#include "core/Collab.h"
#include "core/HostState.h"
#include "core/SharedFunctions.h"
#include "dwx/WorkArea.h"
#include "explorer/ExplorerOps.h"
#include "explorer/IconList.h"
#include "explorer/TreeCommands.h"
#include "explorer/TreeFlags.h"
#include "host/Applications.h"
#include "host/DocManager.h"
#include "oda/DbDatabase.h"
#include "sheafcore/IDwx.h"
#include "win/File.h"
#include "win/FileAttributes.h"
#include "win/Icon.h"
#include "win/TreeLabelEdit.h"
#include "zor/branch.h"
#include "zor/reference.h"
#include "zor/repository.h"
#include "zor/strings.h"

IMPLEMENT_DYNAMIC(CDwxTree, CMultiSelTree)

BEGIN_MESSAGE_MAP(CDwxTree, CMultiSelTree)
  ON_WM_DESTROY()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_CONTEXTMENU()
  ON_MESSAGE(CDwxTree::kRemoteChangesMessage, OnRemoteChanges)
  ON_MESSAGE(CDwxTree::kFileChangedMessage, OnFileChanged)
  ON_MESSAGE(CDwxTree::kDrawingChangedMessage, OnDrawingChanged)
  ON_NOTIFY_REFLECT(TVN_BEGINLABELEDITW, OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(TVN_ENDLABELEDITW, OnEndLabelEdit)
END_MESSAGE_MAP()

bool CollateLess::operator()(const std::wstring& a, const std::wstring& b) const {
  return gStricollW(a.c_str(), b.c_str()) < 0;
}

namespace {

bool isFolderLike(int flags) {
  return (flags & (kTreeFolder | kTreeServerFolder)) != 0;
}

int referenceFlags(const IRef& reference) {
  // The records carry no load status: a shown reference is never marked
  // broken here.
  return kTreeReference | (reference.isLoaded() ? 0 : kTreeHiddenReference);
}

}  // namespace

CDwxTree::CDwxTree() = default;

CDwxTree::~CDwxTree() = default;

void CDwxTree::PreSubclassWindow() {
  CMultiSelTree::PreSubclassWindow();
  // The control uses this image list without owning it, so the list is kept in a member until
  // OnDestroy().
  icons = std::make_unique<CIconList>();
  ::SendMessageW(m_hWnd, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons->GetSafeHandle()));
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                      ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS |
                          TVS_SHOWSELALWAYS);
  projects = theCollab().projectManager;
  if (projects)
    projects->addReactor(this);
}

void CDwxTree::OnDestroy() {
  Default();
  endDrag();
  // The manager was given this tree's plain address, so it has to be taken back before the tree
  // goes.
  if (projects)
    projects->removeReactor(this);
  ops.reset();
  icons.reset();
}

// The project comes from the root item and not from the manager, so the answer is null as soon as
// the tree has been emptied, whatever the manager's current project is by then.
CZORProject* CDwxTree::shownProject() const {
  HTREEITEM root = GetRootItem();
  return root ? reinterpret_cast<CZORProject*>(GetItemData(root)) : nullptr;
}

int CDwxTree::flagsOf(HTREEITEM item) const {
  return item && !isRoot(item) ? static_cast<int>(GetItemData(item)) : 0;
}

void CDwxTree::currentChanged() {
  CZORProject* project = projects ? projects->current() : nullptr;
  if (!project)
    return;
  // This has to exist before the first refresh, because refreshItem() and findItem() do nothing
  // without it.
  ops = std::make_unique<CExplorerOps>(*this);
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<LPWSTR>(project->displayName().c_str());
  insert.item.iImage = insert.item.iSelectedImage = CIconList::kClosedFolder;
  insert.item.lParam = reinterpret_cast<LPARAM>(project);
  HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  // When the login is refused the tree keeps the bare root, with nothing listed under it.
  if (!root || !projects->login(project, false))
    return;
  refreshItem(nullptr);
  setExpanded(root, true);
  selectItem(root);
  EnsureVisible(root);
}

void CDwxTree::currentChanging() {
  // The sets belong to the project being left; kept, they would put its placeholders into the next
  // project's tree.
  remote = RemoteChanges();
  DeleteAllItems();
  ops.reset();
}

// Reads the repository's HEAD afresh on each call. On a branch the result is the branch's display
// name, otherwise HEAD's shorthand. It is empty when there is no repository or HEAD, or when the
// branch has no display name, and the root then shows no "@" part.
std::wstring CDwxTree::schemeName() const {
  CZORProject* project = shownProject();
  if (!project)
    return std::wstring();
  std::wstring name;
  if (gRepository* repository = gRepositoryDiscover(project->workDir().c_str(), nullptr)) {
    if (gReference* head = gRepositoryHead(repository)) {
      const wchar_t* shorthand = gReferenceShorthand(head);
      if (shorthand && gReferenceIsBranch(head)) {
        if (gBranch* branch = gBranchLookup(repository, shorthand)) {
          if (const wchar_t* display = gBranchDisplayName(branch))
            name = display;
          gBranchFree(branch);
        }
      } else if (shorthand) {
        name = shorthand;
      }
      gReferenceFree(head);
    }
    gRepositoryFree(repository);
  }
  return name;
}

void CDwxTree::refreshItem(HTREEITEM item) {
  CZORProject* project = shownProject();
  if (!ops || !project)
    return;
  const bool wholeTree = item == nullptr;
  std::unique_ptr<RedrawPause> quiet;
  if (wholeTree) {
    // Held until the outermost call returns; the recursive calls below pass an item and so create
    // no pause of their own.
    quiet = std::make_unique<RedrawPause>(*this);
    item = GetRootItem();
    std::wstring text = GetItemText(item);
    // Cuts off the suffix the previous refresh added, so that "Plans@main" becomes "Plans@test"
    // after a switch and not "Plans@main@test".
    const size_t at = text.rfind(L'@');
    if (at != std::wstring::npos)
      text.resize(at);
    const std::wstring scheme = schemeName();
    if (!scheme.empty())
      text += L"@" + scheme;
    SetItemText(item, text.c_str());
  }
  ChangeEntries entries;
  project->list(ops->itemPath(item), entries);
  // The listing by leaf name. Each entry matched to an item is erased below, so what remains at
  // the end is what the tree lacks.
  std::map<std::wstring, ChangeEntry, CollateLess> byName;
  for (const ChangeEntry& entry : entries)
    byName.emplace(zorcollab::pathLeafName(entry.path), entry);

  // Items to remove are only collected during the walk, since deleting one at once would lose the
  // way to its next sibling.
  std::vector<HTREEITEM> doomed;
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
    const std::wstring text = GetItemText(child);
    const int flags = flagsOf(child);
    auto found = byName.find(text);
    if (flags & (kTreeServerFolder | kTreeServerFile)) {
      // A placeholder lives while the server still reports it and the
      // entry has not come into the work folder.
      const std::wstring path = ops->itemPath(child) + ((flags & kTreeServerFolder) ? L"/" : L"");
      // Folders in the added set end in a slash, which is why one was appended for the lookup.
      // When the listing has the name, its entry stays in byName and a real item replaces the
      // placeholder below.
      if (found != byName.end() || !remote.added.count(path))
        doomed.push_back(child);
      continue;
    }
    // The exclusive or leaves the folder bit set only when one side is a folder and the other is
    // not. Such an item is deleted and inserted anew, as its entry is not erased.
    if (found == byName.end() || ((found->second.flags ^ flags) & kTreeFolder)) {
      doomed.push_back(child);
      continue;
    }
    const int newFlags = found->second.flags;
    if (newFlags & kTreeFolder) {
      refreshItem(child);
      // A folder that has lost its last child would otherwise keep its expanded state and the
      // image that goes with it.
      if (!ItemHasChildren(child))
        setExpanded(child, false);
    }
    if (newFlags != flags) {
      SetItemData(child, static_cast<DWORD_PTR>(newFlags));
      updateIcon(child);
    }
    refreshReferences(child);
    byName.erase(found);
  }
  for (HTREEITEM gone : doomed)
    DeleteItem(gone);
  // Only new names are left here; a new folder is filled by the recursive call.
  for (const auto& [name, entry] : byName) {
    HTREEITEM added = insertSorted(item, name, entry.flags);
    if (added && (entry.flags & kTreeFolder))
      refreshItem(added);
  }
  // Placeholders come after the real items, because insertRemoteItem() leaves out a name that its
  // parent already has.
  if (wholeTree)
    for (auto path = remote.added.rbegin(); path != remote.added.rend(); ++path)
      insertRemoteItem(*path);
}

// Keeps folders ahead of files and references, each group in the locale's order. With folders A
// and C and the file b.dwg present, a new folder B stops at C and goes after A. A new a.dwg passes
// both folders, stops at b.dwg with no file before it, and so goes after C, the last folder.
HTREEITEM CDwxTree::insertSorted(HTREEITEM parent, const std::wstring& name, int flags) {
  const bool folder = isFolderLike(flags);
  HTREEITEM after = TVI_FIRST;
  HTREEITEM lastFolder = nullptr;
  for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
    const int childFlags = flagsOf(child);
    const bool childIsFolder = (childFlags & kTreeReference) == 0 && isFolderLike(childFlags);
    if (childIsFolder)
      lastFolder = child;
    if (childIsFolder != folder) {
      if (folder)
        break;  // the folders are over
      continue;
    }
    if (gStricollW(GetItemText(child).c_str(), name.c_str()) > 0)
      break;
    after = child;
  }
  if (after == TVI_FIRST && !folder && lastFolder)
    after = lastFolder;
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<LPWSTR>(name.c_str());
  insert.item.lParam = static_cast<LPARAM>(flags);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (!item)
    return nullptr;
  // The image is chosen only now, because updateIcon() works out the item's path from its place in
  // the tree.
  updateIcon(item);
  // The children of a reference are filled by syncReferences(), which has the nested references at
  // hand; the call here starts from a drawing file.
  if (!(flags & kTreeReference))
    refreshReferences(item);
  return item;
}

void CDwxTree::insertRemoteItem(const std::wstring& remotePath) {
  if (remotePath.empty() || !ops)
    return;
  std::wstring path = remotePath;
  // A slash at the end marks a folder: "a/b/" gives parent "a" and name "b". A path without any
  // slash, such as "x.dwg", has an empty parent path, which findItem() resolves to the root.
  const bool folder = path.back() == L'/';
  if (folder)
    path.pop_back();
  const size_t slash = path.rfind(L'/');
  const std::wstring parentPath = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  HTREEITEM parent = findItem(parentPath);
  if (!parent || ops->findChild(parent, name))
    return;
  HTREEITEM placeholder = insertSorted(parent, name, folder ? kTreeServerFolder : kTreeServerFile);
  if (placeholder && folder)
    refreshItem(placeholder);
}

// Descends one name per round: "a/b.dwg" looks for "a" under the root and then for "b.dwg" under
// that. An empty path gives the root, a slash at the end is ignored, and a name that is not there
// ends the walk with null.
HTREEITEM CDwxTree::findItem(const std::wstring& projectPath) const {
  HTREEITEM item = GetRootItem();
  if (!ops || !item)
    return nullptr;
  std::wstring path = projectPath;
  if (!path.empty() && path.back() == L'/')
    path.pop_back();
  size_t start = 0;
  while (item && start < path.size()) {
    size_t slash = path.find(L'/', start);
    if (slash == std::wstring::npos)
      slash = path.size();
    item = ops->findChild(item, path.substr(start, slash - start));
    start = slash + 1;
  }
  return item;
}

void CDwxTree::updateIcon(HTREEITEM item) {
  if (!item)
    return;
  int image = CIconList::kProjectRoot;
  if (!isRoot(item)) {
    ItemLooks looks;
    looks.flags = flagsOf(item);
    looks.expanded = GetItemState(item, TVIS_EXPANDED) != 0;
    const bool file = (looks.flags & (kTreeFolder | kTreeServerFolder | kTreeReference)) == 0;
    if (file && icons)
      looks.fileBase = icons->getIconIndex(GetItemText(item));
    // References lie inside a drawing and have no project path of their own, so they are not
    // looked up in the remote sets.
    if (!(looks.flags & kTreeReference) && ops) {
      const std::wstring path = ops->itemPath(item);
      looks.remoteModified = remote.modified.count(path) != 0;
      looks.remoteDeleted = remote.deleted.count(path) != 0;
    }
    image = treeImageOf(looks);
  }
  // The same image serves the normal and the selected state, so selecting an item does not change
  // its picture.
  SetItemImage(item, image, image);
}

void CDwxTree::setExpanded(HTREEITEM item, bool expand) {
  if (!item)
    return;
  // An item without children has nothing to expand, so its state bit is set directly. Either way
  // the bit must be settled before updateIcon(), which reads it.
  if (ItemHasChildren(item))
    Expand(item, expand ? TVE_EXPAND : TVE_COLLAPSE);
  else
    SetItemState(item, expand ? TVIS_EXPANDED : 0, TVIS_EXPANDED);
  updateIcon(item);
}

void CDwxTree::refreshReferences(HTREEITEM item) {
  CZORProject* project = shownProject();
  if (!ops || !project || !item)
    return;
  const std::wstring path = ops->itemPath(item);
  if (!zorcollab::hasDwxExtension(path))
    return;
  CWorkArea* workArea = theCollab().workArea;
  // A drawing that is open supplies its references from memory, which may differ from what its
  // file holds.
  if (IDwx* open = workArea ? workArea->getDwx((project->workDir() + path).c_str()) : nullptr) {
    syncReferences(item, open->refMgr());
    return;
  }
  IDwx* drawing = IDwx::create();
  if (!drawing)
    return;
  // When the file's references cannot be read, the items shown so far stay as they are.
  if (drawing->loadReferenceData(project->workDir().c_str(), path.c_str()))
    syncReferences(item, drawing->refMgr());
  // Released only after the sync, which works with pointers into this drawing.
  IDwx::destroy(drawing);
}

// Reconciles one level of references the way refreshItem() does for files, then goes into the
// references nested in each. Of several with the same name only the first is shown.
void CDwxTree::syncReferences(HTREEITEM item, IRefMgr* references) {
  std::map<std::wstring, IRef*, CollateLess> byName;
  // A null manager leaves the map empty, so all children of the item are removed.
  for (int i = 0; references && i < references->count(); ++i)
    byName.emplace(references->at(i)->name().c_str(), references->at(i));
  std::vector<HTREEITEM> doomed;
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
    auto found = byName.find(GetItemText(child));
    if (found == byName.end()) {
      doomed.push_back(child);
      continue;
    }
    const int flags = referenceFlags(*found->second);
    if (flags != flagsOf(child)) {
      SetItemData(child, static_cast<DWORD_PTR>(flags));
      updateIcon(child);
    }
    syncReferences(child, found->second->refMgr());
    byName.erase(found);
  }
  for (HTREEITEM gone : doomed)
    DeleteItem(gone);
  for (const auto& [name, reference] : byName)
    if (HTREEITEM added = insertSorted(item, name, referenceFlags(*reference)))
      syncReferences(added, reference->refMgr());
}

// Climbs from the item to the first ancestor that is not a reference, putting each name in front.
// For B nested in A the path grows from "|B" to "|A|B". An item that is no reference gives an
// empty path and is itself returned as the drawing.
std::wstring CDwxTree::referencePath(HTREEITEM item, HTREEITEM* drawing) const {
  std::wstring path;
  HTREEITEM at = item;
  for (; at && (flagsOf(at) & kTreeReference); at = GetParentItem(at))
    path = L"|" + GetItemText(at) + path;
  if (drawing)
    *drawing = at;
  return path;
}

// One of the tree's sets against the one reported; which: 0 modified, 1
// deleted, 2 added. True when the tree shows something else now.
bool CDwxTree::applyRemoteSet(PathSet& mine, const PathSet& reported, int which) {
  // This comparison is exact, while the lookups below ignore case. Sets that differ only in case
  // therefore pass this test, but the loops then find nothing to change and the old spelling
  // stays.
  if (mine.size() == reported.size() && std::equal(mine.begin(), mine.end(), reported.begin()))
    return false;
  bool changed = false;
  // Collected first, because erasing from the set while iterating over it would invalidate the
  // iterator.
  std::vector<std::wstring> gone;
  for (const std::wstring& path : mine)
    if (!reported.count(path))
      gone.push_back(path);
  for (const std::wstring& path : gone) {
    // The set changes before the item does, since updateIcon() reads these same sets to choose the
    // image; the insertion below keeps the same order.
    mine.erase(path);
    HTREEITEM item = findItem(path);
    // Only a placeholder goes: an entry that came into the work folder
    // meanwhile is the real item.
    if (item && which == 2 && (flagsOf(item) & (kTreeServerFolder | kTreeServerFile))) {
      // A folder's placeholder takes those beneath it along, so findItem() may give null for paths
      // that follow.
      DeleteItem(item);
      changed = true;
    } else if (item && which != 2) {
      updateIcon(item);
      changed = true;
    }
  }
  for (const std::wstring& path : reported) {
    if (mine.count(path))
      continue;
    mine.insert(path);
    if (which == 2) {
      insertRemoteItem(path);
      changed = true;
    } else if (HTREEITEM item = findItem(path)) {
      updateIcon(item);
      changed = true;
    }
  }
  if (changed)
    Invalidate();
  return changed;
}

LRESULT CDwxTree::OnRemoteChanges(WPARAM wParam, LPARAM lParam) {
  // Belongs to the sender and is valid only during this call; the paths are copied into the tree's
  // own sets.
  const auto* reported = reinterpret_cast<const RemoteChanges*>(wParam);
  if (!reported)
    return 1;
  bool changed = applyRemoteSet(remote.modified, reported->modified, 0);
  // The call stands to the left of "||" so that it runs even when an earlier set has already
  // changed.
  changed = applyRemoteSet(remote.deleted, reported->deleted, 1) || changed;
  changed = applyRemoteSet(remote.added, reported->added, 2) || changed;
  if (changed && lParam && updatePrompt)
    updatePrompt();
  return 1;
}

LRESULT CDwxTree::OnFileChanged(WPARAM wParam, LPARAM) {
  CZORProject* project = projects ? projects->current() : nullptr;
  const auto* path = reinterpret_cast<const wchar_t*>(wParam);
  // The tree is rebuilt only when the project's reload() returns true for the path.
  if (project && path && project->reload(path))
    refreshItem(nullptr);
  return 1;
}

LRESULT CDwxTree::OnDrawingChanged(WPARAM wParam, LPARAM lParam) {
  CZORProject* project = projects ? projects->current() : nullptr;
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database || !project)
    return 1;
  if (wParam == 1) {
    QvApDocManager* manager = qvDocManagerPtr();
    QvApDocument* document = manager ? manager->document(database) : nullptr;
    std::wstring file = document ? document->fileName() : std::wstring();
    std::replace(file.begin(), file.end(), L'\\', L'/');
    // The work folder ends in a slash, so cutting off its length leaves the project path. With
    // "C:/work/", 8 characters long, "C:/work/a/b.dwg" becomes "a/b.dwg", and its top entry is
    // "a". A name no longer than the folder gives an empty string, and nothing is reloaded.
    file = file.size() > project->workDir().size() ? file.substr(project->workDir().size()) : std::wstring();
    const std::wstring top = file.substr(0, file.find(L'/'));
    if (!top.empty() && findItem(top)) {
      project->reload(top);
      refreshItem(nullptr);
    }
  }
  // Left out while a reference is being edited in place. Otherwise the empty path stands for the
  // whole project, and the macro's ^C^C cancels a running command before its own starts.
  if (lParam == 1 && !zorcollab::isRefEditing()) {
    project->reload(L"");
    refreshItem(nullptr);
    qvedMenuMacro(L"^C^C^P_GUPDATE");
  }
  return 1;
}

void CDwxTree::onItemExpanded(HTREEITEM item) {
  updateIcon(item);
  CMultiSelTree::onItemExpanded(item);
}

bool CDwxTree::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  // The whole range counts as handled even when there is no operations object, so these ids do not
  // reach the base class.
  if (command >= kFirstCommand && command <= kLastCommand) {
    if (ops)
      ops->onCommand(command);
    return true;
  }
  return CMultiSelTree::OnCommand(wParam, lParam);
}

void CDwxTree::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  HTREEITEM caret = GetSelectedItem();
  if (ops && caret) {
    const int caretFlags = flagsOf(caret);
    if (key == VK_RETURN && !isRoot(caret) &&
        !(caretFlags & (kTreeFolder | kTreeReference | kTreeServerFolder | kTreeServerFile))) {
      ops->onCommand(kOpenCommand);
    } else if (key == VK_DELETE && !isRoot(caret)) {
      HTREEITEM drawing = nullptr;
      // True only for a reference attached directly in the drawing: "|A" qualifies, the nested
      // "|A|B" does not.
      const bool topReference = (caretFlags & kTreeReference) && !(flagsOf(GetParentItem(caret)) & kTreeReference);
      referencePath(caret, &drawing);
      CZORProject* project = shownProject();
      if (topReference) {
        // A reference is detached only when the drawing that holds it is the current document; for
        // another drawing the key does nothing here.
        if (zorcollab::isDrawingOpen() && project &&
            zorcollab::isSameFile(project->workDir() + ops->itemPath(drawing), zorcollab::currentDocumentPath()))
          ops->onCommand(kDetachCommand);
      } else if (!(caretFlags & (kTreeServerFolder | kTreeServerFile))) {
        ops->onCommand(kDeleteCommand);
      }
    }
  }
  CMultiSelTree::OnKeyDown(key, repeat, flags);
}

bool CDwxTree::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && message->wParam == VK_F2) {
    HTREEITEM caret = GetSelectedItem();
    if (caret && !isRoot(caret) && ops) {
      // References and placeholders are not renamed, but the key is still consumed for them; only
      // the root leaves F2 to the base class.
      if (!(flagsOf(caret) & (kTreeReference | kTreeServerFolder | kTreeServerFile)))
        ops->onCommand(kRenameCommand);
      return true;
    }
  }
  return CMultiSelTree::PreTranslateMessage(message);
}

void CDwxTree::OnLButtonDblClk(UINT, CPoint point) {
  HTREEITEM item = HitTest(point);
  if (item) {
    // The selection is reduced to the item under the pointer first, so that the command acts on
    // that one alone. If it is not handled, the control's default action follows.
    clearSelection();
    selectItem(item);
    if (ops && ops->onCommand(kOpenCommand))
      return;  // handled: no expansion
  }
  Default();
}

void CDwxTree::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
  // A result of 1 forbids the edit, here for the root and for entries that exist only on the
  // server.
  HTREEITEM item = reinterpret_cast<NMTVDISPINFOW*>(header)->item.hItem;
  *result = !item || isRoot(item) || (flagsOf(item) & (kTreeServerFolder | kTreeServerFile)) ? 1 : 0;
}

void CDwxTree::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  // The label stays: a successful rename rebuilds the tree with the new
  // name.
  *result = 0;
  const TVITEMW& edited = reinterpret_cast<NMTVDISPINFOW*>(header)->item;
  // The text is null when the user cancelled the edit.
  if (!edited.pszText || !edited.hItem || !ops)
    return;
  ops->rename(ops->itemPath(GetParentItem(edited.hItem)), GetItemText(edited.hItem), edited.pszText);
}

bool CDwxTree::canBeginDrag() {
  std::vector<HTREEITEM> selected = getSelected();
  if (selected.empty())
    return false;
  CZORProject* project = shownProject();
  for (HTREEITEM item : selected) {
    const int flags = flagsOf(item);
    if (flags & kTreeReference)
      return false;
    if (!(flags & (kTreeFolder | kTreeServerFolder | kTreeServerFile)) && project && ops) {
      const std::wstring file = project->workDir() + ops->itemPath(item);
      // Opening for writing while sharing only reading fails if another holder's access conflicts,
      // so it serves as a test for files in use. The handle is closed at once, since keeping it
      // would block the move itself.
      HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        // A file that is missing from the disk does not prevent the drag.
        if (::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
          return false;  // there, but open elsewhere
      } else {
        ::CloseHandle(handle);
      }
    }
  }
  return true;
}

void CDwxTree::dropItems(bool besideTarget) {
  HTREEITEM target = dropTargetItem();
  if (!target || !ops)
    return;
  const bool folderTarget = (flagsOf(target) & kTreeFolder) != 0;
  // Dropping on a folder moves into it; dropping beside a folder, or on a file or placeholder,
  // moves into the parent. The root is always its own destination, as it has no parent.
  HTREEITEM destination = isRoot(target) || (folderTarget && !besideTarget) ? target : GetParentItem(target);
  ops->moveItems(destination, draggedSelection());
}

bool CDwxTree::canDropOn(HTREEITEM item) {
  // Files and placeholders are accepted too, because dropItems() turns them into their parent
  // folder.
  return (flagsOf(item) & kTreeReference) == 0;
}
