/*
 * Shows a repository's roles and their members as a three-level tree and carries out the edits the
 * user makes there. LoadRoles stores the session, owner and repository that the later commands
 * send to the server, so it has to run first. Each item's data tells its kind, while the item's
 * text is the key by which roles and users are named in server calls. Commands ask the server
 * first and touch the tree only after it accepts, so that the tree keeps in step without a reload.
 * Dragging a member to another role is an add to the target followed by a removal from the source.
 */
#include "pages/RoleTree.h"

#include "app/Texts.h"
#include "controls/Layout.h"
#include "mfc/DialogDriver.h"
#include "pages/NameInputDlg.h"
#include "zor/admin.h"
#include "zor/json.h"
#include "zor/memory.h"

namespace {

// Result codes of the gAdmin calls: anything but kAccepted counts as a refusal, and kInvalidName
// only selects a more exact message.
const int kAccepted = 100;
const int kInvalidName = 106;
// Indexes into the image list that LoadRoles is given.
const int kRootImage = 0, kRoleImage = 15, kDepartmentImage = 9, kUserImage = 1;

}  // namespace

bool CZorRoleTree::IsRole(HTREEITEM item) const {
  return item && static_cast<LPARAM>(GetItemData(item)) == kRoleData;
}

// A member is known by its place under a role, not by its own data, because that data differs:
// kUserData for a user, the id for a department.
bool CZorRoleTree::IsMember(HTREEITEM item) const {
  return item && IsRole(GetParentItem(item));
}

// Gives null when the root, a member or nothing is selected, which makes the role commands do
// nothing.
HTREEITEM CZorRoleTree::SelectedRole() const {
  HTREEITEM selected = GetSelectedItem();
  return IsRole(selected) ? selected : nullptr;
}

// The server knows departments by id, so the name to show is fetched here. When that fails no item
// is made and the result is null, which callers must expect.
HTREEITEM CZorRoleTree::InsertDepartment(HTREEITEM role, int id) {
  wchar_t* name = nullptr;
  if (gAdminGetGroupName(m_session, id, &name) != kAccepted) {
    gFree(name);
    return nullptr;
  }
  HTREEITEM item = InsertItem(name ? name : L"", kDepartmentImage, kDepartmentImage, role);
  SetItemData(item, static_cast<DWORD_PTR>(id));
  // Freed only now because InsertItem reads the name.
  gFree(name);
  return item;
}

// The text must be the exact login, since RemoveMember, AddToRole and DropItem read it back to
// name the user to the server.
HTREEITEM CZorRoleTree::InsertUser(HTREEITEM role, const std::wstring& login) {
  HTREEITEM item = InsertItem(login.c_str(), kUserImage, kUserImage, role);
  SetItemData(item, static_cast<DWORD_PTR>(kUserData));
  return item;
}

void CZorRoleTree::LoadRoles(gAdminSession* session, const std::wstring& owner, const std::wstring& repository,
                             CImageList* images) {
  m_session = session;
  m_owner = owner;
  m_repository = repository;
  m_images = images;
  SetImageList(images);
  ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  // A repeated load starts from an empty tree. If the role list cannot be fetched, the root alone
  // is shown.
  DeleteAllItems();
  HTREEITEM root = InsertItem(repository.c_str(), kRootImage, kRootImage);
  SetItemData(root, static_cast<DWORD_PTR>(kRootData));
  gJson* roles = nullptr;
  if (gAdminRoleList(session, owner.c_str(), repository.c_str(), &roles) == kAccepted && roles) {
    for (size_t i = 0; i < gJsonArraySize(roles); ++i) {
      const gJson* role = gJsonArrayAt(roles, i);
      const wchar_t* name = gJsonPathGetString(role, L"name");
      HTREEITEM item = InsertItem(name ? name : L"", kRoleImage, kRoleImage, root);
      SetItemData(item, static_cast<DWORD_PTR>(kRoleData));
      const gJson* members = gJsonPathGet(role, L"members");
      // A role without a members entry gives null here and simply gets no children.
      for (size_t m = 0; members && m < gJsonArraySize(members); ++m) {
        const gJson* member = gJsonArrayAt(members, m);
        if (gJsonPathGetBool(member, L"isgroup"))
          InsertDepartment(item, static_cast<int>(gJsonPathGetInt(member, L"id")));
        else if (const wchar_t* login = gJsonPathGetString(member, L"username"))
          InsertUser(item, login);
      }
      // Expanded after its members are in, because a tree item without children cannot be
      // expanded. The root follows last for the same reason.
      Expand(item, TVE_EXPAND);
    }
  }
  gJsonFree(roles);
  Expand(root, TVE_EXPAND);
}

// Looks only at the roles in the tree, which are the root's direct children, and ignores letter
// case: "Dev" is taken when "dev" exists.
bool CZorRoleTree::RoleNameTaken(const std::wstring& name) const {
  for (HTREEITEM role = GetChildItem(GetRootItem()); role; role = GetNextSiblingItem(role))
    if (zoradmin::sameIgnoringCase(GetItemText(role), name))
      return true;
  return false;
}

// Asks again only while the name typed is taken. Cancelling ends the loop, and so does the first
// answer from the server, whether it accepts or refuses.
void CZorRoleTree::NewRole() {
  for (;;) {
    std::wstring name;
    if (!AskName(zoradmin::text(2277, L"创建新角色"), zoradmin::text(2278, L"输入新角色的名称: "), name))
      return;
    if (RoleNameTaken(name)) {
      zoradmin::message(zoradmin::text(2279, L"角色名称已经被占用."));
      continue;
    }
    const int32_t result = gAdminCreateRole(m_session, m_owner.c_str(), m_repository.c_str(), name.c_str());
    if (result == kAccepted) {
      HTREEITEM root = GetRootItem();
      HTREEITEM role = InsertItem(name.c_str(), kRoleImage, kRoleImage, root);
      SetItemData(role, static_cast<DWORD_PTR>(kRoleData));
      Expand(root, TVE_EXPAND);
      SelectItem(role);
    } else {
      zoradmin::message(result == kInvalidName ? zoradmin::invalidNameText() : zoradmin::serverErrorText());
    }
    return;
  }
}

void CZorRoleTree::DeleteRole() {
  HTREEITEM role = SelectedRole();
  if (!role)
    return;
  // The full name goes to the server; the compacted one is only for the question.
  const std::wstring name = GetItemText(role);
  if (zoradmin::message(zoradmin::format(2283, L"确定删除角色 %s?", CompactText(name, GetParent())),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (gAdminDeleteRole(m_session, m_owner.c_str(), m_repository.c_str(), name.c_str()) != kAccepted) {
    zoradmin::message(zoradmin::serverErrorText());
    return;
  }
  // Takes the role's member items with it, as deleting a tree item deletes its children.
  DeleteItem(role);
  SelectItem(GetRootItem());
}

void CZorRoleTree::RenameRole() {
  HTREEITEM role = SelectedRole();
  if (!role)
    return;
  // The server finds the role by its old name, so that is kept apart from the new one through all
  // rounds of the loop.
  const std::wstring old = GetItemText(role);
  for (;;) {
    std::wstring name;
    if (!AskName(zoradmin::text(2281, L"角色重命名"),
                 zoradmin::format(2280, L"指定角色 %s 的新名称 : ", CompactText(old, GetParent())), name))
      return;
    if (RoleNameTaken(name)) {
      zoradmin::message(zoradmin::text(2282, L"名称已经被占用."));
      continue;
    }
    const int32_t result =
        gAdminRenameRole(m_session, m_owner.c_str(), m_repository.c_str(), old.c_str(), name.c_str());
    if (result == kAccepted)
      SetItemText(role, name.c_str());
    else
      zoradmin::message(result == kInvalidName ? zoradmin::invalidNameText() : zoradmin::serverErrorText());
    return;
  }
}

void CZorRoleTree::AddDepartment() {
  HTREEITEM role = SelectedRole();
  if (!role || !m_pickers)
    return;
  // A negative id means that nothing was chosen, and the test below then stops before any server
  // call.
  const int id = m_pickers->PickDepartment(m_session, m_images);
  if (id < 0 || gAdminRoleAddGroup(m_session, m_owner.c_str(), m_repository.c_str(), GetItemText(role).c_str(),
                                   id) != kAccepted)
    return;
  if (HTREEITEM member = InsertDepartment(role, id)) {
    Expand(role, TVE_EXPAND);
    SelectItem(member);
  }
}

// Each login is sent on its own, so a refused one is left out and the rest still go in. The role
// handle is taken once before the loop, because selecting each new user moves the selection away
// from the role.
void CZorRoleTree::AddUsers() {
  HTREEITEM role = SelectedRole();
  if (!role || !m_pickers)
    return;
  for (const std::wstring& login : m_pickers->PickUsers(m_session, m_images))
    if (gAdminRoleAddUser(m_session, m_owner.c_str(), m_repository.c_str(), GetItemText(role).c_str(),
                          login.c_str()) == kAccepted)
      SelectItem(InsertUser(role, login));
  Expand(role, TVE_EXPAND);
}

void CZorRoleTree::RemoveMember() {
  HTREEITEM member = GetSelectedItem();
  if (!IsMember(member))
    return;
  HTREEITEM role = GetParentItem(member);
  const std::wstring roleName = GetItemText(role), memberName = GetItemText(member);
  std::wstring question = zoradmin::text(2284, L"确定要从角色 %s 移除成员 %s ?");
  // Each round fills the first placeholder still left, so the role must come before the member:
  // "%s ... %s" becomes "Dev ... %s" and then "Dev ... ann". A text with fewer placeholders is
  // left as it is.
  for (const std::wstring& part : {CompactText(roleName, GetParent()), CompactText(memberName, GetParent())}) {
    const size_t at = question.find(L"%s");
    if (at != std::wstring::npos)
      question.replace(at, 2, part);
  }
  if (zoradmin::message(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The data picks the call: -300 (kUserData) removes a user by login, while any other value, such
  // as 7, removes the department with that id.
  const LPARAM data = static_cast<LPARAM>(GetItemData(member));
  const int32_t result =
      data == kUserData
          ? gAdminRoleRemoveUser(m_session, m_owner.c_str(), m_repository.c_str(), roleName.c_str(),
                                 memberName.c_str())
          : gAdminRoleRemoveGroup(m_session, m_owner.c_str(), m_repository.c_str(), roleName.c_str(),
                                  static_cast<int32_t>(data));
  if (result != kAccepted)
    return;
  DeleteItem(member);
  SelectItem(role);
}

bool CZorRoleTree::CanDragItem(HTREEITEM item) {
  return IsMember(item);
}

// A drop on a member or the root is refused, and so is one on the role the member is already in.
bool CZorRoleTree::CanDropItem(HTREEITEM dragItem, HTREEITEM target) {
  return IsRole(target) && GetParentItem(dragItem) != target;
}

// Tries the add first and reads the role's member list only if that is refused. The outcome tells
// DropItem whether to insert an item (kNow), only to remove the old one (kAlready) or to leave
// everything alone (kNo).
CZorRoleTree::Added CZorRoleTree::AddToRole(const std::wstring& role, HTREEITEM member) {
  const LPARAM data = static_cast<LPARAM>(GetItemData(member));
  const int32_t result =
      data == kUserData
          ? gAdminRoleAddUser(m_session, m_owner.c_str(), m_repository.c_str(), role.c_str(),
                              GetItemText(member).c_str())
          : gAdminRoleAddGroup(m_session, m_owner.c_str(), m_repository.c_str(), role.c_str(),
                               static_cast<int32_t>(data));
  if (result == kAccepted)
    return Added::kNow;
  // The member may be in the role already: then the move is still sound.
  gJson* members = nullptr;
  bool present = false;
  if (gAdminRoleMembers(m_session, m_owner.c_str(), m_repository.c_str(), role.c_str(), &members) == kAccepted &&
      members) {
    for (size_t i = 0; i < gJsonArraySize(members) && !present; ++i) {
      const gJson* entry = gJsonArrayAt(members, i);
      const bool group = gJsonPathGetBool(entry, L"isgroup");
      const wchar_t* login = gJsonPathGetString(entry, L"username");
      // Users match by login regardless of case, departments by id. The group flag is checked too,
      // so that an entry of one kind never matches a member of the other.
      present = data == kUserData ? !group && login && zoradmin::sameIgnoringCase(login, GetItemText(member))
                                  : group && gJsonPathGetInt(entry, L"id") == data;
    }
  }
  gJsonFree(members);
  return present ? Added::kAlready : Added::kNo;
}

void CZorRoleTree::DropItem(HTREEITEM dragItem, HTREEITEM target) {
  HTREEITEM source = GetParentItem(dragItem);
  if (!IsRole(source) || !IsRole(target))
    return;
  const LPARAM data = static_cast<LPARAM>(GetItemData(dragItem));
  const std::wstring name = GetItemText(dragItem);
  // The member leaves its role only once the other role has it, so a failed
  // add never leaves it in no role.
  const Added added = AddToRole(GetItemText(target), dragItem);
  if (added == Added::kNo)
    return;
  // With kAlready no item is added, as that would show the member twice in the target role.
  if (added == Added::kNow) {
    HTREEITEM item = data == kUserData ? InsertUser(target, name) : InsertDepartment(target, static_cast<int>(data));
    if (item)
      SelectItem(item);
  }
  // If the removal is refused the dragged item stays, so the tree shows the member in both roles,
  // just as the server then has it.
  const int32_t removed =
      data == kUserData
          ? gAdminRoleRemoveUser(m_session, m_owner.c_str(), m_repository.c_str(), GetItemText(source).c_str(),
                                 name.c_str())
          : gAdminRoleRemoveGroup(m_session, m_owner.c_str(), m_repository.c_str(), GetItemText(source).c_str(),
                                  static_cast<int32_t>(data));
  if (removed == kAccepted)
    DeleteItem(dragItem);
}
