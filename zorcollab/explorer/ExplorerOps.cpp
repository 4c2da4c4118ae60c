/*
 * Carries out tree commands that deal with references, moves and the project's server. onCommand
 * picks the operation from the command id; an operation turns tree items into project-relative
 * paths, passes them to the project and then refreshes the tree. Commit and revert share a
 * sequence: collect changes, let the user choose, ensure a login, run a progress task. Tree items
 * are looked up again by path after a refresh instead of being reused. The project is asked from
 * the tree at each call, so nothing here holds on to it.
 */
#include "explorer/ExplorerOps.h"

#include <algorithm>

#include "core/HostState.h"
#include "core/ResText.h"
#include "core/ResourceScope.h"
#include "core/SharedFunctions.h"
#include "dialogs/Conflicts.h"
#include "dialogs/DlgCommitList.h"
#include "dialogs/DlgProgress.h"
#include "dialogs/DlgRevertList.h"
#include "explorer/ExplorerTasks.h"
#include "explorer/MenuMacro.h"
#include "explorer/TreeCommands.h"
#include "explorer/TrashWindow.h"
#include "host/Applications.h"
#include "projects/ClientSettings.h"
#include "explorer/DwxTree.h"
#include "explorer/TreeFlags.h"
#include "mfc/DialogDriver.h"
#include "projects/Project.h"

using zorcollab::resText;

namespace {

// DEBUGCFG bit 0: the update only brings the references up to date.
enum : int { kDebugSkipServer = 0x1 };
}  // namespace

CExplorerOps::CExplorerOps(CDwxTree& tree) : ownerTree(tree) {}

CExplorerOps::~CExplorerOps() = default;

// Null when the tree shows no project; the operations test for this first.
CZORProject* CExplorerOps::project() const {
  return ownerTree.shownProject();
}

// Builds the path from the item upwards and stops below the root. A file a.dwx in folder plans
// gives "plans/a.dwx", and the folder itself gives "plans/". The ending slash lets callers append
// a name directly and tell folders from files.
std::wstring CExplorerOps::itemPath(HTREEITEM item) const {
  if (!item || ownerTree.isRoot(item))
    return std::wstring();
  std::wstring path = ownerTree.GetItemText(item);
  if (ownerTree.flagsOf(item) & kTreeFolder)
    path += L"/";
  for (HTREEITEM up = ownerTree.GetParentItem(item); up && !ownerTree.isRoot(up); up = ownerTree.GetParentItem(up))
    path = ownerTree.GetItemText(up) + L"/" + path;
  return path;
}

HTREEITEM CExplorerOps::findChild(HTREEITEM parent, const std::wstring& name) const {
  for (HTREEITEM child = ownerTree.GetChildItem(parent); child; child = ownerTree.GetNextSiblingItem(child))
    if (zorcollab::isSameFile(ownerTree.GetItemText(child), name))
      return child;
  return nullptr;
}

// Checks and moves item by item, so one refusal does not stop the rest. The tree is rebuilt once
// at the end, and only if something moved.
void CExplorerOps::moveItems(HTREEITEM target, const std::vector<HTREEITEM>& items) {
  CZORProject* shown = project();
  if (!shown || !target)
    return;
  const std::wstring targetPath = itemPath(target);
  bool moved = false;
  for (HTREEITEM item : items) {
    const std::wstring path = itemPath(item);
    const std::wstring text = ownerTree.GetItemText(item);
    const bool folder = !path.empty() && path.back() == L'/';
    // Cuts the item's own name, and a folder's slash, off the end: "a/b/" with text "b" leaves
    // "a/", and "a/x.dwx" leaves "a/". The result has the same form as targetPath, so the two
    // compare directly.
    const std::wstring parentPath = path.substr(0, path.size() - text.size() - (folder ? 1 : 0));
    // The item is already in the target; skipping it here also avoids a duplicate-name message
    // about itself.
    if (parentPath == targetPath)
      continue;
    if (findChild(target, text)) {
      AfxMessageBox(resText(3149, L"重名的文件未移动。如想继续移动，请先删除或重命名目标文件夹中的同名文件。").c_str(),
                    MB_OK);
      continue;
    }
    // The move stands before the "or" on purpose: with the operands swapped, the first success
    // would short-circuit all later moves.
    moved = shown->move(path, targetPath + text + (folder ? L"/" : L"")) || moved;
  }
  if (!moved)
    return;
  // The project's state is reloaded first because the tree is refreshed from it.
  shown->reload(L"");
  ownerTree.refreshItem(nullptr);
  HTREEITEM again = ownerTree.findItem(targetPath);
  if (again) {
    ownerTree.setExpanded(again, true);
    ownerTree.refreshItem(again);
  }
}

namespace {

// The reference commands that take the caret's reference path, by command.
const wchar_t* referenceCommandOf(UINT command) {
  // Null means that the command is not one of these, and onCommand goes on to its own switch.
  switch (command) {
    case kHideReferenceCommand: return L"GHIDE";
    case kShowReferenceCommand: return L"GSHOW";
    case kExpandReferenceCommand: return L"GEXPAND";
    case kExpandAllCommand: return L"GEXPANDALL";
    case kDetachNestedCommand: return L"GDETACHSUB";
    case kSaveRuleCommand: return L"GSAVEDRF";
    case kReferenceLayersCommand: return L"GSUBLAYER";
    case kDeleteRuleCommand: return L"GDELRULE";
    default: return nullptr;
  }
}

}  // namespace

// Filters and dispatches in a fixed order: server-only carets first, then reference commands, then
// the rest. The first filter applies to every command, so even login and logout do nothing while
// the caret is on a server-only item; the root is exempt.
bool CExplorerOps::onCommand(UINT command) {
  HTREEITEM caret = ownerTree.GetSelectedItem();
  // Nothing runs on what exists only on the server.
  if (caret && !ownerTree.isRoot(caret) && (ownerTree.flagsOf(caret) & (kTreeServerFolder | kTreeServerFile)))
    return false;
  if (const wchar_t* reference = referenceCommandOf(command)) {
    // Saving a rule file is the one reference command allowed while a
    // reference is being edited.
    if (command == kSaveRuleCommand || !zorcollab::isRefEditing())
      zorcollab::runMenuMacro(reference, {ownerTree.referencePath(caret)});
    // Also reached when the macro was held back by reference editing, so the result does not tell
    // whether anything ran.
    return false;
  }
  switch (command) {
    case kNewFolderCommand:
      newFolder();
      return false;
    case kRenameCommand:
      // A label edit concerns one item, so a multiple selection is refused, as are the root and
      // references.
      if (ownerTree.getSelected().size() == 1 && caret && !ownerTree.isRoot(caret) &&
          !(ownerTree.flagsOf(caret) & kTreeReference))
        beginRename(caret);
      return false;
    case kDeleteCommand:
      remove();
      return false;
    case kNewDrawingCommand:
      newDrawing();
      return false;
    case kNewRuleCommand:
      newRule();
      return false;
    case kOpenCommand:
      return open();
    case kRelocateCommand:
      relocate();
      return false;
    case kAttachCommand:
      // Attaching needs an open drawing to attach to, no reference edit in progress and a drawing
      // under the caret.
      if (zorcollab::isDrawingOpen() && !zorcollab::isRefEditing() && zorcollab::hasDwxExtension(itemPath(caret)))
        zorcollab::runMenuMacro(L"GATTACH", {itemPath(caret)});
      return false;
    case kUpdateCommand:
      // Follows the caret and not the whole selection; the root gives an empty path, which means
      // the entire project.
      update(itemPath(caret));
      return false;
    case kCommitCommand:
      commitSelection();
      return false;
    case kRevertCommand:
      revertSelection();
      return false;
    case kDetachCommand:
      detach();
      return false;
    case kLoginCommand:
      login();
      return false;
    case kLogoutCommand:
      if (CZorProjectMgr* manager = ownerTree.projectManager())
        manager->logout(project());
      return false;
    case kPasswordCommand:
      if (CZorProjectMgr* manager = ownerTree.projectManager())
        manager->changePassword(project());
      return false;
    case kResolveCommand:
      if (project() && ownerTree.getSelected().size() == 1)
        resolveConflicts(project()->workDir(), itemPath(caret));
      return false;
    case kTrashCommand:
      showTrash();
      return false;
    case kGreyOnCommand:
    case kGreyOffCommand:
      // The value is stored before the reactors are told, because they read it back.
      zorcollab::setClientDWord(L"REFGREY", command == kGreyOnCommand ? 1 : 0);
      zorcollab::notifyConfigReactors(zorcollab::kReferenceLookChanged);
      return false;
    default:
      return false;
  }
}

// Works on the whole selection and passes the references' own paths, not project paths.
void CExplorerOps::detach() {
  if (zorcollab::isRefEditing())
    return;
  std::vector<std::wstring> operands;
  for (HTREEITEM item : ownerTree.getSelected())
    operands.push_back((ownerTree.flagsOf(item) & kTreeReference) ? ownerTree.referencePath(item) : std::wstring());
  // An empty operand ends the list.
  operands.emplace_back();
  zorcollab::runMenuMacro(L"GDETACH", operands);
}

void CExplorerOps::login() {
  CZorProjectMgr* manager = ownerTree.projectManager();
  if (!manager || !project() || !manager->login(project(), true))
    return;
  // Showing the project again replaces this object: only the tree is used
  // from here on.
  CDwxTree& tree = ownerTree;
  tree.currentChanging();
  tree.currentChanged();
}

// The result looks at the whole list, so entries the caller had put in before count too. The
// callers here start with an empty one.
bool CExplorerOps::selectedChanges(ChangeEntries& out) const {
  CZORProject* shown = project();
  if (!shown)
    return false;
  std::vector<std::wstring> paths;
  for (HTREEITEM item : ownerTree.getSelected())
    paths.push_back(itemPath(item));
  ChangeEntries found;
  shown->changelist(paths, found);
  for (const ChangeEntry& entry : found)
    out.push_back(entry);
  return !out.empty();
}

// Returns false on cancel, failed login or failed commit. The dialog comes before the login, so a
// user who cancels is not asked to log in.
bool CExplorerOps::commitSelection() {
  CZORProject* shown = project();
  CZorProjectMgr* manager = ownerTree.projectManager();
  if (!shown || !manager)
    return false;
  ChangeEntries entries;
  selectedChanges(entries);
  // Conflicted entries cannot be committed. If nothing else is found, the user gets a message
  // instead of the dialog, though conflicted entries still appear in the list when others
  // accompany them.
  const bool committable = std::any_of(entries.begin(), entries.end(),
                                       [](const ChangeEntry& entry) { return !(entry.flags & kChangeConflicted); });
  if (!committable) {
    AfxMessageBox(resText(3277, L"没有可以提交的修改。").c_str(), MB_OK);
    return true;
  }
  std::vector<std::wstring> files;
  std::wstring message;
  {
    zorcollab::CResourceScope resources;
    CDlgCommitList dialog(&entries, ownerTree.iconList());
    dialog.SetDialogName(L"ZOR Explorer: Commit");
    if (dialog.DoModal() != IDOK)
      return false;
    message = dialog.message;
    for (int index : dialog.selection) {
      // The dialog answers with indexes into entries, so that list must stay unchanged until they
      // are resolved.
      const ChangeEntry& entry = entries[static_cast<unsigned>(index)];
      // A move goes with the path it leaves.
      if (entry.flags & kChangeMoved)
        files.push_back(entry.oldPath);
      files.push_back(entry.path);
    }
  }
  if (!manager->ensureLogin(true))
    return false;
  // The task keeps a reference to files, which therefore has to live until the task has run.
  CCommitTask task(shown, files, message);
  const bool committed = runProgressTask(&task);
  // Done whether or not the commit succeeded, unlike a revert, which reloads after success alone.
  shown->reload(L"");
  ownerTree.refreshItem(nullptr);
  return committed;
}

// Unlike a commit, conflicted entries are enough to open the dialog, since reverting is possible
// for them.
bool CExplorerOps::revertSelection() {
  CZORProject* shown = project();
  CZorProjectMgr* manager = ownerTree.projectManager();
  if (!shown || !manager)
    return false;
  ChangeEntries entries;
  if (!selectedChanges(entries)) {
    AfxMessageBox(resText(3279, L"没有可以还原的修改。").c_str(), MB_OK);
    return true;
  }
  std::vector<std::wstring> paths;
  {
    zorcollab::CResourceScope resources;
    CDlgRevertList dialog(&entries, ownerTree.iconList());
    dialog.SetDialogName(L"ZOR Explorer: Revert");
    if (dialog.DoModal() != IDOK)
      return false;
    for (int index : dialog.chosen) {
      const ChangeEntry& entry = entries[static_cast<unsigned>(index)];
      // A move is undone from where it went, then where it came from.
      if (entry.flags & kChangeMoved) {
        paths.push_back(entry.path);
        paths.push_back(entry.oldPath);
      } else if (entry.flags & (kChangeDeleted | kChangeAdded | kChangeModified | kChangeConflicted)) {
        paths.push_back(entry.path);
      }
    }
  }
  // Chosen entries without a known change flag add no path, so the list can be empty even after
  // OK.
  if (paths.empty() || !manager->ensureLogin(true))
    return false;
  CRevertTask task(shown, paths);
  if (!runProgressTask(&task))
    return false;
  shown->reload(L"");
  ownerTree.refreshItem(nullptr);
  return true;
}

// The order matters: fetch, clear the tree's remote changes, reload the project, redraw, and
// finally update the references in the drawing.
void CExplorerOps::update(const std::wstring& path) {
  CZORProject* shown = project();
  CZorProjectMgr* manager = ownerTree.projectManager();
  if (!shown || !manager)
    return;
  if (zorcollab::debugConfig() & kDebugSkipServer) {
    qvedMenuMacro(L"^C^C^P_GUPDATE");
    return;
  }
  if (!manager->ensureLogin(true))
    return;
  CUpdateTask task(shown, path);
  if (!runProgressTask(&task))
    return;
  RemoteChanges none;
  // Sends an empty list to replace the remote changes the tree had. The pointer is to a local
  // variable, so the message must be sent and not posted.
  ownerTree.SendMessage(CDwxTree::kRemoteChangesMessage, reinterpret_cast<WPARAM>(&none), 0);
  shown->reload(L"");
  ownerTree.refreshItem(nullptr);
  // References are left alone while one is being edited; the project files are up to date all the
  // same.
  if (!zorcollab::isRefEditing())
    qvedMenuMacro(L"^C^C^P_GUPDATE");
}
