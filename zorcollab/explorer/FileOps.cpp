// The tree's operations on the project's folders and files: new folder,
// rename, delete, new drawing and rule file, open, relocate.
#include <algorithm>
#include <cwctype>

#include "core/Collab.h"
#include "core/HostState.h"
#include "core/ResText.h"
#include "core/ResourceScope.h"
#include "core/SharedFunctions.h"
#include "dialogs/DlgCommitList.h"
#include "dialogs/DlgSelectFile.h"
#include "dwx/WorkArea.h"
#include "explorer/DwxTree.h"
#include "explorer/ExplorerOps.h"
#include "explorer/ExplorerTasks.h"
#include "explorer/FileTransfer.h"
#include "explorer/MenuMacro.h"
#include "explorer/TreeFlags.h"
#include "host/Paths.h"
#include "host/ResBuf.h"
#include "mfc/DialogDriver.h"
#include "projects/Project.h"

using zorcollab::resText;

namespace {

// The monitor stays quiet while the operation changes the work folder.
class MonitorPause {
public:
  // The destructor sets the flag to true instead of restoring its earlier value, so pauses must
  // not be nested: the inner one would switch the monitor on too early.
  explicit MonitorPause(CExplorerOps& ops) : ops(ops) { ops.monitorEnabled = false; }
  ~MonitorPause() { ops.monitorEnabled = true; }
  MonitorPause(const MonitorPause&) = delete;
  MonitorPause& operator=(const MonitorPause&) = delete;

private:
  CExplorerOps& ops;
};

// The length test comes first because stepping back further than the text is long would be
// invalid. "A.DWX" ends with ".dwx" here.
bool endsWithNoCase(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

std::wstring trimmedName(std::wstring name) {
  const size_t first = name.find_first_not_of(L" \t");
  // A name of blanks alone has no first character to keep and becomes empty.
  if (first == std::wstring::npos)
    return std::wstring();
  const size_t last = name.find_last_not_of(L" \t");
  return name.substr(first, last - first + 1);
}

void say(int id, const wchar_t* text) {
  AfxMessageBox(resText(id, text).c_str(), MB_OK);
}

// The project's drawing template: the one the host used last, else its
// default for the units it starts in.
std::wstring drawingTemplate() {
  // The last used template wins whenever it is recorded; the remaining steps apply just to a host
  // without one.
  std::wstring last = zorcollab::hostProfileString(L"General", L"LastTemplate");
  if (!last.empty())
    return last;
  const std::wstring folder = zorcollab::hostProfileString(L"General", L"TemplatePath");
  const wchar_t* file = zorcollab::isMetricHost() ? L"qvadiso.dwt" : L"qvad.dwt";
  // Without a template folder the bare file name is returned.
  if (folder.empty())
    return file;
  wchar_t combined[1024] = {};
  // A path that cannot be combined within the buffer gives an empty string.
  return qvutCombinePath(combined, 1024, folder.c_str(), file) == RTNORM ? std::wstring(combined) : std::wstring();
}

// A drawing of the project chosen by the user; empty when cancelled.
std::wstring chooseDrawing(int titleId, const wchar_t* title) {
  // Cancelling and an empty result look the same to callers, and both stop their operation.
  zorcollab::CResourceScope resources;
  CDlgSelectFile dialog;
  dialog.title = resText(titleId, title);
  dialog.extension = L".dwx";
  return dialog.DoModal() == IDOK ? dialog.result : std::wstring();
}

}  // namespace

// Works when the caret is on the root or a folder. A name already in use brings the dialog back;
// cancel or a failed creation ends with false.
bool CExplorerOps::newFolder() {
  CZORProject* shown = project();
  HTREEITEM caret = ownerTree.GetSelectedItem();
  if (!shown || !caret || !(ownerTree.isRoot(caret) || (ownerTree.flagsOf(caret) & kTreeFolder)))
    return false;
  std::wstring name;
  for (;;) {
    zorcollab::CResourceScope resources;
    CDlgInput dialog(L"Folder");
    if (dialog.DoModal() != IDOK)
      return false;
    name = dialog.value;
    if (!findChild(caret, name))
      break;
    say(3211, L"名称已存在。");
  }
  // The path is empty for the root or ends in a slash, so the name can be appended: "plans/" and
  // "new" give "plans/new".
  const std::wstring parentPath = itemPath(caret);
  // Starts after the dialog, so the monitor keeps reporting while the user types, and lasts until
  // the tree has been refreshed.
  MonitorPause pause(*this);
  if (!shown->mkdir(parentPath + name)) {
    say(3212, L"创建文件夹失败。");
    return false;
  }
  shown->reload(L"");
  ownerTree.refreshItem(nullptr);
  // The folder is looked up by path because the refresh may have replaced the items.
  ownerTree.setExpanded(ownerTree.findItem(parentPath), true);
  return true;
}

// Does nothing while a host command is active. For folders the whole name stays selected, since a
// dot in it does not start an extension.
void CExplorerOps::beginRename(HTREEITEM item) {
  if (!item || zorcollab::isCommandActive())
    return;
  HWND box = ownerTree.EditLabel(item);
  if (!box || (ownerTree.flagsOf(item) & kTreeFolder))
    return;
  // Typing replaces the name and keeps the extension.
  const std::wstring text = ownerTree.GetItemText(item);
  // The last dot counts: in "plan.v2.dwx" it is at 7, so "plan.v2" is selected.
  const size_t dot = text.rfind(L'.');
  if (dot == std::wstring::npos)
    return;
  ::SendMessageW(box, EM_SETSEL, 0, static_cast<LPARAM>(dot));
  ::SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

// Cleans the typed name, checks it from the simplest rule to the costliest, moves the entry and
// selects it under its new name. Returning false makes the tree go back to the old label.
bool CExplorerOps::rename(const std::wstring& parentPath, const std::wstring& oldName, const std::wstring& newText) {
  CZORProject* shown = project();
  HTREEITEM caret = ownerTree.GetSelectedItem();
  if (!shown || !caret)
    return false;
  std::wstring newName = trimmedName(newText);
  // One ending dot is dropped and blanks before it are trimmed again, so "a.dwx ." becomes
  // "a.dwx".
  if (!newName.empty() && newName.back() == L'.')
    newName = trimmedName(newName.substr(0, newName.size() - 1));
  // For names the user can correct: shows the reason and reopens the label edit on the same item.
  // A failed move does not come through here and is not retried.
  const auto refuse = [&](int id, const wchar_t* text) {
    say(id, text);
    beginRename(caret);
    return false;
  };
  // A name that begins with a dot is refused with the same message as an empty one.
  if (newName.empty() || newName.front() == L'.')
    return refuse(3232, L"名称不能为空。");
  if (CDlgInput::nameError(newName))
    return refuse(3026, L"名称包含非法字符。");
  // The drawing extension can be neither gained nor lost by renaming: "a.txt" to "a.dwx" and the
  // reverse are both refused, while "a.dwx" to "b.DWX" passes.
  const bool wasDrawing = endsWithNoCase(oldName, L".dwx");
  const bool isDrawing = endsWithNoCase(newName, L".dwx");
  if (!wasDrawing && isDrawing)
    return refuse(3233, L"不能将文件改成dwx类型。");
  if (wasDrawing && !isDrawing)
    return refuse(3234, L"请不要将dwx文件改成其它类型。");
  // A change of case only is not carried out.
  if (zorcollab::isSameFile(oldName, newName))
    return true;
  HTREEITEM parent = ownerTree.GetParentItem(caret);
  // The case-only test has to come before this one, because findChild ignores case and would
  // otherwise find the item being renamed.
  if (findChild(parent, newName))
    return refuse(3211, L"名称已存在。");
  // Folder paths carry an ending slash in the project, so both ends of the move need it.
  const std::wstring slash = (ownerTree.flagsOf(caret) & kTreeFolder) ? L"/" : L"";
  MonitorPause pause(*this);
  if (!shown->move(parentPath + oldName + slash, parentPath + newName + slash)) {
    say(3235, L"重命名失败。");
    return false;
  }
  ownerTree.SetItemText(caret, newName.c_str());
  shown->reload(L"");
  ownerTree.refreshItem(nullptr);
  // From here on the item is found again through its parent's path; caret belongs to the tree as
  // it was before the refresh.
  HTREEITEM parentAgain = ownerTree.findItem(parentPath);
  ownerTree.refreshItem(parentAgain);
  if (HTREEITEM renamed = parentAgain ? findChild(parentAgain, newName) : nullptr) {
    ownerTree.clearSelection();
    ownerTree.selectItem(renamed);
  }
  return true;
}

// Returns true on every path, so the result says nothing about whether files were deleted.
bool CExplorerOps::remove() {
  CZORProject* shown = project();
  if (!shown)
    return true;
  MonitorPause pause(*this);
  const std::vector<HTREEITEM> selected = ownerTree.getSelected();
  if (selected.empty())
    return true;
  // Chooses what to select afterwards: the item after the selection, else the one before it, else
  // the parent. With a, b and c in a folder, deleting b leads to c, and deleting c leads to b.
  HTREEITEM afterwards = ownerTree.GetNextSiblingItem(selected.back());
  if (!afterwards)
    afterwards = ownerTree.GetPrevSiblingItem(selected.front());
  if (!afterwards)
    afterwards = ownerTree.GetParentItem(selected.front());
  // Kept as a path and taken before the deletion, since the item may not survive the refresh.
  const std::wstring afterwardsPath = afterwards ? itemPath(afterwards) : std::wstring();
  std::vector<std::wstring> paths, selectedPaths;
  // Two lists are needed: paths holds what may be deleted, without the root, references and
  // server-only items, while selectedPaths holds the whole selection for the check after the
  // refresh.
  for (HTREEITEM item : selected) {
    selectedPaths.push_back(itemPath(item));
    if (!ownerTree.isRoot(item) && !(ownerTree.flagsOf(item) & (kTreeReference | kTreeServerFolder | kTreeServerFile)))
      paths.push_back(itemPath(item));
  }
  if (paths.empty())
    return true;
  if (AfxMessageBox(resText(3240, L"确实要删除文件吗？").c_str(), MB_ICONQUESTION | MB_YESNO) != IDYES)
    return true;
  // Only the library's questions reach the user; nothing else is reported.
  CRmTask questions;
  // The notification table belongs to the local task, which therefore has to exist for the whole
  // call.
  if (!shown->remove(paths, questions.notifyTable())) {
    say(3236, L"删除失败。");
    return true;
  }
  shown->reload(L"");
  ownerTree.refreshItem(nullptr);
  // If a selected entry is still in the tree, the selection is left as it is. The root's empty
  // path is ignored, or it could pass for a survivor.
  const bool anyLeft = std::any_of(selectedPaths.begin(), selectedPaths.end(), [&](const std::wstring& path) {
    return !path.empty() && ownerTree.findItem(path);
  });
  if (!anyLeft) {
    HTREEITEM next = ownerTree.findItem(afterwardsPath);
    ownerTree.clearSelection();
    ownerTree.selectItem(next ? next : ownerTree.GetRootItem());
  }
  return true;
}

// Needs exactly one selected item, the root or a folder. An empty or used name asks again, while a
// failed copy ends the operation.
void CExplorerOps::newDrawing() {
  CZORProject* shown = project();
  const std::vector<HTREEITEM> selected = ownerTree.getSelected();
  if (!shown || selected.size() != 1)
    return;
  HTREEITEM folder = selected.front();
  if (!ownerTree.isRoot(folder) && !(ownerTree.flagsOf(folder) & kTreeFolder))
    return;
  for (;;) {
    std::wstring name;
    {
      zorcollab::CResourceScope resources;
      CDlgInput dialog(L"DWX");
      dialog.title = resText(3237, L"输入文件名");
      if (dialog.DoModal() != IDOK)
        return;
      name = dialog.value;
    }
    if (name.empty()) {
      say(3150, L"文件名无效。");
      continue;
    }
    // Completes "plan" to "plan.dwx" and leaves "Plan.DWX" as typed. This precedes the duplicate
    // check so that the full name is compared.
    if (!endsWithNoCase(name, L".dwx"))
      name += L".dwx";
    if (findChild(folder, name)) {
      say(3211, L"名称已存在。");
      continue;
    }
    const std::wstring folderPath = itemPath(folder);
    const std::wstring path = folderPath + name;
    // Placed after the retries, so the monitor is not paused while a dialog is open; it stays
    // paused until the function returns, including the opening of the drawing.
    MonitorPause pause(*this);
    // The order matters: the file has to exist in the work folder before it is added to the
    // project, and a failed copy skips the adding.
    if (zorcollab::copyOrImportFile(drawingTemplate(), shown->workDir() + path) != zorcollab::kCopyDone ||
        !shown->add(path)) {
      say(3238, L"新建失败");
      return;
    }
    shown->reload(L"");
    ownerTree.refreshItem(nullptr);
    ownerTree.setExpanded(ownerTree.findItem(folderPath), true);
    if (HTREEITEM made = ownerTree.findItem(path)) {
      // open works on the selection and requires a single item, so the new drawing must be the
      // only one selected.
      ownerTree.clearSelection();
      ownerTree.selectItem(made);
      ownerTree.EnsureVisible(made);
      open();
    }
    return;
  }
}

// Collects the reference drawing, the target folder and a free file name, and hands them to the
// GRULE command. It may create the rules folder, but not the rule file.
void CExplorerOps::newRule() {
  CZORProject* shown = project();
  HTREEITEM caret = ownerTree.GetSelectedItem();
  if (!shown || !caret || zorcollab::isCommandActive() || zorcollab::isEditingBlocked())
    return;
  std::wstring reference, folder;
  HTREEITEM ruleFolder = caret;
  // On the root or a folder, the rule goes there and the user picks the drawing. On another item,
  // that item is the reference and the rule goes into a common folder below the root.
  if (ownerTree.isRoot(caret) || (ownerTree.flagsOf(caret) & kTreeFolder)) {
    reference = chooseDrawing(3239, L"选择参照文件");
    if (reference.empty())
      return;
    folder = itemPath(caret);
  } else {
    reference = itemPath(caret);
    folder = resText(3270, L"引用规则");
    ruleFolder = findChild(ownerTree.GetRootItem(), folder);
    if (!ruleFolder) {
      // Covers just the creation of the folder and the refresh, so the monitor is back on before
      // the command starts.
      MonitorPause pause(*this);
      if (!shown->mkdir(folder)) {
        say(3271, L"无法创建引用规则文件夹。");
        return;
      }
      shown->reload(L"");
      ownerTree.refreshItem(nullptr);
      ruleFolder = findChild(ownerTree.GetRootItem(), folder);
    }
    // Added last because the lookup and mkdir above use the bare name, while the command gets the
    // folder in slash form.
    folder += L"/";
  }
  // Drops a four-character extension and then the folders: "plans/a.dwx" becomes "plans/a" and
  // then "a". The minimum keeps a shorter text from giving a negative length.
  std::wstring base = reference.substr(0, reference.size() - std::min<size_t>(4, reference.size()));
  base = base.substr(base.rfind(L'/') == std::wstring::npos ? 0 : base.rfind(L'/') + 1);
  const std::wstring rule = resText(3272, L"规则");
  std::wstring name;
  // Takes the first number not yet in the folder: if the names with 1 and 2 exist, 3 is used.
  // Without a folder item there is nothing to compare and the first name is taken.
  for (int i = 1; i <= 9999; ++i) {
    name = base + L"_" + rule + std::to_wstring(i) + L".drf";
    if (!ruleFolder || !findChild(ruleFolder, name))
      break;
  }
  zorcollab::runMenuMacro(L"GRULE", {shown->workDir(), folder, reference, name});
}

// False for the root, folders, references and a selection that is not a single item. Any other
// item counts as handled, even when the host's state kept it from being opened.
bool CExplorerOps::open() {
  CZORProject* shown = project();
  const std::vector<HTREEITEM> selected = ownerTree.getSelected();
  if (!shown || selected.size() != 1)
    return false;
  HTREEITEM item = selected.front();
  if (ownerTree.isRoot(item) || (ownerTree.flagsOf(item) & (kTreeReference | kTreeFolder)))
    return false;
  const std::wstring path = itemPath(item);
  if (zorcollab::hasDwxExtension(path)) {
    if (CWorkArea* workArea = theCollab().workArea)
      workArea->openDwx(shown->workDir().c_str(), path.c_str(), 0);
  } else if (endsWithNoCase(path, L".drf")) {
    // Checked before the user is asked for a drawing, because the rule editor runs as a host
    // command and needs an open drawing that can be edited.
    if (zorcollab::isDrawingOpen() && !zorcollab::isCommandActive() && !zorcollab::isEditingBlocked()) {
      const std::wstring drawing = chooseDrawing(3239, L"选择参照文件");
      if (!drawing.empty())
        zorcollab::runMenuMacro(L"GEDITRULE", {shown->workDir(), itemPath(ownerTree.GetParentItem(item)), drawing, path});
    }
  } else {
    // Climbs to the outermost window, so that the shell's messages belong to the main window and
    // not to the tree.
    HWND top = ownerTree.m_hWnd;
    while (HWND up = ::GetParent(top))
      top = up;
    zorcollab::openInShell(top, shown->workDir() + path);
  }
  return true;
}

// Tests for a reference edit before asking, so the user does not choose a drawing in vain. The
// caret's reference path is read after the dialog closes.
void CExplorerOps::relocate() {
  if (zorcollab::isRefEditing())
    return;
  const std::wstring drawing = chooseDrawing(3280, L"重新定位");
  if (!drawing.empty())
    zorcollab::runMenuMacro(L"GRELOC", {ownerTree.referencePath(ownerTree.GetSelectedItem()), drawing});
}
