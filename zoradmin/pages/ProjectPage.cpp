/*
 * Runs the page on which a project is chosen and its roles, directories, settings and default
 * privilege are edited. The project box is the shared state: its "owner/name" text is split again
 * by GetSelectedProject whenever a handler needs the project. Choosing a project leads to
 * ReloadProject, which refills both trees and the default privilege, and selecting a directory
 * leads to ReloadSettings, which refills the settings list. Toolbar and menu commands share the
 * same ids and are mostly passed on to the tree or list concerned. Session, images and login name
 * come from the parent dialog.
 */
#include "pages/ProjectPage.h"

#include "app/Settings.h"
#include "app/Texts.h"
#include "controls/ContextMenu.h"
#include "controls/Layout.h"
#include "controls/ToolButtons.h"
#include "main/MainDialog.h"
#include "mfc/DialogDriver.h"
#include "mfc/WinApp.h"
#include "pages/GroupTree.h"
#include "pages/NameInputDlg.h"
#include "pages/UserDialogs.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace {

// Only the two default-privilege calls are compared with this value here; the calls that list,
// create, rename, delete or clone projects, and the one that lists directories, are tested as
// plain true or false.
const int kAccepted = 100;
// The slash must stay in this set: the project box joins owner and name with it, and
// GetSelectedProject splits the text there.
const wchar_t kForbidden[] = L"<>/\\\":;?*|,=`@&#$^~% \t\r\n";

const ToolButton kRoleButtons[] = {
    {5010, 16, 2328, L"创建新角色"},     {5011, 17, 2323, L"删除选中角色"},     {5012, 18, 2324, L"重命名"},
    {5013, 20, 2325, L"添加部门到此角色"}, {5014, 19, 2326, L"添加人员到此角色"}, {5015, 21, 2327, L"移除成员"},
};
const ToolButton kPathButtons[] = {
    {5016, 24, 2251, L"新建目录"}, {5017, 25, 2260, L"删除目录"}, {5018, 26, 2255, L"重命名目录"}};
const ToolButton kSettingButtons[] = {
    {5019, 28, 2261, L"添加权限设置"}, {5020, 29, 2262, L"删除设置"}, {5021, 30, 2263, L"清除当前目录的所有设置"}};

std::wstring selectedText(const CComboBox& box) {
  std::wstring text;
  if (box.GetCurSel() >= 0)
    box.GetLBText(box.GetCurSel(), text);
  return text;
}

// Letter case is ignored, so "ann/Tools" counts as present when the box holds "ann/tools".
bool boxHolds(const CComboBox& box, const std::wstring& text) {
  for (int i = 0; i < box.GetCount(); ++i) {
    std::wstring entry;
    box.GetLBText(i, entry);
    if (zoradmin::sameIgnoringCase(entry, text))
      return true;
  }
  return false;
}

void enable(CWnd& page, int id, bool on) {
  ::EnableWindow(::GetDlgItem(page.m_hWnd, id), on);
}


}  // namespace

BEGIN_MESSAGE_MAP(CZorPageProject, CZorPropertyPage)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_BN_CLICKED(kNewProject, OnNewProject)
  ON_BN_CLICKED(kRenameProject, OnRenameProject)
  ON_BN_CLICKED(kDeleteProject, OnDeleteProject)
  ON_BN_CLICKED(kFromTemplate, OnFromTemplate)
  ON_CBN_CLOSEUP(kProjectBox, OnProjectChosen)
  ON_CBN_CLOSEUP(kDefaultBox, OnDefaultChosen)
  ON_NOTIFY(TVN_SELCHANGEDW, kPathTree, OnPathSelected)
  ON_NOTIFY(NM_RCLICK, kRoleTree, OnRoleTreeRightClick)
  ON_NOTIFY(NM_RCLICK, kPathTree, OnPathTreeRightClick)
  ON_NOTIFY(NM_RCLICK, kSettingList, OnSettingsRightClick)
  ON_NOTIFY_RANGE(TTN_NEEDTEXTW, kNewRole, kClearSettings, OnToolTip)
  ON_COMMAND(kNewRole, OnNewRole)
  ON_COMMAND(kDeleteRole, OnDeleteRole)
  ON_COMMAND(kRenameRole, OnRenameRole)
  ON_COMMAND(kAddDepartment, OnAddDepartment)
  ON_COMMAND(kAddUsers, OnAddUsers)
  ON_COMMAND(kRemoveMember, OnRemoveMember)
  ON_COMMAND(kNewDirectory, OnNewDirectory)
  ON_COMMAND(kDeleteDirectory, OnDeleteDirectory)
  ON_COMMAND(kRenameDirectory, OnRenameDirectory)
  ON_COMMAND(kAddSetting, OnAddSetting)
  ON_COMMAND(kDeleteSettings, OnDeleteSettings)
  ON_COMMAND(kClearSettings, OnClearSettings)
END_MESSAGE_MAP()

CZorPageProject::CZorPageProject() : CZorPropertyPage(kTemplateId) {}

// Gives null when the parent is not the main dialog; Session and Images then return null and
// LoginName an empty string, so callers need no check of their own.
CZorMainDialog* CZorPageProject::Main() const {
  return dynamic_cast<CZorMainDialog*>(GetParent());
}

gAdminSession* CZorPageProject::Session() const {
  return Main() ? Main()->Session() : nullptr;
}

CImageList* CZorPageProject::Images() const {
  return Main() ? &Main()->Images() : nullptr;
}

std::wstring CZorPageProject::LoginName() const {
  return Main() ? Main()->LoginName() : std::wstring();
}

bool CZorPageProject::OnInitDialog() {
  CZorPropertyPage::OnInitDialog();
  // The horizontal numbers depend on each other. The role tree grows by 40, the path tree moves by
  // 40 and grows by 30, and the setting list moves by 70 and grows by 30. Each column thus moves
  // by what the columns to its left grow, and the growths add up to 100; changing one number means
  // adjusting its neighbours.
  static const ControlTag kLayout[] = {
      {kProjectBox, kGrowWidth, 100},   {kNewProject, kMoveRight, 100},  {kRenameProject, kMoveRight, 100},
      {kDeleteProject, kMoveRight, 100}, {kFromTemplate, kMoveRight, 100}, {2031, kGrowHeight, 100},
      {2031, kGrowWidth, 40},           {kRoleTree, kGrowHeight, 100},   {kRoleTree, kGrowWidth, 40},
      {2032, kMoveRight, 40},           {2032, kGrowHeight, 100},        {2032, kGrowWidth, 60},
      {kPathTree, kGrowHeight, 100},    {kPathTree, kGrowWidth, 30},     {kPathTree, kMoveRight, 40},
      {kSettingList, kGrowHeight, 100}, {kSettingList, kGrowWidth, 30},  {kSettingList, kMoveRight, 70},
      {2037, kMoveDown, 100},           {2037, kGrowWidth, 30},          {2038, kMoveDown, 100},
      {2038, kMoveRight, 40},           {2038, kGrowWidth, 30},          {2036, kMoveRight, 70},
      {2036, kMoveDown, 100},           {kDefaultBox, kMoveRight, 70},   {kDefaultBox, kMoveDown, 100},
      {kDefaultBox, kGrowWidth, 30},
  };
  AddControlTags(kLayout);
  m_projects.SubclassDlgItem(kProjectBox, this);
  m_default.SubclassDlgItem(kDefaultBox, this);
  m_roles.SubclassDlgItem(kRoleTree, this);
  m_roles.SetPickers(this);
  m_paths.SubclassDlgItem(kPathTree, this);
  m_settings.SubclassDlgItem(kSettingList, this);
  MakeToolBar(m_toolBars[0], this, AFX_IDW_TOOLBAR, Images(), kRoleButtons, std::size(kRoleButtons));
  MakeToolBar(m_toolBars[1], this, AFX_IDW_TOOLBAR + 1, Images(), kPathButtons, std::size(kPathButtons));
  MakeToolBar(m_toolBars[2], this, AFX_IDW_TOOLBAR + 2, Images(), kSettingButtons, std::size(kSettingButtons));
  PlaceToolBars();
  // The default box needs its entries before ReloadProject runs, which selects one of them by its
  // item data.
  FillPrivilegeChoices(m_default);
  LoadProjectList();
  if (m_projects.GetCount() > 0) {
    const std::wstring last =
        AfxGetApp() ? AfxGetApp()->GetProfileString(L"SessionInfo", L"Last Project") : std::wstring();
    // Falls back to the first project when no name was stored or the stored one is no longer in
    // the list.
    int chosen = 0;
    for (int i = 0; !last.empty() && i < m_projects.GetCount(); ++i) {
      std::wstring entry;
      m_projects.GetLBText(i, entry);
      if (zoradmin::sameIgnoringCase(entry, last)) {
        chosen = i;
        break;
      }
    }
    m_projects.SetCurSel(chosen);
    ReloadProject();
  }
  return true;
}

// The parent gets WM_DESTROY before its child windows are destroyed, so the project box can still
// be read here. Without a selection an empty name is stored, which OnInitDialog treats as none.
void CZorPageProject::OnDestroy() {
  if (AfxGetApp())
    AfxGetApp()->WriteProfileString(L"SessionInfo", L"Last Project", selectedText(m_projects).c_str());
  Default();
}

void CZorPageProject::PlaceToolBars() {
  PositionToolBar(&m_toolBars[0], this, &m_roles);
  PositionToolBar(&m_toolBars[1], this, &m_paths);
  PositionToolBar(&m_toolBars[2], this, &m_settings);
}

// The toolbars are positioned against the trees and the list, so they are placed again after the
// base class has handled the new size.
void CZorPageProject::OnSize(UINT type, int width, int height) {
  CZorPropertyPage::OnSize(type, width, height);
  PlaceToolBars();
}

// The message map sends the whole id range from kNewRole to kClearSettings here, so the three
// button tables are tried in turn until one answers. A new toolbar command has to lie within that
// range.
void CZorPageProject::OnToolTip(UINT id, NMHDR* header, LRESULT*) {
  if (!AnswerToolTip(kRoleButtons, std::size(kRoleButtons), id, header) &&
      !AnswerToolTip(kPathButtons, std::size(kPathButtons), id, header))
    AnswerToolTip(kSettingButtons, std::size(kSettingButtons), id, header);
}

// Fills the box only; the caller selects an entry and reloads the project afterwards.
// Administrators see all listed projects, other logins just those whose owner equals their name,
// ignoring case. If the call fails, the box stays empty.
void CZorPageProject::LoadProjectList() {
  m_projects.ResetContent();
  gJson* list = nullptr;
  if (!gAdminListRepo(Session(), &list) || !list) {
    gJsonFree(list);
    return;
  }
  const std::wstring login = LoginName();
  const bool administrator = zoradmin::isAdministrator(login);
  for (size_t i = 0; i < gJsonArraySize(list); ++i) {
    const gJson* entry = gJsonArrayAt(list, i);
    const wchar_t* owner = gJsonPathGetString(entry, L"owner");
    const wchar_t* repo = gJsonPathGetString(entry, L"repo");
    if (owner && repo && (administrator || zoradmin::sameIgnoringCase(owner, login)))
      m_projects.AddString((std::wstring(owner) + L"/" + repo).c_str());
  }
  gJsonFree(list);
}

bool CZorPageProject::GetSelectedProject(std::wstring& owner, std::wstring& repository) const {
  const std::wstring text = selectedText(m_projects);
  // Splits at the first slash: "ann/tools" gives owner "ann" and repository "tools". When false is
  // returned, both output strings are left as they were.
  const size_t slash = text.find(L'/');
  if (text.empty() || slash == std::wstring::npos)
    return false;
  owner = text.substr(0, slash);
  repository = text.substr(slash + 1);
  return true;
}

void CZorPageProject::ReloadProject() {
  // All three views are emptied before the project is looked up, so nothing of the previous
  // project remains when none is selected.
  m_roles.DeleteAllItems();
  m_paths.DeleteAllItems();
  m_settings.DeleteAllItems();
  std::wstring owner, repository;
  if (!GetSelectedProject(owner, repository))
    return;
  m_roles.LoadRoles(Session(), owner, repository, Images());
  m_paths.SetProject(Session(), owner, repository);
  m_paths.SetImageList(Images());
  m_paths.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  // The root must exist before the directories are read, since InsertPath hangs every path below
  // it.
  HTREEITEM root = m_paths.InsertItem(repository.c_str(), 0, 0);
  gJson* folders = nullptr;
  if (gAdminRepoDirectories(Session(), owner.c_str(), repository.c_str(), nullptr, &folders) && folders)
    for (size_t i = 0; i < gJsonArraySize(folders); ++i)
      if (const wchar_t* path = gJsonGetString(gJsonArrayAt(folders, i)))
        m_paths.InsertPath(path, root);
  gJsonFree(folders);
  m_paths.Expand(root, TVE_EXPAND);
  int32_t value = 0;
  // The entry is found by its item data, not its position: a value of 48 selects the entry to
  // which FillPrivilegeChoices attached 48.
  if (gAdminDefaultPrivilege(Session(), owner.c_str(), repository.c_str(), &value) == kAccepted)
    for (int i = 0; i < m_default.GetCount(); ++i)
      if (static_cast<int32_t>(m_default.GetItemData(i)) == value)
        m_default.SetCurSel(i);
  m_paths.SelectItem(root);
  // SelectItem may already have caused a load through TVN_SELCHANGED and OnPathSelected, but that
  // notification comes only when the selection changes. A second load does no harm to the rows,
  // because LoadSettings clears the list first.
  ReloadSettings();
}

void CZorPageProject::ReloadSettings() {
  m_settings.DeleteAllItems();
  std::wstring owner, repository;
  // GetItemPath returns an empty string both for the root and for no selection, so the selection
  // is checked separately before an empty path is taken to mean the root.
  if (!m_paths.GetSelectedItem() || !GetSelectedProject(owner, repository))
    return;
  std::wstring path = m_paths.GetItemPath();
  // The server call gets "/" for the root directory, and LoadSettings keeps that path for later
  // edits of the list.
  m_settings.LoadSettings(Session(), owner, repository, path.empty() ? L"/" : path, Images());
}

// Only the roles are read again when the page is shown; the directory tree, its selection and the
// settings list stay as they are.
void CZorPageProject::OnActivatePage(bool active) {
  std::wstring owner, repository;
  if (active && GetSelectedProject(owner, repository)) {
    m_roles.DeleteAllItems();
    m_roles.LoadRoles(Session(), owner, repository, Images());
  }
}

// CBN_CLOSEUP arrives whenever the list closes, so picking the same project again also reloads it.
void CZorPageProject::OnProjectChosen() {
  ReloadProject();
}

// The nonzero result tells the control to skip its default handling of the right click. The menu
// depends on the item hit: empty space or the root offers a new role, a role its own commands, a
// member its removal, and other items get no menu.
void CZorPageProject::OnRoleTreeRightClick(NMHDR*, LRESULT* result) {
  *result = 1;
  std::wstring owner, repository;
  if (!GetSelectedProject(owner, repository))
    return;
  HTREEITEM item = SelectItemAtCursor(m_roles);
  if (!item || item == m_roles.GetRootItem())
    ShowContextMenu(this, {{2613, L"新建角色(&A)", kNewRole}});
  else if (m_roles.IsRole(item))
    ShowContextMenu(this, {{2614, L"删除角色(&D)", kDeleteRole},
                           {2271, L"角色重命名(&R)", kRenameRole},
                           {2272, L"添加部门(&G)", kAddDepartment},
                           {2273, L"添加人员(&U)", kAddUsers}});
  else if (m_roles.IsMember(item))
    ShowContextMenu(this, {{2329, L"移除成员(&E)", kRemoveMember}});
}

void CZorPageProject::OnPathTreeRightClick(NMHDR*, LRESULT* result) {
  *result = 1;
  SelectItemAtCursor(m_paths);
  // The menu follows whatever is selected after the click, not the item hit. The root offers only
  // a new subdirectory, matching the buttons UpdateCommandStates disables for it.
  HTREEITEM selected = m_paths.GetSelectedItem();
  if (!selected)
    return;
  if (selected == m_paths.GetRootItem())
    ShowContextMenu(this, {{2615, L"添加子目录(&A)", kNewDirectory}});
  else
    ShowContextMenu(this, {{2615, L"添加子目录(&A)", kNewDirectory},
                           {2616, L"删除目录(&D)", kDeleteDirectory},
                           {2617, L"重命名(&R)", kRenameDirectory}});
}

void CZorPageProject::OnSettingsRightClick(NMHDR*, LRESULT* result) {
  *result = 1;
  if (m_settings.GetSelectedCount() > 0)
    ShowContextMenu(this, {{2275, L"删除设置(&D)", kDeleteSettings}, {2276, L"清除所有设置(&C)", kClearSettings}});
}

void CZorPageProject::OnPathSelected(NMHDR*, LRESULT*) {
  ReloadSettings();
}

void CZorPageProject::OnDefaultChosen() {
  std::wstring owner, repository;
  const int chosen = m_default.GetCurSel();
  if (chosen < 0 || !GetSelectedProject(owner, repository))
    return;
  if (gAdminSetDefaultPrivilege(Session(), owner.c_str(), repository.c_str(),
                                static_cast<int32_t>(m_default.GetItemData(chosen))) != kAccepted)
    zoradmin::message(zoradmin::text(2274, L"默认权限修改失败!"));
}

// A name counts as taken when the box already holds it under the given owner, so the same name
// under another owner is accepted. That test comes before the character test, and after either
// message the question is asked again. With checkCharacters set, "my app" is refused for its
// space. Cancelling is the only way to get false.
bool CZorPageProject::AskProjectName(const std::wstring& title, const std::wstring& prompt, const std::wstring& owner,
                                     bool checkCharacters, std::wstring& name) {
  for (;;) {
    if (!AskName(title, prompt, name))
      return false;
    if (boxHolds(m_projects, owner + L"/" + name)) {
      zoradmin::message(zoradmin::text(2266, L"项目名称已经被占用."));
      continue;
    }
    if (checkCharacters && name.find_first_of(kForbidden) != std::wstring::npos) {
      zoradmin::message(zoradmin::invalidNameText());
      continue;
    }
    return true;
  }
}

void CZorPageProject::ShowNewProject(const std::wstring& text) {
  // Selecting from code sends no CBN_CLOSEUP, so OnProjectChosen does not run and ReloadProject
  // must be called here. AddString returns the entry's real index, which holds in a sorted box
  // too.
  m_projects.SetCurSel(m_projects.AddString(text.c_str()));
  ReloadProject();
}

void CZorPageProject::OnNewProject() {
  const std::wstring login = LoginName();
  std::wstring name;
  if (!AskProjectName(zoradmin::text(2264, L"创建新项目"), zoradmin::text(2265, L"输入新项目的名称: "), login, true,
                      name))
    return;
  if (gAdminCreateRepo(Session(), login.c_str(), name.c_str()))
    ShowNewProject(login + L"/" + name);
  else
    zoradmin::message(zoradmin::serverErrorText());
}

void CZorPageProject::OnRenameProject() {
  std::wstring owner, repository, name;
  if (!GetSelectedProject(owner, repository))
    return;
  const std::wstring prompt = zoradmin::format(2268, L"指定项目 %s 的新名称 : ", CompactText(repository, this));
  // The name is checked against the project's present owner rather than the login, since an
  // administrator may rename someone else's project and the owner stays the same.
  if (!AskProjectName(zoradmin::text(2269, L"项目更名"), prompt, owner, true, name))
    return;
  if (!gAdminRenameRepo(Session(), owner.c_str(), repository.c_str(), name.c_str())) {
    zoradmin::message(zoradmin::serverErrorText());
    return;
  }
  // The old entry has to go first, while it is still the selected one; ShowNewProject moves the
  // selection to the new entry.
  m_projects.DeleteString(m_projects.GetCurSel());
  ShowNewProject(owner + L"/" + name);
}

void CZorPageProject::OnDeleteProject() {
  std::wstring owner, repository;
  if (!GetSelectedProject(owner, repository))
    return;
  const std::wstring question = zoradmin::format(2270, L"确定删除项目 %s?", CompactText(repository, this));
  if (zoradmin::message(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (gAdminDestroyRepo(Session(), owner.c_str(), repository.c_str()))
    m_projects.DeleteString(m_projects.GetCurSel());
  else
    zoradmin::message(zoradmin::serverErrorText());
  // Deleting the selected entry leaves the box without a selection, so the first project is taken
  // next. In an empty box the index is -1, and ReloadProject then just clears the views.
  m_projects.SetCurSel(m_projects.GetCount() > 0 ? 0 : -1);
  ReloadProject();
}

void CZorPageProject::OnFromTemplate() {
  std::wstring owner, repository, name;
  if (!GetSelectedProject(owner, repository))
    return;
  const std::wstring login = LoginName();
  // The server judges the name's characters here.
  if (!AskProjectName(zoradmin::text(2331, L"以当前项目为模板创建项目"),
                      zoradmin::text(2332, L"复制目录结构和权限, 请输入新项目的名称: "), login, false, name))
    return;
  // The new project comes first and belongs to the login; the template follows with its own owner,
  // who may be someone else.
  if (gAdminCloneRepo(Session(), login.c_str(), name.c_str(), owner.c_str(), repository.c_str()))
    ShowNewProject(login + L"/" + name);
  else
    zoradmin::message(zoradmin::serverErrorText());
}

void CZorPageProject::OnNewRole() {
  m_roles.NewRole();
  // Settings rows are tied to role names, so the list is read again after the role commands;
  // otherwise a deleted or renamed role could still be shown under its old name.
  ReloadSettings();
}

void CZorPageProject::OnDeleteRole() {
  m_roles.DeleteRole();
  ReloadSettings();
}

void CZorPageProject::OnRenameRole() {
  m_roles.RenameRole();
  ReloadSettings();
}

void CZorPageProject::OnRenameDirectory() {
  m_paths.RenameDirectory();
  // Renaming keeps the same item selected, so the list must be reloaded explicitly to take over
  // the new path. With the old one still stored, its next edit would be sent for a directory name
  // that is no longer in use.
  ReloadSettings();
}

// Derives every button's state from the current selections, without asking the server, so it has
// to run again after they change.
void CZorPageProject::UpdateCommandStates() {
  std::wstring owner, repository;
  const bool project = GetSelectedProject(owner, repository);
  for (int id : {kRenameProject, kDeleteProject, kFromTemplate})
    enable(*this, id, project);
  HTREEITEM roleItem = m_roles.GetSelectedItem();
  const bool role = m_roles.IsRole(roleItem);
  m_toolBars[0].EnableButton(kNewRole, project);
  for (UINT id : {kDeleteRole, kRenameRole, kAddDepartment, kAddUsers})
    m_toolBars[0].EnableButton(id, role);
  m_toolBars[0].EnableButton(kRemoveMember, m_roles.IsMember(roleItem));
  HTREEITEM directory = m_paths.GetSelectedItem();
  m_toolBars[1].EnableButton(kNewDirectory, directory != nullptr);
  // Only the root has no parent item, so this keeps it from being deleted or renamed, while new
  // subdirectories and settings remain possible on it.
  m_toolBars[1].EnableButton(kDeleteDirectory, directory && m_paths.GetParentItem(directory));
  m_toolBars[1].EnableButton(kRenameDirectory, directory && m_paths.GetParentItem(directory));
  m_toolBars[2].EnableButton(kAddSetting, directory != nullptr);
  // Deleting needs selected rows, whereas clearing acts on the whole directory and needs only a
  // row to exist.
  m_toolBars[2].EnableButton(kDeleteSettings, m_settings.GetSelectedCount() > 0);
  m_toolBars[2].EnableButton(kClearSettings, m_settings.GetItemCount() > 0);
}

void CZorPageProject::OnAddDepartment() {
  m_roles.AddDepartment();
}

void CZorPageProject::OnAddUsers() {
  m_roles.AddUsers();
}

void CZorPageProject::OnRemoveMember() {
  m_roles.RemoveMember();
}

void CZorPageProject::OnNewDirectory() {
  m_paths.NewDirectory();
}

void CZorPageProject::OnDeleteDirectory() {
  m_paths.DeleteDirectory();
}

void CZorPageProject::OnAddSetting() {
  m_settings.AddSetting();
}

void CZorPageProject::OnDeleteSettings() {
  m_settings.DeleteSettings();
}

void CZorPageProject::OnClearSettings() {
  m_settings.ClearSettings();
}

// Cancelling gives -1, so the role tree must test for it before using the result as a department.
int CZorPageProject::PickDepartment(gAdminSession* session, CImageList* images) {
  CGroupTreeDlg dialog(session, images);
  return dialog.DoModal() == IDOK ? dialog.department : -1;
}

// Cancelling gives an empty vector, so the role tree needs no separate flag to learn that there is
// nobody to add.
std::vector<std::wstring> CZorPageProject::PickUsers(gAdminSession* session, CImageList* images) {
  CUserListDlg dialog(session, images);
  return dialog.DoModal() == IDOK ? dialog.chosen : std::vector<std::wstring>{};
}
