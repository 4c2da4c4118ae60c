/*
 * Mirrors the server's departments in a tree control. Fill stores the session and reads the root,
 * and AddGroupItem then walks down through the members, one group at a time; the later server
 * calls use the stored session, so Fill has to come first. A drag passes CanDragItem and
 * CanDropItem before DropItem changes the server and then the tree. The picker dialog fills a tree
 * without users and returns the id of the chosen department.
 */
#include "pages/GroupTree.h"

#include "win/TreeLabelEdit.h"
#include "zor/admin.h"
#include "zor/json.h"
#include "zor/memory.h"

namespace {
const int kAccepted = 100;
}

BEGIN_MESSAGE_MAP(CZorGroupTree, CTreeCtrlEx)
  ON_WM_KEYDOWN()
  ON_NOTIFY_REFLECT(TVN_BEGINLABELEDITW, OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(TVN_ENDLABELEDITW, OnEndLabelEdit)
END_MESSAGE_MAP()

void CZorGroupTree::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  HTREEITEM selected = GetSelectedItem();
  if (key == VK_F2 && selected) {
    EditLabel(selected);
    return;
  }
  CTreeCtrlEx::OnKeyDown(key, repeat, flags);
}

void CZorGroupTree::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
  // A nonzero result cancels the editing before the edit box opens.
  HTREEITEM item = reinterpret_cast<NMTVDISPINFOW*>(header)->item.hItem;
  *result = m_departmentsOnly || !item || !IsDepartment(item) ? 1 : 0;
}

// The tree control takes over the typed text only on a nonzero result, so the old label stays.
void CZorGroupTree::OnEndLabelEdit(NMHDR*, LRESULT* result) {
  *result = 0;
}

void CZorGroupTree::Fill(gAdminSession* session, CImageList* images) {
  m_session = session;
  SetImageList(images);
  DeleteAllItems();
  int32_t root = -1;
  // Only a negative id means that there is no root, because 0 is a valid one. On failure the tree
  // stays empty.
  if (gAdminGetRootGroup(session, &root) != kAccepted || root < 0)
    return;
  AddGroupItem(root, nullptr);
  SelectItem(GetRootItem());
}

HTREEITEM CZorGroupTree::AddGroupItem(int id, HTREEITEM parent) {
  wchar_t* name = nullptr;
  if (gAdminGetGroupName(m_session, id, &name) != kAccepted) {
    gFree(name);
    return nullptr;
  }
  HTREEITEM item =
      InsertItem(name ? name : L"", kDepartmentImage, kDepartmentImage, parent ? parent : TVI_ROOT);
  SetItemData(item, static_cast<DWORD_PTR>(id));
  gFree(name);
  // A tree item can be expanded only once it has children, hence after the insertion here and
  // after the member loop below.
  if (parent)
    Expand(parent, TVE_EXPAND);
  gJson* members = nullptr;
  if (gAdminGroupMembers(m_session, id, &members) == kAccepted && members) {
    // Depth first: if root 0 holds group 5 and user ann, group 5 is inserted with all it contains
    // before ann is added under the root.
    for (size_t i = 0; i < gJsonArraySize(members); ++i) {
      const gJson* member = gJsonArrayAt(members, i);
      if (gJsonPathGetBool(member, L"isgroup")) {
        AddGroupItem(static_cast<int>(gJsonPathGetInt(member, L"gid")), item);
      } else if (!m_departmentsOnly) {
        const wchar_t* login = gJsonPathGetString(member, L"username");
        InsertItem(login ? login : L"", kUserImage, kUserImage, item);
      }
    }
  }
  gJsonFree(members);
  Expand(item, TVE_EXPAND);
  return item;
}

bool CZorGroupTree::IsDepartment(HTREEITEM item) const {
  int image = -1, selectedImage = -1;
  return item && GetItemImage(item, image, selectedImage) && image == kDepartmentImage;
}

bool CZorGroupTree::CanDragItem(HTREEITEM item) {
  return !m_departmentsOnly && item != GetRootItem();
}

// Dropping on the present parent would change nothing and is refused. A department dropped on
// itself passes here and is stopped in DropItem, where the ids are compared.
bool CZorGroupTree::CanDropItem(HTREEITEM dragItem, HTREEITEM target) {
  return IsDepartment(target) && GetParentItem(dragItem) != target;
}

CGroupTreeDlg::CGroupTreeDlg(gAdminSession* session, CImageList* images)
    : CBaseDialog(kTemplateId), m_session(session), m_images(images) {}

bool CGroupTreeDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  static const ControlTag kLayout[] = {{kTree, kGrowWidth, 100},  {kTree, kGrowHeight, 100},
                                       {2060, kMoveDown, 100},   {2060, kGrowWidth, 100},
                                       {IDOK, kMoveRight, 100},  {IDOK, kMoveDown, 100},
                                       {IDCANCEL, kMoveRight, 100}, {IDCANCEL, kMoveDown, 100}};
  AddControlTags(kLayout);
  m_tree.SubclassDlgItem(kTree, this);
  m_tree.Fill(m_session, m_images);
  return true;
}

// OK also closes without a department selected, so callers have to test for -1; 0 can be the root.
void CGroupTreeDlg::OnOK() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  department = m_tree.IsDepartment(selected) ? static_cast<int>(m_tree.GetItemData(selected)) : -1;
  EndDialog(IDOK);
}

void CZorGroupTree::DropItem(HTREEITEM dragItem, HTREEITEM target) {
  if (!IsDepartment(target))
    return;
  const int32_t to = static_cast<int32_t>(GetItemData(target));
  if (!IsDepartment(dragItem)) {
    const std::wstring login = GetItemText(dragItem);
    // Joining comes before leaving, so a refused call never leaves the user without a department.
    // If leaving is refused, the old item stays beside the new one, as on the server.
    if (gAdminGroupAddUser(m_session, to, login.c_str()) != kAccepted)
      return;
    HTREEITEM from = GetParentItem(dragItem);
    if (IsDepartment(from) &&
        gAdminGroupRemoveUser(m_session, static_cast<int32_t>(GetItemData(from)), login.c_str()) == kAccepted)
      DeleteItem(dragItem);
    SelectItem(InsertItem(login.c_str(), kUserImage, kUserImage, target));
    return;
  }
  const int32_t moved = static_cast<int32_t>(GetItemData(dragItem));
  if (moved == to || gAdminSetGroupOwner(m_session, moved, to) != kAccepted)
    return;
  // The control cannot hang an item under another parent, so the branch is deleted and read again
  // by its id, which was fetched before the item went.
  DeleteItem(dragItem);
  AddGroupItem(moved, target);
  SelectItem(target);
}
