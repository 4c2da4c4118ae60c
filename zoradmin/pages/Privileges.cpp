/*
 * Turns privilege values into texts and edits one directory's settings, where each row pairs a
 * role with a privilege. One table of values fills the drop-down lists, and PrivilegeText gives
 * back the same texts for the rows. LoadSettings must run first, because it stores the session,
 * owner, repository and path that the later add, delete, clear and in-place edits send to the
 * server. Rows change only after the server has accepted the call, so the list keeps in step
 * without being read again.
 */
#include "pages/Privileges.h"

#include "app/Texts.h"
#include "controls/Layout.h"
#include "mfc/DialogDriver.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace {

// Each entry's id and text must match the pair PrivilegeText uses for the same value, because
// OpenBox finds the current choice by comparing the row's text with the box entries.
struct Offered {
  int value;
  int id;
  const wchar_t* text;
};
const Offered kOffered[] = {
    {16, 2288, L"只读"}, {80, 2286, L"只读, 导出"}, {48, 2287, L"读写"}, {112, 2285, L"读写, 导出"}, {1, 2290, L"拒绝访问"},
};

const int kAccepted = 100;

}  // namespace

// The widest combination is tested first: 112 (0x70) also contains all bits of 0x50 and 0x30, so a
// later test would hide the export or write right. Extra bits are tolerated in the first three
// tests, so 81 still reads as 0x50. Plain read needs exactly 16, and what matches nothing, such as
// 1 or 0, gets the no-access text.
std::wstring PrivilegeText(int value) {
  const auto all = [value](int bits) { return (value & bits) == bits; };
  if (all(0x70))
    return zoradmin::text(2285, L"读写, 导出");
  if (all(0x50))
    return zoradmin::text(2286, L"只读, 导出");
  if (all(0x30))
    return zoradmin::text(2287, L"读写");
  if (value == 16)
    return zoradmin::text(2288, L"只读");
  return zoradmin::text(2290, L"拒绝访问");
}

void FillPrivilegeChoices(CComboBox& box) {
  box.ResetContent();
  for (const Offered& offered : kOffered) {
    // The value is attached at the index AddString returns, so it stays with its text even in a
    // box that sorts its entries.
    int at = box.AddString(zoradmin::text(offered.id, offered.text).c_str());
    box.SetItemData(at, static_cast<DWORD_PTR>(offered.value));
  }
}

CAddSettingDlg::CAddSettingDlg(gAdminSession* session, const std::wstring& owner, const std::wstring& repository,
                               const std::wstring& path)
    : CBaseDialog(kTemplateId), m_session(session), m_owner(owner), m_repository(repository), m_path(path) {}

bool CAddSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_roles.SubclassDlgItem(kRoleBox, this);
  m_privileges.SubclassDlgItem(kPrivilegeBox, this);
  SetDlgItemText(kLabel, zoradmin::format(2295, L"给目录 %s 添加权限设置 :", CompactText(m_path, this)).c_str());
  gJson* roles = nullptr;
  if (gAdminRoleList(m_session, m_owner.c_str(), m_repository.c_str(), &roles) == kAccepted && roles) {
    for (size_t i = 0; i < gJsonArraySize(roles); ++i)
      if (const wchar_t* name = gJsonPathGetString(gJsonArrayAt(roles, i), L"name"))
        m_roles.AddString(name);
  }
  gJsonFree(roles);
  // With no roles loaded nothing is selected, OnOK then leaves role empty, and AddSetting reports
  // an error instead of calling the server.
  if (m_roles.GetCount() > 0)
    m_roles.SetCurSel(0);
  FillPrivilegeChoices(m_privileges);
  m_privileges.SetCurSel(0);
  return true;
}

// The choices are copied into the public members here because the combo boxes' windows no longer
// exist once DoModal has returned.
void CAddSettingDlg::OnOK() {
  role.clear();
  if (m_roles.GetCurSel() >= 0)
    m_roles.GetLBText(m_roles.GetCurSel(), role);
  const int chosen = m_privileges.GetCurSel();
  privilege = chosen >= 0 ? static_cast<int>(m_privileges.GetItemData(chosen)) : 0;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CZorSettingList, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_CBN_CLOSEUP(kInPlaceBox, OnBoxClosed)
  ON_MESSAGE(WM_CHAR, OnChar)
END_MESSAGE_MAP()

void CZorSettingList::LoadSettings(gAdminSession* session, const std::wstring& owner, const std::wstring& repository,
                                   const std::wstring& path, CImageList* images) {
  DeleteAllItems();
  m_session = session;
  m_owner = owner;
  m_repository = repository;
  m_path = path;
  SetImageList(images, LVSIL_SMALL);
  // DeleteAllItems removes rows but not columns, so the columns are inserted on the first load
  // only.
  if (!m_columns) {
    InsertColumn(0, zoradmin::text(2611, L"角色").c_str(), LVCFMT_LEFT, 100);
    InsertColumn(1, zoradmin::text(2612, L"权限设置").c_str(), LVCFMT_LEFT, 140);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_columns = true;
  }
  if (!session)
    return;
  gJson* settings = nullptr;
  if (gAdminPrivilegeList(session, owner.c_str(), repository.c_str(), path.c_str(), &settings) == kAccepted &&
      settings) {
    for (size_t i = 0; i < gJsonArraySize(settings); ++i) {
      const gJson* setting = gJsonArrayAt(settings, i);
      const wchar_t* role = gJsonPathGetString(setting, L"role");
      int row = InsertItem(GetItemCount(), role ? role : L"", kRowImage);
      SetItemText(row, 1, PrivilegeText(static_cast<int>(gJsonPathGetInt(setting, L"setting"))).c_str());
    }
  }
  gJsonFree(settings);
}

void CZorSettingList::AddSetting() {
  CAddSettingDlg dialog(m_session, m_owner, m_repository, m_path);
  if (dialog.DoModal() != IDOK)
    return;
  // Looks for a row that already holds the role, ignoring letter case; found stays -1 when there
  // is none. A hit is overwritten after a confirmation, which keeps one row per role.
  int found = -1;
  for (int row = 0; !dialog.role.empty() && row < GetItemCount() && found < 0; ++row)
    if (zoradmin::sameIgnoringCase(GetItemText(row, 0), dialog.role))
      found = row;
  if (found >= 0 &&
      zoradmin::message(zoradmin::text(2291, L"已经有这个角色的设置，要替代吗?"), MB_YESNO | MB_ICONINFORMATION) !=
          IDYES)
    return;
  if (dialog.role.empty() || gAdminSetPrivilege(m_session, m_owner.c_str(), m_repository.c_str(), m_path.c_str(),
                                                dialog.role.c_str(), dialog.privilege) != kAccepted) {
    zoradmin::message(zoradmin::text(2292, L"权限设置添加出错!"));
    return;
  }
  if (found < 0)
    found = InsertItem(GetItemCount(), dialog.role.c_str(), kRowImage);
  SetItemText(found, 1, PrivilegeText(dialog.privilege).c_str());
}

void CZorSettingList::DeleteSettings() {
  if (zoradmin::message(zoradmin::text(2293, L"确定删除此设置?"), MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  // Runs from the bottom up because DeleteItem shifts the rows below it: with rows 1 and 2
  // selected, removing 1 first would turn 2 into 1 and the loop would miss it.
  for (int row = GetItemCount() - 1; row >= 0; --row)
    if ((GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) &&
        gAdminRemovePrivilege(m_session, m_owner.c_str(), m_repository.c_str(), m_path.c_str(),
                              GetItemText(row, 0).c_str()) == kAccepted)
      DeleteItem(row);
}

void CZorSettingList::ClearSettings() {
  if (zoradmin::message(zoradmin::text(2294, L"确定要清除此目录的所有权限设置?"), MB_YESNO | MB_ICONINFORMATION) !=
      IDYES)
    return;
  if (gAdminClearPrivilege(m_session, m_owner.c_str(), m_repository.c_str(), m_path.c_str()) == kAccepted)
    DeleteAllItems();
}

int CZorSettingList::SelectedPrivilegeCell(CPoint point) const {
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int row = SubItemHitTest(&hit);
  if (row < 0 || hit.iSubItem != 1 || !(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
    return -1;
  return row;
}

void CZorSettingList::OnLButtonDown(UINT, CPoint point) {
  // Checked before Default can select the row, so the first click on an unselected row stores -1
  // and its release opens nothing. Only a press and release on the same, already selected cell
  // open the box.
  m_pressedRow = SelectedPrivilegeCell(point);
  // A press on the privilege of a selected row keeps the selection.
  if (m_pressedRow >= 0)
    return;
  Default();
}

void CZorSettingList::OnLButtonUp(UINT, CPoint point) {
  const int row = SelectedPrivilegeCell(point);
  if (row >= 0 && row == m_pressedRow)
    OpenBox(row);
  m_pressedRow = -1;
  Default();
}

void CZorSettingList::OpenBox(int row) {
  if (!m_box.m_hWnd) {
    if (!m_box.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 100, 200}, this, kInPlaceBox))
      return;
    m_box.SetFont(GetFont());
    FillPrivilegeChoices(m_box);
  }
  // A text that is not among the entries gives -1, which leaves the box without a selection, and
  // OnBoxClosed then sends nothing.
  const int at = m_box.FindStringExact(-1, GetItemText(row, 1).c_str());
  m_box.SetCurSel(at);
  // The focus marks the row being edited; OnBoxClosed finds it again through LVNI_FOCUSED.
  SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
  RECT cell{};
  GetSubItemRect(row, 1, LVIR_BOUNDS, cell);
  m_box.MoveWindow(&cell);
  m_box.ShowWindow(SW_SHOW);
  m_box.ShowDropDown(true);
}

void CZorSettingList::OnBoxClosed() {
  const int chosen = m_box.GetCurSel();
  const int row = GetNextItem(-1, LVNI_FOCUSED);
  if (chosen >= 0 && row >= 0) {
    const int value = static_cast<int>(m_box.GetItemData(chosen));
    if (gAdminSetPrivilege(m_session, m_owner.c_str(), m_repository.c_str(), m_path.c_str(),
                           GetItemText(row, 0).c_str(), value) == kAccepted)
      SetItemText(row, 1, PrivilegeText(value).c_str());
  }
  m_box.ShowWindow(SW_HIDE);
}

LRESULT CZorSettingList::OnChar(WPARAM character, LPARAM) {
  if (character == VK_ESCAPE && m_box.m_hWnd && m_box.IsWindowVisible()) {
    m_box.ShowDropDown(false);
    m_box.ShowWindow(SW_HIDE);
  }
  return Default();
}
