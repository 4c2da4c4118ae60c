// The project tree's context menu: what was right-clicked chooses the
// selection and the menu; the chosen command comes back to the tree.
#include "core/Collab.h"
#include "core/HostState.h"
#include "core/SharedFunctions.h"
#include "dwx/WorkArea.h"
#include "explorer/CmdMenu.h"
#include "explorer/DwxTree.h"
#include "explorer/ExplorerOps.h"
#include "explorer/TreeCommands.h"
#include "explorer/TreeFlags.h"
#include "explorer/TreeMenu.h"
#include "projects/ClientSettings.h"
#include "sheafcore/IDwx.h"
#include "sheafcore/Ref.h"
#include "zor/login.h"

namespace {

// Walks the nested references depth first and stops at the first one that is not expanded. A null
// or empty manager counts as expanded, so a reference without children passes. The starting
// reference's own state is not part of the answer.
bool allExpanded(const IRefMgr* references) {
  if (!references)
    return true;
  for (int i = 0; i < references->count(); ++i) {
    const IRef* nested = references->at(i);
    if (!nested->isExpanded() || !allExpanded(nested->refMgr()))
      return false;
  }
  return true;
}

// Every reference on the way down to the last one (not itself) is shown; a
// name not found ends the walk as if all were.
bool allAncestorsShown(IRefMgr* references, OdString path) {
  // Each round takes one name off the front and goes down one level. With three names, the first
  // two are looked up and must be loaded; once only the third remains, rest is empty and the walk
  // ends without testing it.
  for (;;) {
    OdString first, rest;
    if (!references || !qvSplitRefPath(path, first, rest) || rest.isEmpty())
      return true;
    IRef* reference = references->find(OdString(L"|") + first);
    if (!reference)
      return true;
    if (!reference->isLoaded())
      return false;
    references = reference->refMgr();
    path = rest;
  }
}

}  // namespace

// Fills the reference fields only when the item's drawing is the host's current document and the
// reference is found in it. Every early return leaves referenceFound false, for which planTreeMenu
// shows no menu.
void CDwxTree::describeReference(HTREEITEM item, TreeMenuContext& context) const {
  HTREEITEM drawing = nullptr;
  const std::wstring path = referencePath(item, &drawing);
  CZORProject* project = shownProject();
  CWorkArea* workArea = theCollab().workArea;
  if (!project || !drawing || !workArea)
    return;
  const std::wstring file = project->workDir() + ops->itemPath(drawing);
  if (!zorcollab::isSameFile(zorcollab::currentDocumentPath(), file))
    return;
  IDwx* open = workArea->getDwx(file.c_str());
  IRef* reference = open && open->refMgr() ? open->refMgr()->find(OdString(path.c_str())) : nullptr;
  if (!reference)
    return;
  context.referenceFound = true;
  // Replaces the value menuContext took from the tree item's parent with what the drawing's record
  // says.
  context.topLevel = reference->parent() == nullptr;
  context.shown = reference->isLoaded();
  context.expanded = reference->isExpanded();
  context.nestedAllExpanded = allExpanded(reference->refMgr());
  // The records carry no load status, so no reference counts as broken.
  context.broken = false;
  context.ancestorsShown = allAncestorsShown(open->refMgr(), OdString(path.c_str()));
}

// Needs at least one item, because front() is taken without a test. Fields that don't apply to the
// item's kind keep their defaults.
TreeMenuContext CDwxTree::menuContext(const std::vector<HTREEITEM>& items) const {
  TreeMenuContext context;
  context.drawingOpen = zorcollab::isDrawingOpen();
  context.refEditing = zorcollab::isRefEditing();
  context.refGrey = zorcollab::getClientDWord(L"REFGREY", 0) != 0;
  if (items.size() > 1) {
    context.kind = TreeMenuContext::kSeveral;
    // One reference or server-only item among the selected sets its bit in the union, which is
    // enough for planTreeMenu to refuse the menu.
    for (HTREEITEM item : items)
      context.flags |= flagsOf(item);
    return context;
  }
  HTREEITEM item = items.front();
  context.flags = flagsOf(item);
  context.name = GetItemText(item);
  // The first matching test decides the kind, so an item carrying both a server-only bit and the
  // folder bit is treated as server-only.
  if (isRoot(item)) {
    context.kind = TreeMenuContext::kRoot;
    context.hasProject = shownProject() != nullptr;
    wchar_t user[G_LOGIN_TEXT_MAX] = L"", name[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
    context.loggedIn = gLoginInfoGet(user, name, code);
    // An empty display name falls back to the user name.
    context.loginName = name[0] ? name : user;
  } else if (context.flags & (kTreeServerFolder | kTreeServerFile)) {
    context.kind = TreeMenuContext::kServerOnly;
  } else if (context.flags & kTreeFolder) {
    context.kind = TreeMenuContext::kFolder;
  } else if (context.flags & kTreeReference) {
    context.kind = TreeMenuContext::kReference;
    HTREEITEM parent = GetParentItem(item);
    context.topLevel = parent && !(flagsOf(parent) & kTreeReference);
    describeReference(item, context);
  } else if (zorcollab::hasDwxExtension(context.name)) {
    context.kind = TreeMenuContext::kDrawing;
    CZORProject* project = shownProject();
    context.currentDocument =
        project && zorcollab::isSameFile(zorcollab::currentDocumentPath(), project->workDir() + ops->itemPath(item));
  } else {
    context.kind = TreeMenuContext::kOtherFile;
  }
  return context;
}

void CDwxTree::OnContextMenu(CWnd*, CPoint point) {
  HTREEITEM root = GetRootItem();
  if (!root)
    return;
  SetFocus();
  // The menu key gives no point: the menu opens at the cursor.
  if (point.x == -1 && point.y == -1)
    ::GetCursorPos(&point);
  // The hit test needs client coordinates while TrackPopupMenu needs screen ones, so a copy is
  // converted and point stays as it is.
  CPoint client = point;
  ScreenToClient(&client);
  HTREEITEM hit = HitTest(client);
  // A click inside the selection keeps it, so the menu covers all selected items. A click on
  // another item selects that one alone, and a click on empty space selects the root.
  if (!hit || !isSelected(hit)) {
    clearSelection();
    selectItem(hit ? hit : root);
  }
  const TreeMenuPlan plan = planTreeMenu(menuContext(getSelected()));
  CCmdMenu menu;
  if (plan.subMenu < 0 || !menu.load(plan.subMenu))
    return;
  // Entries are addressed by command id, not position, so removing one doesn't shift the target of
  // the next change.
  for (UINT command : plan.removed)
    menu.RemoveMenu(command, MF_BYCOMMAND);
  for (UINT command : plan.disabled)
    menu.EnableMenuItem(command, MF_BYCOMMAND | MF_GRAYED);
  // The entry keeps its id under the new label, so choosing it still sends the same command.
  if (!plan.logoutText.empty())
    menu.ModifyMenu(kLogoutCommand, MF_BYCOMMAND | MF_STRING, kLogoutCommand, plan.logoutText.c_str());
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, this);
}
