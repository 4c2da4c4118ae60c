/*
 * Shows the projects of a CProjectMgr and lets the user check out, remove or relocate them. List
 * rows hold raw project pointers, so fillList has to run again once the manager's list is rebuilt.
 * checkoutNew runs CAddProjectDlg modally and reads its public members after IDOK. onBrowse picks
 * a folder and leaves the move to changeWorkRoot, which asks CMethodDlg how the projects go.
 * Inside the checkout dialog, data flows from the server combo through listRepos into the tree,
 * and from the tree selection through loadRefs into the branch and tag combos.
 */
#include "projects/ProjectsDlg.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <vector>

#include "core/Collab.h"
#include "core/ModuleState.h"
#include "core/ResText.h"
#include "dwx/WorkArea.h"
#include "mfc/DataExchange.h"
#include "mfc/DialogDriver.h"
#include "mfc/Menu.h"
#include "projects/ClientSettings.h"
#include "projects/LoginDlg.h"
#include "projects/ProjectMgr.h"
#include "win/Icon.h"
#include "win/Shell.h"
#include "win/Text.h"
#include "zor/admin.h"
#include "zor/branch.h"
#include "zor/file.h"
#include "zor/json.h"
#include "zor/login.h"
#include "zor/path.h"
#include "zor/pathspec.h"
#include "zor/remote.h"

using zorcollab::resText;

namespace {

// Cookie key for a login to a server as a whole. listRepos and loadRefs must read under the same
// key, while the project list looks up a project's own loginKey().
const wchar_t kServerKey[] = L"server";

std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
  return text;
}

// Without a work area nothing counts as open. onBrowse passes null because it asks about no single
// project folder.
bool dwxOpen(const wchar_t* folder) {
  CWorkArea* workArea = theCollab().workArea;
  return workArea && workArea->isDwxOpen(folder);
}

void showDwxOpen() {
  AfxMessageBox(resText(3019, L"请先关闭所有dwx文档。").c_str(), MB_OK);
}

// Keeps at least one character, so "/" stays "/" while "C:/" becomes "C:".
std::wstring withoutSlash(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'/' || path.back() == L'\\'))
    path.pop_back();
  return path;
}

// One is the other or lies inside it.
bool nested(const std::wstring& a, const std::wstring& b) {
  // A path that cannot be canonicalized counts as nested, which makes changeWorkRoot refuse the
  // move rather than copy and delete on a guess.
  wchar_t first[G_PATH_MAX] = L"", second[G_PATH_MAX] = L"";
  if (!gPathCanonicalized(first, a.c_str()) || !gPathCanonicalized(second, b.c_str()))
    return true;
  // The closing slash makes the prefix test stop at folder borders: "C:/work/" is not a prefix of
  // "C:/work2/", but it is one of "C:/work/a/".
  const std::wstring x = withoutSlash(first) + L"/", y = withoutSlash(second) + L"/";
  return x.compare(0, y.size(), y) == 0 || y.compare(0, x.size(), x) == 0;
}

// Returns 0 on success. The flags suppress the shell's own prompts and error boxes, so the caller
// has to report a failure.
int shellOperation(UINT function, const std::wstring& from, const std::wstring& to) {
  // SHFileOperationW reads lists of paths that end in two nulls. The one added here plus the
  // terminator of c_str() make up the pair.
  std::wstring source = from + L'\0', target = to + L'\0';
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = function;
  operation.pFrom = source.c_str();
  operation.pTo = to.empty() ? nullptr : target.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  return SHFileOperationW(&operation);
}

// Removes the folder's empty parents up to (not including) the root.
void removeEmptyParents(const std::wstring& folder, const std::wstring& root) {
  std::wstring parent = withoutSlash(folder);
  for (;;) {
    // Splits at forward slashes only, so the folder must come in that form. With root D:/w and
    // folder D:/w/a/b/, the first round removes D:/w/a if it is empty and the second reaches D:/w
    // and stops.
    size_t slash = parent.rfind(L'/');
    if (slash == std::wstring::npos)
      return;
    parent.erase(slash);
    // The order matters: the root is ruled out before anything is removed, and the first parent
    // that still holds something ends the climb.
    if (withoutSlash(parent) == withoutSlash(root) || !gPathDirEmpty(parent.c_str()) || !gDirRemove(parent.c_str(), false, false))
      return;
  }
}

int CALLBACK_browse(HWND window, UINT message, LPARAM parameter, LPARAM data) {
  // The browse window exists only from this message on, so the start folder can't be selected
  // earlier. data is the lParam that onBrowse set, a pointer to its path.
  if (message == BFFM_INITIALIZED) {
    ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
  } else if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH] = L"";
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(parameter), path))
      ::SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

}  // namespace

// The buttons and the context menu's commands have different ids but share their handlers, so both
// routes behave alike.
BEGIN_MESSAGE_MAP(CProjectsDlg, CAcUiDialogEx)
  ON_BN_CLICKED(CProjectsDlg::kBrowse, onBrowse)
  ON_BN_CLICKED(CProjectsDlg::kCheckout, checkoutNew)
  ON_BN_CLICKED(CProjectsDlg::kRemove, removeSelected)
  ON_COMMAND(CProjectsDlg::kCheckoutCommand, checkoutNew)
  ON_COMMAND(CProjectsDlg::kRemoveCommand, removeSelected)
  ON_BN_CLICKED(CProjectsDlg::kClose, OnCancel)
  ON_NOTIFY(LVN_ITEMCHANGED, CProjectsDlg::kList, onItemChanged)
  ON_NOTIFY(NM_RCLICK, CProjectsDlg::kList, onRightClick)
END_MESSAGE_MAP()

CProjectsDlg::CProjectsDlg(CProjectMgr* projects) : CAcUiDialogEx(kTemplateId), manager(projects) {}

bool CProjectsDlg::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  HICON icon = LoadIconW(zorcollab::resourcesOrOwn(), MAKEINTRESOURCEW(100));
  SetIcon(icon, true);
  SetIcon(icon, false);
  // One entry covers one control and one axis, so a control that follows the dialog in both
  // directions is listed twice.
  const DLGCTLINFO anchors[] = {{kWorkRootEdit, QDUI_ELASTICX, 100}, {kBrowse, QDUI_MOVEX, 100},
                                {kList, QDUI_ELASTICX, 100},         {kList, QDUI_ELASTICY, 100},
                                {kCheckout, QDUI_MOVEX, 100},        {kCheckout, QDUI_MOVEY, 100},
                                {kClose, QDUI_MOVEX, 100},           {kClose, QDUI_MOVEY, 100},
                                {kRemove, QDUI_MOVEX, 100},          {kRemove, QDUI_MOVEY, 100}};
  SetControlProperty(anchors, sizeof anchors / sizeof anchors[0]);
  list.SubclassDlgItem(kList, this);
  list.ModifyStyle(0, LVS_REPORT);
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  list.EnableGroupView(true);
  images.Create(16, 16, ILC_COLOR32, 1, 1);
  HICON root = static_cast<HICON>(
      LoadImageW(zorcollab::resourcesOrOwn(), MAKEINTRESOURCEW(5135), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  // The image list keeps its own copy of the icon, which is why the handle can be destroyed right
  // after. It becomes image 0, the one fillList gives its rows.
  images.Add(root);
  DestroyIcon(root);
  list.SetImageList(&images, LVSIL_SMALL);
  list.InsertColumn(0, resText(3009, L"所有者").c_str(), LVCFMT_LEFT, 100);
  list.InsertColumn(1, resText(3010, L"项目名").c_str(), LVCFMT_LEFT, 100);
  list.InsertColumn(2, resText(3011, L"登录用户").c_str(), LVCFMT_LEFT, 100);
  list.InsertColumn(3, resText(3012, L"摘要").c_str(), LVCFMT_LEFT, 200);
  // The root has to be settled before it is shown in the edit box and before the list is filled.
  if (manager->workRootPath().empty())
    manager->setWorkRoot(zorcollab::getWorkPath());
  SetDlgItemText(kWorkRootEdit, manager->workRootPath().c_str());
  fillList();
  ::EnableWindow(::GetDlgItem(m_hWnd, kRemove), FALSE);
  list.SetFocus();
  // False tells the dialog manager that the focus was already set here; true would move it to the
  // first tab stop.
  return false;
}

// Returns the list group for a server, inserting it on first use. The key is lower case, so
// addresses that differ only in case share a group, headed by the spelling seen first.
int CProjectsDlg::groupOf(const std::wstring& server) {
  const std::wstring key = lower(server);
  auto found = groups.find(key);
  if (found != groups.end() && list.HasGroup(found->second))
    return found->second;
  // New ids count up from 0 with the map's size, which works because entries are never erased. A
  // server known to the map but no longer grouped in the list gets its old id back.
  const int id = found != groups.end() ? found->second : static_cast<int>(groups.size());
  groups[key] = id;
  LVGROUP group{};
  group.cbSize = sizeof group;
  group.mask = LVGF_HEADER | LVGF_GROUPID;
  group.pszHeader = const_cast<LPWSTR>(server.c_str());
  group.iGroupId = id;
  list.InsertGroup(-1, &group);
  return id;
}

void CProjectsDlg::fillList() {
  list.DeleteAllItems();
  for (int i = 0; i < manager->count(); ++i) {
    auto* project = static_cast<CProject*>(manager->project(i));
    wchar_t account[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
    // A project without a saved login still gets its row, with an empty user column.
    if (!gCookieRead(project->serverUrl().c_str(), project->loginKey().c_str(), account, code))
      account[0] = L'\0';
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_GROUPID;
    item.iItem = list.GetItemCount();
    item.pszText = const_cast<LPWSTR>(project->owner().c_str());
    item.iImage = 0;
    // removeSelected casts this pointer back to a project, so the row must not outlive it.
    item.lParam = reinterpret_cast<LPARAM>(project);
    // The group is made before the row is inserted, since the row refers to it by id.
    item.iGroupId = groupOf(project->serverUrl());
    int row = list.InsertItem(&item);
    list.SetItemText(row, 1, project->repo().c_str());
    list.SetItemText(row, 2, account);
  }
}

void CProjectsDlg::onItemChanged(NMHDR*, LRESULT*) {
  ::EnableWindow(::GetDlgItem(m_hWnd, kRemove), list.GetSelectedCount() > 0);
}

// A click on a row offers removal, a click on empty space offers a checkout. With two or more rows
// selected no menu appears.
void CProjectsDlg::onRightClick(NMHDR* header, LRESULT*) {
  if (list.GetSelectedCount() >= 2)
    return;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  // Makes the clicked row the selected one, because the remove command works on the selection and
  // not on the click position.
  if (click->iItem >= 0)
    list.SetItemState(click->iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CMenu menu;
  menu.CreatePopupMenu();
  if (click->iItem >= 0)
    menu.AppendMenu(MF_STRING, kRemoveCommand, resText(3018, L"从本地删除此项目(&D)").c_str());
  else
    menu.AppendMenu(MF_STRING, kCheckoutCommand, resText(3017, L"检出新项目(&A)").c_str());
  POINT cursor;
  ::GetCursorPos(&cursor);
  // The choice comes back to this dialog as a command message and reaches checkoutNew or
  // removeSelected through the message map.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CProjectsDlg::checkoutNew() {
  CAddProjectDlg dialog;
  if (dialog.DoModal() != IDOK)
    return;
  // Builds the address as server, "/repos/", owner, "/" and repository, the same form loadRefs
  // uses to list the heads.
  const std::wstring url = dialog.serverUrl + L"/repos/" + dialog.owner + L"/" + dialog.repo;
  // A zero revision means a branch was chosen, so null is passed. A tag supplies its exact
  // revision along with the branch name.
  if (manager->checkoutProject(url, dialog.branch, gOidIsZero(&dialog.revision) ? nullptr : &dialog.revision))
    fillList();
}

void CProjectsDlg::removeSelected() {
  // Runs from the last row up, so deleting a row does not shift the ones still to be visited.
  for (int row = list.GetItemCount() - 1; row >= 0; --row) {
    if (!list.GetItemState(row, LVIS_SELECTED))
      continue;
    auto* project = reinterpret_cast<CProject*>(list.GetItemData(row));
    if (dwxOpen(project->workDir().c_str())) {
      showDwxOpen();
      // An open project is skipped, and the other selected rows are still handled.
      continue;
    }
    // The name is put in by plain replacement, so a percent sign in it has no effect. A text
    // without %s is shown as it is.
    std::wstring question = resText(3020, L"确定从工作目录删除项目 : %s ?");
    size_t at = question.find(L"%s");
    if (at != std::wstring::npos)
      question.replace(at, 2, project->repo());
    // The row goes only after the user agrees and the manager reports success; otherwise it stays
    // with its pointer.
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES && manager->removeProject(project))
      list.DeleteItem(row);
  }
}

void CProjectsDlg::onBrowse() {
  if (dwxOpen(nullptr)) {
    showDwxOpen();
    return;
  }
  std::wstring start = manager->workRootPath();
  // The shell's folder selection expects backslashes, while the stored root may hold forward
  // slashes.
  std::replace(start.begin(), start.end(), L'/', L'\\');
  BROWSEINFOW info{};
  info.hwndOwner = m_hWnd;
  info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_STATUSTEXT | BIF_DONTGOBELOWDOMAIN | BIF_RETURNONLYFSDIRS;
  info.lpfn = CALLBACK_browse;
  // Only the pointer is handed over, so start must live until SHBrowseForFolderW returns.
  info.lParam = reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen)
    return;
  wchar_t path[MAX_PATH] = L"";
  bool read = SHGetPathFromIDListW(chosen, path);
  // The caller owns the returned item list and frees it here, before the result is looked at, so
  // both outcomes release it.
  CoTaskMemFree(chosen);
  if (!read)
    return;
  // For a drive the choice "D:\" has three characters with a colon second. It becomes "D:\" plus
  // the product name and " ZOR", and that folder is created because changeWorkRoot accepts only
  // existing ones.
  std::wstring folder = path;
  // A whole drive gets a folder of the product's own.
  if (folder == L"/" || (folder.size() <= 3 && folder.size() >= 2 && folder[1] == L':')) {
    if (folder.back() != L'\\' && folder.back() != L'/')
      folder += L'\\';
    folder += gProductName();
    folder += L" ZOR";
    gDirMake(folder.c_str(), true);
  }
  if (changeWorkRoot(folder))
    SetDlgItemText(kWorkRootEdit, folder.c_str());
}

// Works in a fixed order: checks and questions, copying, switching the manager, then deleting the
// old folders. The returns with false all come before the switch, so the old root then stays in
// force, and nothing under it is deleted until the new root is set.
bool CProjectsDlg::changeWorkRoot(const std::wstring& folder) {
  if (!gPathDirExists(folder.c_str()))
    return false;
  if (manager->workRootPath().empty())
    manager->setWorkRoot(zorcollab::getWorkPath());
  const std::wstring old = manager->workRootPath();
  if (gPathIsSame(folder.c_str(), old.c_str()))
    return true;
  // One root inside the other would copy and remove the projects over
  // themselves.
  if (nested(folder, old)) {
    AfxMessageBox(resText(3027, L"新的工作目录不能与原工作目录相互包含。").c_str(), MB_OK | MB_ICONERROR);
    return false;
  }
  // Stays -1 when the old root is empty, and then nothing is asked, copied or deleted. 0 copies
  // the projects before the old folders go; 1 removes the old folders without copying.
  int method = -1;
  if (!gPathDirEmpty(old.c_str())) {
    CMethodDlg choice;
    if (choice.DoModal() != IDOK)
      return false;
    method = choice.method;
  }
  // Kept as strings because the manager's projects are cleared before the old folders are removed.
  std::vector<std::wstring> folders;
  for (int i = 0; i < manager->count(); ++i)
    folders.push_back(manager->project(i)->workDir());
  if (method == 0) {
    // A folder that already has content is emptied only after the user agrees, so the copies below
    // start in an empty root.
    if (!gPathDirEmpty(folder.c_str())) {
      if (AfxMessageBox(
              resText(3013, L"新的工作目录非空，迁移当前项目会清理掉目标目录的所有内容，是否确认?").c_str(),
              MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
      if (!gDirClear(folder.c_str())) {
        AfxMessageBox(resText(3014, L"清理目标目录过程遇到错误!").c_str(), MB_OK);
        return false;
      }
    }
    for (const std::wstring& work : folders) {
      wchar_t relative[G_PATH_MAX] = L"";
      // Keeps a project's place below the root: with old root C:/old and new root D:/new,
      // C:/old/s/p/ goes to D:/new/s/p.
      gPathMakeRelative(relative, withoutSlash(work).c_str(), old.c_str());
      std::wstring target = withoutSlash(folder) + L"/" + relative;
      // Folds a "." step left by the relative path, as in D:/new/./s/p, which becomes D:/new/s/p.
      for (size_t dot; (dot = target.find(L"/./")) != std::wstring::npos;)
        target.replace(dot, 3, L"/");
      std::wstring source = withoutSlash(work);
      std::replace(source.begin(), source.end(), L'/', L'\\');
      std::replace(target.begin(), target.end(), L'/', L'\\');
      if (shellOperation(FO_COPY, source, target) != 0) {
        AfxMessageBox(resText(3015, L"移动项目内容出错!").c_str(), MB_OK);
        return false;
      }
    }
  }
  // The current project is announced as changing and disconnected while it is still in the
  // manager; after clearProjects it could not be reached.
  if (CZORProject* current = manager->current()) {
    manager->notifyCurrentChanging();
    current->disconnect();
  }
  manager->clearProjects();
  manager->setWorkRoot(folder);
  zorcollab::setClientString(L"WorkPath", folder.c_str());
  // Finds the projects under the new root. The list is refilled right after, since its rows still
  // point to the cleared ones.
  manager->scanProjects();
  fillList();
  if (method >= 0) {
    // Only what the plug-in put under the old root goes: the projects'
    // folders and the sample's marker.
    bool cleared = true;
    for (const std::wstring& work : folders) {
      // The removal stands on the left of &&, so it runs for the later folders even after one has
      // failed.
      cleared = gDirRemove(withoutSlash(work).c_str(), true, true) && cleared;
      removeEmptyParents(work, old);
    }
    const std::wstring marker = withoutSlash(old) + L"/sample.conf";
    std::error_code error;
    if (gPathFileExists(marker.c_str()))
      cleared = std::filesystem::remove(qvwin::localPath(marker), error) && cleared;
    // A failed cleanup is reported but does not undo the switch, so the result is still true.
    if (!cleared)
      AfxMessageBox(resText(3016, L"清理原工作目录过程遇到错误!").c_str(), MB_OK);
  }
  return true;
}

BEGIN_MESSAGE_MAP(CAddProjectDlg, CAcUiDialogEx)
  ON_CBN_SELCHANGE(CAddProjectDlg::kServerCombo, onServerChanged)
  ON_BN_CLICKED(CAddProjectDlg::kAddServer, onAddServer)
  ON_BN_CLICKED(CAddProjectDlg::kBranchRadio, onMethodClicked)
  ON_BN_CLICKED(CAddProjectDlg::kTagRadio, onMethodClicked)
  ON_BN_CLICKED(CAddProjectDlg::kCheckoutButton, onCheckout)
  ON_NOTIFY(TVN_SELCHANGEDW, CAddProjectDlg::kTree, onTreeSelection)
  ON_NOTIFY(NM_DBLCLK, CAddProjectDlg::kTree, onTreeDoubleClick)
  ON_NOTIFY(NM_CUSTOMDRAW, CAddProjectDlg::kTree, onTreeCustomDraw)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAddProjectDlg::CAddProjectDlg() : CAcUiDialogEx(kTemplateId) {
  gOidZero(&revision);
}

CAddProjectDlg::~CAddProjectDlg() {
  // Covers a dialog object that goes while its combo window still exists. After OnDestroy the ids
  // are already freed.
  if (tags.m_hWnd)
    freeTagIds();
}

void CAddProjectDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kServerCombo, servers);
  DDX_Control(exchange, kTree, tree);
  DDX_Control(exchange, kBranchCombo, branches);
  DDX_Control(exchange, kTagCombo, tags);
}

bool CAddProjectDlg::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  HICON icon = LoadIconW(zorcollab::resourcesOrOwn(), MAKEINTRESOURCEW(100));
  SetIcon(icon, true);
  SetIcon(icon, false);
  const DLGCTLINFO anchors[] = {
      {kServerCombo, QDUI_ELASTICX, 100}, {kTree, QDUI_ELASTICX, 100},     {kTree, QDUI_ELASTICY, 100},
      {kAccountText, QDUI_ELASTICX, 100}, {kAccountText, QDUI_MOVEY, 100}, {5346, QDUI_MOVEY, 100},
      {kAddServer, QDUI_MOVEX, 100},      {2177, QDUI_MOVEY, 100},         {2177, QDUI_ELASTICX, 100},
      {kBranchRadio, QDUI_MOVEY, 100},    {kBranchCombo, QDUI_MOVEY, 100}, {kBranchCombo, QDUI_ELASTICX, 100},
      {kTagRadio, QDUI_MOVEY, 100},       {kTagCombo, QDUI_MOVEY, 100},    {kTagCombo, QDUI_ELASTICX, 100},
      {kCheckoutButton, QDUI_MOVEX, 100}, {kCheckoutButton, QDUI_MOVEY, 100}, {IDCANCEL, QDUI_MOVEX, 100},
      {IDCANCEL, QDUI_MOVEY, 100}};
  SetControlProperty(anchors, sizeof anchors / sizeof anchors[0]);
  // Starts with no account and checkout disabled; both change once a server answers and a
  // repository is selected.
  SetDlgItemText(kAccountText, L"");
  ::EnableWindow(::GetDlgItem(m_hWnd, kCheckoutButton), FALSE);
  std::vector<std::wstring> hosts = zorcollab::readHostList();
  if (!hosts.empty()) {
    for (const std::wstring& host : hosts)
      servers.AddString(host.c_str());
    const std::wstring last = zorcollab::getClientString(L"LastServer");
    // Falls back to the first host when no last server is stored or it has left the host list.
    int chosen = last.empty() ? CB_ERR : servers.FindStringExact(-1, last.c_str());
    servers.SetCurSel(chosen == CB_ERR ? 0 : chosen);
    std::wstring server;
    servers.GetLBText(servers.GetCurSel(), server);
    listRepos(server);
  }
  DWORD base = 0;
  // Restores the choice that onCheckout stored. Without a stored value method keeps its default 0,
  // the branch.
  if (GetDialogData(L"RefBase", base))
    method = static_cast<int>(base);
  CheckRadioButton(kBranchRadio, kTagRadio, method == 1 ? kTagRadio : kBranchRadio);
  updateControls();
  return true;
}

void CAddProjectDlg::updateControls() {
  // The checkout button's state decides for the radios and combos too, so callers must set the
  // button first. Of the two combos only the one that matches method is enabled.
  const bool able = ::IsWindowEnabled(::GetDlgItem(m_hWnd, kCheckoutButton));
  ::EnableWindow(::GetDlgItem(m_hWnd, kBranchRadio), able);
  ::EnableWindow(::GetDlgItem(m_hWnd, kTagRadio), able);
  ::EnableWindow(::GetDlgItem(m_hWnd, kBranchCombo), able && method == 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, kTagCombo), able && method == 1);
}

// Tries the saved login first and asks the user only if that is not accepted. The tree is emptied
// before connecting, so a failure leaves no repositories of another server on view.
void CAddProjectDlg::listRepos(const std::wstring& server) {
  ::EnableWindow(::GetDlgItem(m_hWnd, kCheckoutButton), FALSE);
  updateControls();
  tree.DeleteAllItems();
  SetDlgItemText(kAccountText, L"");
  wchar_t account[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
  gAdminSession* session = nullptr;
  int32_t status = 0;
  if (gCookieRead(server.c_str(), kServerKey, account, code))
    status = gAdminLoginRms(server.c_str(), account, code, true, false, &session);
  if (status != kLoginAccepted) {
    gAdminLogoutRms(session);
    // Forgotten once logged out, so the later logout cannot get the ended session again if the
    // second attempt opens none.
    session = nullptr;
    CLoginDlg login(server.c_str());
    if (login.DoModal() != IDOK)
      return;
    // The accepted dialog is expected to have saved the login, so it is read back from the cookie.
    if (gCookieRead(server.c_str(), kServerKey, account, code))
      status = gAdminLoginRms(server.c_str(), account, code, true, false, &session);
  }
  gJson* repositories = nullptr;
  if (status != kLoginAccepted || !gAdminListRepo(session, &repositories)) {
    AfxMessageBox(resText(3008, L"服务器连接错误，请确认有权访问该服务器!").c_str(), MB_OK);
    gAdminLogoutRms(session);
    return;
  }
  gAdminLogoutRms(session);
  SetDlgItemText(kAccountText, account);
  HTREEITEM root = tree.InsertItem(server.c_str(), 0, 0);
  for (uint64_t i = 0; i < gJsonArraySize(repositories); ++i) {
    const gJson* entry = gJsonArrayAt(repositories, i);
    const wchar_t* ownerName = gJsonPathGetString(entry, L"owner");
    const wchar_t* repoName = gJsonPathGetString(entry, L"repo");
    if (!ownerName || !repoName)
      continue;
    HTREEITEM ownerItem = nullptr;
    // Looks for an existing owner node without regard to case, so "Acme" and "acme" share the node
    // under the spelling that came first.
    for (HTREEITEM child = tree.GetChildItem(root); child && !ownerItem; child = tree.GetNextSiblingItem(child))
      if (wcscasecmp(tree.GetItemText(child).c_str(), ownerName) == 0)
        ownerItem = child;
    if (!ownerItem) {
      ownerItem = tree.InsertItem(ownerName, 0, 0, root);
      tree.Expand(root, TVE_EXPAND);
    }
    HTREEITEM repoItem = tree.InsertItem(repoName, 0, 0, ownerItem);
    // Marks repository nodes. Server and owner nodes keep 0, which is how isRepository tells them
    // apart.
    tree.SetItemData(repoItem, 1);
    tree.Expand(ownerItem, TVE_EXPAND);
  }
  gJsonFree(repositories);
  // Selecting the server node leaves checkout disabled until the user picks a repository.
  tree.SelectItem(root);
}

bool CAddProjectDlg::isRepository(HTREEITEM item) const {
  return item && tree.GetItemData(item) == 1;
}

// The tag combo owns one allocated id per item, so it must be emptied through here and not by
// ResetContent alone, which would lose the pointers.
void CAddProjectDlg::freeTagIds() {
  for (int i = 0; i < tags.GetCount(); ++i)
    gOidFree(reinterpret_cast<gOid*>(tags.GetItemData(i)));
  tags.ResetContent();
}

void CAddProjectDlg::loadRefs() {
  freeTagIds();
  branches.ResetContent();
  HTREEITEM item = tree.GetSelectedItem();
  if (!isRepository(item))
    return;
  HTREEITEM ownerItem = tree.GetParentItem(item);
  // The tree is server, owner, repository, so the server's address is the text two levels up.
  const std::wstring server = tree.GetItemText(tree.GetParentItem(ownerItem));
  const std::wstring url = server + L"/repos/" + tree.GetItemText(ownerItem) + L"/" + tree.GetItemText(item);
  // The server lists heads to a logged-in user: the login saved for it.
  wchar_t keptAccount[G_LOGIN_TEXT_MAX] = L"", keptName[G_LOGIN_TEXT_MAX] = L"", keptCode[G_LOGIN_TEXT_MAX] = L"";
  // The login used for remote access is shared state. It is set aside here, replaced for the
  // listing and put back afterwards.
  const bool kept = gLoginInfoGet(keptAccount, keptName, keptCode);
  wchar_t account[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
  if (gCookieRead(server.c_str(), kServerKey, account, code))
    gLoginInfoSet(account, nullptr, code);
  gRemoteHeadList* heads = nullptr;
  if (gRemote* remote = gRemoteAnonymous(url.c_str(), nullptr)) {
    gPathSpec* spec = gPathSpecNew(nullptr, 2);
    heads = gRemoteListHeads(remote, spec);
    gPathSpecFree(spec);
    gRemoteClose(remote);
  }
  // Cleared in any case, so that this server's login does not stay active when there was none
  // before.
  gLoginInfoClear();
  if (kept)
    gLoginInfoSet(keptAccount, *keptName ? keptName : nullptr, keptCode);
  for (uint64_t i = 0; heads && i < gRemoteHeadListLength(heads); ++i) {
    const gRemoteHead* head = gRemoteHeadListEntry(heads, i);
    if (gRemoteHeadIsSymbolic(head))
      continue;
    if (gRemoteHeadIsBranch(head)) {
      // Shown under a translated name; onCheckout translates the selection back with false.
      branches.AddString(gBranchXlateName(gRemoteHeadShorthand(head), true));
    } else {
      int at = tags.AddString(gRemoteHeadShorthand(head));
      // The heads are freed after the loop, so the tag needs its own copy of the id. It is stored
      // at the index AddString returned, which in a sorted combo need not be the last.
      gOid* id = gOidNew();
      gOidCopy(id, gRemoteHeadTarget(head));
      tags.SetItemData(at, reinterpret_cast<DWORD_PTR>(id));
    }
  }
  gRemoteHeadListFree(heads);
  if (branches.GetCount() > 0)
    branches.SetCurSel(0);
  if (tags.GetCount() > 0)
    tags.SetCurSel(0);
}

void CAddProjectDlg::onServerChanged() {
  const int selected = servers.GetCurSel();
  if (selected < 0) {
    tree.DeleteAllItems();
    return;
  }
  std::wstring server;
  servers.GetLBText(selected, server);
  listRepos(server);
}

void CAddProjectDlg::onAddServer() {
  CLoginDlg login(nullptr);
  if (login.DoModal() != IDOK)
    return;
  // A server already in the combo is selected again rather than listed twice.
  int at = servers.FindStringExact(-1, login.serverUrl.c_str());
  if (at == CB_ERR)
    at = servers.AddString(login.serverUrl.c_str());
  servers.SetCurSel(at);
  // Selecting by code sends no change notification, so the repositories are listed explicitly.
  listRepos(login.serverUrl);
}

void CAddProjectDlg::onMethodClicked() {
  method = IsDlgButtonChecked(kTagRadio) == BST_CHECKED ? 1 : 0;
  updateControls();
}

void CAddProjectDlg::onTreeSelection(NMHDR*, LRESULT*) {
  ::EnableWindow(::GetDlgItem(m_hWnd, kCheckoutButton), isRepository(tree.GetSelectedItem()));
  // Must follow the button's change, whose state it reads.
  updateControls();
  loadRefs();
}

void CAddProjectDlg::onTreeDoubleClick(NMHDR*, LRESULT*) {
  if (isRepository(tree.GetSelectedItem()))
    onCheckout();
}

void CAddProjectDlg::onTreeCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
  // Item stages are sent only if they are requested here, so the colouring below depends on this
  // answer.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
    return;
  }
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && (draw->nmcd.uItemState & CDIS_SELECTED) &&
      ::GetFocus() != tree.m_hWnd) {
    // Keeps the selected node visible while the focus is elsewhere. Colours are stored as blue,
    // green, red, so 0xDC8000 is blue 220, green 128, red 0, under white text.
    draw->clrText = 0xFFFFFF;
    draw->clrTextBk = 0xDC8000;
  }
  *result = CDRF_DODEFAULT;
}

// Also reached by double click and through OnOK. It fills the result members and closes the dialog
// only when a repository and a branch or tag are chosen.
void CAddProjectDlg::onCheckout() {
  HTREEITEM item = tree.GetSelectedItem();
  HTREEITEM ownerItem = item ? tree.GetParentItem(item) : nullptr;
  HTREEITEM root = ownerItem ? tree.GetParentItem(ownerItem) : nullptr;
  // Accepts only a node exactly two levels below a top node, since the address is built from all
  // three texts.
  if (!isRepository(item) || !root || tree.GetParentItem(root))
    return;
  serverUrl = tree.GetItemText(root);
  owner = tree.GetItemText(ownerItem);
  repo = tree.GetItemText(item);
  branch.clear();
  // Cleared first, because a zero revision is how the caller recognizes a branch checkout.
  gOidZero(&revision);
  std::wstring chosen;
  if (method == 0 && branches.GetCurSel() >= 0) {
    branches.GetLBText(branches.GetCurSel(), chosen);
    branch = gBranchXlateName(chosen.c_str(), false);
  } else if (method == 1 && tags.GetCurSel() >= 0) {
    tags.GetLBText(tags.GetCurSel(), chosen);
    // A tag is checked out on a branch named after it: "v1" gives "tag_v1", fixed to the tag's
    // revision.
    branch = L"tag_" + chosen;
    gOidCopy(&revision, reinterpret_cast<const gOid*>(tags.GetItemData(tags.GetCurSel())));
  } else {
    ::MessageBoxW(m_hWnd, resText(4142, L"请选择一个有效的方案或者里程碑进行检出。").c_str(), gProductName(),
                  MB_OK | MB_ICONERROR);
    return;
  }
  std::wstring lastServer;
  servers.GetLBText(servers.GetCurSel(), lastServer);
  zorcollab::setClientString(L"LastServer", lastServer.c_str());
  SetDialogData(L"RefBase", static_cast<DWORD>(method));
  EndDialog(IDOK);
}

void CAddProjectDlg::OnDestroy() {
  // The ids are freed while the combo window still exists, because they can be read only from its
  // items.
  freeTagIds();
  CAcUiDialogEx::OnDestroy();
}

void CMethodDlg::DoDataExchange(CDataExchange* exchange) {
  // Turns the checked radio into its index within the group, counted from 0, which is the number
  // changeWorkRoot acts on.
  DDX_Radio(exchange, kFirstRadio, method);
}
