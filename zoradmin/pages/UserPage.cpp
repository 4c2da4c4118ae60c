/*
 * Runs the page that lists the server's accounts, with a toolbar, a context menu and a search
 * field. The list is loaded from the server each time the page is activated, and the commands act
 * on its selected rows through the session it was loaded with. After a new or changed account only
 * that record is fetched, while an import reloads everything. Edits that may affect the
 * departments also set groupTreeStale in the main dialog.
 */
#include "pages/UserPage.h"

#include <iterator>

#include "app/Texts.h"
#include "controls/ContextMenu.h"
#include "controls/Layout.h"
#include "controls/ToolButtons.h"
#include "main/MainDialog.h"
#include "mfc/DialogDriver.h"
#include "pages/UserDialogs.h"
#include "transfer/UserExportDlg.h"
#include "transfer/UserImportDlg.h"
#include "win/Message.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace {

// Feeds both the toolbar and its tool tips, so a button added here gets both; it still needs its
// ON_COMMAND entry below.
const ToolButton kButtons[] = {
    {3010, 5, 2316, L"添加新用户"},
    {3011, 6, 2317, L"修改选定用户信息"},
    {3012, 7, 2318, L"删除选定用户"},
    {3013, 8, 2319, L"重置用户的登录密码"},
    {3014, 31, 2343, L"将用户信息和部门设置导出为表格文件"},
    {3015, 32, 2344, L"从表格文件导入用户信息和部门设置"},
};

}  // namespace

// Toolbar and context menu send the same command ids, so each action has one handler for both.
// Tips are answered only for ids from kNewUser to kImport, so a new button's id must lie in that
// range.
BEGIN_MESSAGE_MAP(CZorPageUser, CZorPropertyPage)
  ON_WM_SIZE()
  ON_EN_CHANGE(kSearchEdit, OnSearchChanged)
  ON_BN_CLICKED(kSearchButton, OnSearchButton)
  ON_MESSAGE(WM_TIMER, OnTimer)
  ON_NOTIFY_RANGE(TTN_NEEDTEXTW, kNewUser, kImport, OnToolTip)
  ON_NOTIFY(NM_DBLCLK, kList, OnDoubleClick)
  ON_NOTIFY(NM_RCLICK, kList, OnRightClick)
  ON_COMMAND(kNewUser, OnNewUser)
  ON_COMMAND(kModifyUser, OnModifyUser)
  ON_COMMAND(kDeleteUsers, OnDeleteUsers)
  ON_COMMAND(kResetPassword, OnResetPassword)
  ON_COMMAND(kExport, OnExport)
  ON_COMMAND(kImport, OnImport)
END_MESSAGE_MAP()

CZorPageUser::CZorPageUser() : CZorPropertyPage(kTemplateId) {}

// Null when the parent is not the main dialog, so callers test it before use.
CZorMainDialog* CZorPageUser::Main() const {
  return dynamic_cast<CZorMainDialog*>(GetParent());
}

bool CZorPageUser::OnInitDialog() {
  CZorPropertyPage::OnInitDialog();
  static const ControlTag kLayout[] = {{kList, kGrowWidth, 100},      {kList, kGrowHeight, 100},
                                       {kSearchButton, kMoveRight, 100}, {kSearchEdit, kMoveRight, 50},
                                       {kSearchEdit, kGrowWidth, 50}};
  AddControlTags(kLayout);
  m_list.SubclassDlgItem(kList, this);
  MakeToolBar(m_toolBar, this, AFX_IDW_TOOLBAR, Main() ? &Main()->Images() : nullptr, kButtons,
              std::size(kButtons));
  // Needs both the attached list and the finished toolbar, so it comes last; OnSize repeats it for
  // each new size.
  PositionToolBar(&m_toolBar, this, &m_list);
  return true;
}

void CZorPageUser::OnSize(UINT type, int width, int height) {
  CZorPropertyPage::OnSize(type, width, height);
  PositionToolBar(&m_toolBar, this, &m_list);
}

void CZorPageUser::OnToolTip(UINT id, NMHDR* header, LRESULT*) {
  AnswerToolTip(kButtons, std::size(kButtons), id, header);
}

void CZorPageUser::OnActivatePage(bool active) {
  if (!active || !Main())
    return;
  m_list.LoadUsers(Main()->Session(), &Main()->Images());
  m_list.SetFocus();
}

// Gives -1 unless exactly one existing row is selected. The commands for a single account rely on
// this check, since a double click can reach OnModifyUser with nothing selected.
int CZorPageUser::SingleSelection() const {
  const std::vector<int> rows = m_list.SelectedRows();
  return rows.size() == 1 && rows[0] < m_list.ShownCount() ? rows[0] : -1;
}

void CZorPageUser::UpdateCommandStates() {
  const UINT selected = m_list.GetSelectedCount();
  m_toolBar.EnableButton(kModifyUser, selected == 1);
  m_toolBar.EnableButton(kDeleteUsers, selected >= 1);
  m_toolBar.EnableButton(kResetPassword, selected == 1);
}

// Each keystroke restarts the wait, so the search runs once, after the typing has paused, and not
// for every letter.
void CZorPageUser::OnSearchChanged() {
  if (m_timer)
    ::KillTimer(m_hWnd, m_timer);
  m_timer = ::SetTimer(m_hWnd, kSearchTimer, kSearchPause, nullptr);
}

LRESULT CZorPageUser::OnTimer(WPARAM id, LPARAM) {
  if (id != kSearchTimer)
    return Default();
  ::KillTimer(m_hWnd, m_timer);
  // The timer would repeat, so it is stopped at its first tick; zero tells OnSearchChanged that
  // none is running.
  m_timer = 0;
  m_searchText = GetDlgItemText(kSearchEdit);
  m_list.SetFilter(m_searchText);
  // Filters the records at hand first, so the rows follow the text even without a main dialog.
  // LoadUsers then fetches fresh ones and applies the same filter.
  m_list.ApplyFilter();
  if (Main())
    m_list.LoadUsers(Main()->Session(), &Main()->Images());
  m_searchBitmap = m_searchText.empty() ? L"IDB_ADMINUSER_SEARCH" : L"IDB_ADMINUSER_SEARCHX";
  return 0;
}

// m_searchText is the text last searched for, not what is being typed, so the button does nothing
// until a search has run.
void CZorPageUser::OnSearchButton() {
  // Emptied as the user would (the change starts the search timer).
  if (!m_searchText.empty())
    ::SendMessageW(::GetDlgItem(m_hWnd, kSearchEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
}

void CZorPageUser::OnDoubleClick(NMHDR*, LRESULT*) {
  OnModifyUser();
}

// A result of 1 tells the control that the click was handled here. Several selected rows get only
// the delete command, as the others work on one account.
void CZorPageUser::OnRightClick(NMHDR*, LRESULT* result) {
  *result = 1;
  const UINT selected = m_list.GetSelectedCount();
  if (selected == 1)
    ShowContextMenu(this, {{2320, L"修改用户信息(&M)", kModifyUser},
                           {2321, L"重置密码(&R)", kResetPassword},
                           {2322, L"删除用户(&D)", kDeleteUsers}});
  else if (selected > 1)
    ShowContextMenu(this, {{2322, L"删除用户(&D)", kDeleteUsers}});
}

void CZorPageUser::OnNewUser() {
  CNewUserDlg dialog(m_list.Session());
  if (dialog.DoModal() != IDOK)
    return;
  gJson* record = nullptr;
  // Reads the account back from the server, and adds a row only if it is found there. The list
  // then owns the record.
  if (gAdminGetUserInfo(m_list.Session(), dialog.login.c_str(), &record) == 100 && record)
    m_list.AppendRecord(record);
  else
    gJsonFree(record);
}

void CZorPageUser::OnModifyUser() {
  const int row = SingleSelection();
  if (row < 0)
    return;
  // Copied before the dialog opens, as the record is fetched by this login afterwards.
  const std::wstring login = m_list.ShownLogin(row);
  CModUserDlg dialog(m_list.ShownRecord(row), m_list.Session());
  if (dialog.DoModal() != IDOK)
    return;
  gJson* record = nullptr;
  if (gAdminGetUserInfo(m_list.Session(), login.c_str(), &record) == 100 && record)
    m_list.ReplaceRecord(row, record);
  else
    gJsonFree(record);
  if (Main())
    Main()->groupTreeStale = true;
}

void CZorPageUser::OnDeleteUsers() {
  if (zoradmin::message(zoradmin::text(2302, L"确认要删除选定用户吗?"), MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  // Deleted records are only collected in the loop. Removing them at once would shift the later
  // rows: with rows 2 and 5 selected, removing 2 would make 5 point at the account that was in row
  // 6.
  std::vector<const gJson*> gone;
  for (int row : m_list.SelectedRows()) {
    if (gAdminDeleteUser(m_list.Session(), m_list.ShownLogin(row).c_str()) == 100)
      gone.push_back(m_list.ShownRecord(row));
    else
      zoradmin::message(zoradmin::text(2303, L"用户删除失败!"));
  }
  for (const gJson* record : gone)
    m_list.RemoveRecord(record);
  // Rebuilds the shown rows and gives the control its new count, which RemoveRecord leaves undone.
  m_list.ApplyFilter();
  if (Main())
    Main()->groupTreeStale = true;
}

void CZorPageUser::OnResetPassword() {
  const int row = SingleSelection();
  if (row < 0)
    return;
  CRestPwdDlg(m_list.ShownRecord(row), m_list.Session()).DoModal();
}

void CZorPageUser::OnExport() {
  if (Main())
    ExportUsers(Main()->Session());
}

void CZorPageUser::OnImport() {
  if (!Main() || !ImportUsers(Main()->Session()))
    return;
  // An import can touch any number of accounts, so the whole list is fetched again. A cancelled or
  // failed one returns above and changes nothing here.
  m_list.LoadUsers(Main()->Session(), &Main()->Images());
  Main()->groupTreeStale = true;
}
