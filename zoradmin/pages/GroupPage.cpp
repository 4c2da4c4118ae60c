/*
 * Turns the commands of the departments page into server calls and patches the tree once the
 * server has accepted a change; an import refills the tree instead. The commands on departments
 * and members start from the tree's selection, where a department item carries its server id and a
 * member item is known by its text, the login. Toolbar, context menu and message map share the
 * same command ids. UpdateCommandStates greys what does not fit the selection, and the handlers
 * test it again. Session and images are borrowed from the main dialog.
 */
#include "pages/GroupPage.h"

#include <iterator>

#include "app/Texts.h"
#include "controls/ContextMenu.h"
#include "controls/Layout.h"
#include "controls/ToolButtons.h"
#include "main/MainDialog.h"
#include "mfc/DialogDriver.h"
#include "pages/NameInputDlg.h"
#include "pages/UserDialogs.h"
#include "transfer/UserExportDlg.h"
#include "transfer/UserImportDlg.h"
#include "zor/admin.h"

namespace {

const int kAccepted = 100;
const int kNameTaken = 104;
const int kInvalidName = 106;

// Command id, image index, text id and built-in text, in toolbar order. The ids must match the
// header's enum and stay between kCreate and kImport, the range for which the message map asks for
// tooltips.
const ToolButton kButtons[] = {
    {4010, 10, 2233, L"创建新部门"}, {4012, 11, 2234, L"删除选中部门"},     {4011, 12, 2235, L"重命名"},
    {4013, 13, 2236, L"添加已有的人员"}, {4015, 5, 2237, L"新建人员并添加到部门"}, {4014, 14, 2238, L"移除人员"},
    {4016, 31, 2343, L"将用户信息和部门设置导出为表格文件"}, {4017, 32, 2344, L"从表格文件导入用户信息和部门设置"},
};

// A department's name refused by the server: its message.
std::wstring nameRefusal(int32_t result, int otherId, const wchar_t* other) {
  if (result == kInvalidName)
    return zoradmin::invalidNameText();
  if (result == kNameTaken)
    return zoradmin::text(2243, L"在同一个上级部门中已经有同名部门，请重新输入!");
  // Other codes get the text of the calling command, such as 2333 for a failed creation or 2244
  // for a failed renaming.
  return zoradmin::text(otherId, other);
}

}  // namespace

BEGIN_MESSAGE_MAP(CZorPageGroup, CZorPropertyPage)
  ON_WM_SIZE()
  ON_NOTIFY_RANGE(TTN_NEEDTEXTW, kCreate, kImport, OnToolTip)
  ON_NOTIFY(NM_RCLICK, kTree, OnTreeRightClick)
  ON_COMMAND(kCreate, OnCreate)
  ON_COMMAND(kRename, OnRename)
  ON_COMMAND(kDelete, OnDelete)
  ON_COMMAND(kAddMembers, OnAddMembers)
  ON_COMMAND(kRemoveMember, OnRemoveMember)
  ON_COMMAND(kNewUser, OnNewUser)
  ON_COMMAND(kExport, OnExport)
  ON_COMMAND(kImport, OnImport)
END_MESSAGE_MAP()

CZorPageGroup::CZorPageGroup() : CZorPropertyPage(kTemplateId) {}

// A nonzero result tells the tree control that the click is dealt with, so it skips its own
// processing.
void CZorPageGroup::OnTreeRightClick(NMHDR*, LRESULT* result) {
  *result = 1;
  // The item under the cursor has to be selected first, because the menu's commands act on the
  // selection and not on the clicked item.
  HTREEITEM item = SelectItemAtCursor(m_tree);
  if (!item)
    ShowContextMenu(this, {{2605, L"新建部门(&A)", kCreate}});
  else if (m_tree.IsDepartment(item))
    ShowContextMenu(this, {{2605, L"新建部门(&A)", kCreate},
                           {2607, L"部门重命名(&R)", kRename},
                           {2606, L"删除部门(&D)", kDelete},
                           {2608, L"添加已有成员(&M)", kAddMembers},
                           {2609, L"添加新成员(&N)", kNewUser}});
  else
    ShowContextMenu(this, {{2610, L"移除成员(&E)", kRemoveMember}});
}

// Null when the page has no parent or one of another class, so the callers test it before they
// take images or the session.
CZorMainDialog* CZorPageGroup::Main() const {
  return dynamic_cast<CZorMainDialog*>(GetParent());
}

gAdminSession* CZorPageGroup::Session() const {
  return Main() ? Main()->Session() : nullptr;
}

bool CZorPageGroup::OnInitDialog() {
  CZorPropertyPage::OnInitDialog();
  static const ControlTag kLayout[] = {{kTree, kGrowWidth, 100}, {kTree, kGrowHeight, 100}};
  AddControlTags(kLayout);
  m_tree.SubclassDlgItem(kTree, this);
  // The toolbar has to exist before it is positioned, and the tree control has to be attached
  // before it is filled. Without a main dialog the buttons get no images and the tree stays empty.
  MakeToolBar(m_toolBar, this, AFX_IDW_TOOLBAR, Main() ? &Main()->Images() : nullptr, kButtons, std::size(kButtons));
  PositionToolBar(&m_toolBar, this, &m_tree);
  if (Main())
    m_tree.Fill(Session(), &Main()->Images());
  return true;
}

void CZorPageGroup::OnSize(UINT type, int width, int height) {
  CZorPropertyPage::OnSize(type, width, height);
  PositionToolBar(&m_toolBar, this, &m_tree);
}

void CZorPageGroup::OnToolTip(UINT id, NMHDR* header, LRESULT*) {
  AnswerToolTip(kButtons, std::size(kButtons), id, header);
}

// Reading the departments takes several server calls, so a stale tree waits until the page is
// shown. The refill moves the selection to the root department.
void CZorPageGroup::OnActivatePage(bool active) {
  if (active && Main() && Main()->groupTreeStale) {
    m_tree.Fill(Session(), &Main()->Images());
    Main()->groupTreeStale = false;
  }
}

// Null stands for two cases, no selection and a selected user; a caller that must tell them apart
// also looks at GetSelectedItem.
HTREEITEM CZorPageGroup::SelectedDepartment() const {
  HTREEITEM selected = m_tree.GetSelectedItem();
  return m_tree.IsDepartment(selected) ? selected : nullptr;
}

// Called by the main dialog in idle time. With a department selected, everything but removal is
// enabled; with a user selected, removal alone of these six. In an empty tree creation stays
// enabled, so that a first department can be made. Export and import are not touched.
void CZorPageGroup::UpdateCommandStates() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  const bool department = SelectedDepartment() != nullptr;
  const bool user = selected && !department;
  m_toolBar.EnableButton(kCreate, department || (!selected && m_tree.GetCount() == 0));
  for (UINT id : {kRename, kDelete, kAddMembers, kNewUser})
    m_toolBar.EnableButton(id, department);
  m_toolBar.EnableButton(kRemoveMember, user);
}

// The item gets no id, since its image marks it as a user. Selecting it takes the selection away
// from the department.
HTREEITEM CZorPageGroup::InsertUser(HTREEITEM department, const std::wstring& login) {
  HTREEITEM item = m_tree.InsertItem(login.c_str(), CZorGroupTree::kUserImage, CZorGroupTree::kUserImage, department);
  m_tree.Expand(department, TVE_EXPAND);
  m_tree.SelectItem(item);
  return item;
}

void CZorPageGroup::OnCreate() {
  HTREEITEM parent = SelectedDepartment();
  // The same rule as for the button: without a selected department, creation goes on only in an
  // empty tree, and the parent id sent is then -1.
  if (!parent && (m_tree.GetSelectedItem() || m_tree.GetCount() > 0))
    return;
  std::wstring name;
  if (!AskName(zoradmin::text(2233, L"创建新部门"), zoradmin::text(2239, L"输入新建的部门名称: "), name))
    return;
  int32_t id = -1;
  const int32_t result = gAdminCreateGroup(Session(), name.c_str(),
                                           parent ? static_cast<int32_t>(m_tree.GetItemData(parent)) : -1, &id);
  if (result != kAccepted) {
    zoradmin::message(nameRefusal(result, 2333, L"部门创建失败!"));
    return;
  }
  // The item is built from the server by the new id, name included. If the name cannot be read, no
  // item is added although the department exists.
  if (HTREEITEM item = m_tree.AddGroupItem(id, parent))
    m_tree.SelectItem(item);
}

void CZorPageGroup::OnRename() {
  HTREEITEM department = SelectedDepartment();
  std::wstring name;
  if (!department ||
      !AskName(zoradmin::text(2241, L"修改部门名称"), zoradmin::text(2240, L"输入新的部门名称: "), name))
    return;
  const int32_t result =
      gAdminRenameGroup(Session(), static_cast<int32_t>(m_tree.GetItemData(department)), name.c_str());
  if (result == kAccepted)
    m_tree.SetItemText(department, name.c_str());
  else
    zoradmin::message(nameRefusal(result, 2244, L"部门重命名失败!"));
}

void CZorPageGroup::OnDelete() {
  HTREEITEM department = SelectedDepartment();
  // The question comes last in the condition, so it is asked only when a department is selected.
  if (!department ||
      zoradmin::message(zoradmin::text(2245, L"确定删除此部门?"), MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  // The tree control removes the items below a deleted one as well, so members and subdepartments
  // vanish with it.
  if (gAdminDeleteGroup(Session(), static_cast<int32_t>(m_tree.GetItemData(department))) == kAccepted)
    m_tree.DeleteItem(department);
  else
    zoradmin::message(zoradmin::text(2246, L"部门删除失败!"));
}

void CZorPageGroup::OnAddMembers() {
  HTREEITEM department = SelectedDepartment();
  if (!department || !Main())
    return;
  CUserListDlg chooser(Session(), &Main()->Images());
  if (chooser.DoModal() != IDOK)
    return;
  // The department's handle was taken before the loop and must be kept: after the first InsertUser
  // the new member is selected, and SelectedDepartment would give null. A refused login gets no
  // item, and the loop goes on with the next.
  for (const std::wstring& login : chooser.chosen)
    if (gAdminGroupAddUser(Session(), static_cast<int32_t>(m_tree.GetItemData(department)), login.c_str()) ==
        kAccepted)
      InsertUser(department, login);
}

void CZorPageGroup::OnRemoveMember() {
  HTREEITEM member = m_tree.GetSelectedItem();
  // The membership to end is the one under which the item hangs, so the parent supplies the
  // department id. A login listed under two departments keeps the other.
  HTREEITEM department = member ? m_tree.GetParentItem(member) : nullptr;
  if (!member || SelectedDepartment() || !department ||
      zoradmin::message(zoradmin::text(2247, L"确定要从部门移除此成员?"), MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  if (gAdminGroupRemoveUser(Session(), static_cast<int32_t>(m_tree.GetItemData(department)),
                            m_tree.GetItemText(member).c_str()) == kAccepted) {
    m_tree.DeleteItem(member);
    m_tree.SelectItem(department);
  }
}

void CZorPageGroup::OnNewUser() {
  HTREEITEM department = SelectedDepartment();
  if (!department)
    return;
  // Joining the department is a separate call after the dialog's IDOK; the item appears only when
  // that call is accepted too.
  CNewUserDlg dialog(Session());
  if (dialog.DoModal() == IDOK &&
      gAdminGroupAddUser(Session(), static_cast<int32_t>(m_tree.GetItemData(department)), dialog.login.c_str()) ==
          kAccepted)
    InsertUser(department, dialog.login);
}

void CZorPageGroup::OnExport() {
  ExportUsers(Session());
}

void CZorPageGroup::OnImport() {
  // An import can change many departments at once, so the tree is read anew instead of being
  // patched.
  if (ImportUsers(Session()) && Main())
    m_tree.Fill(Session(), &Main()->Images());
}
