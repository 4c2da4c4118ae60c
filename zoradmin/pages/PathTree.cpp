/*
 * Shows a repository's directories as a tree and creates, renames and deletes them on the server.
 * No path is stored: PathOf joins the item texts from an item up to the root, whose own text is
 * left out, so the labels must match the server's names. SetProject has to supply session, owner
 * and repository before a command runs. The commands call the server first and change the tree
 * only after success.
 */
#include "pages/PathTree.h"

#include "app/Texts.h"
#include "controls/Layout.h"
#include "mfc/DialogDriver.h"
#include "pages/NameInputDlg.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace {

// Below the root the folder is empty and "app" stays "app"; in "src" it becomes "src/app", so no
// path starts with a slash.
std::wstring joined(const std::wstring& folder, const std::wstring& name) {
  return folder.empty() ? name : folder + L"/" + name;
}

}  // namespace

void CZorPathTree::SetProject(gAdminSession* session, const std::wstring& owner, const std::wstring& repository) {
  m_session = session;
  m_owner = owner;
  m_repository = repository;
}

// Letter case is ignored, so "Src" is found as "src". Without a match, found is left as it was.
bool CZorPathTree::HasChild(HTREEITEM parent, const std::wstring& name, HTREEITEM* found) const {
  for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child))
    if (zoradmin::sameIgnoringCase(GetItemText(child), name)) {
      if (found)
        *found = child;
      return true;
    }
  return false;
}

// For "src/app/" the trailing slash is cut, "src" is looked up or inserted, and the rest, "app",
// goes below it by recursion.
void CZorPathTree::InsertPath(const std::wstring& path, HTREEITEM parent) {
  std::wstring rest = path;
  while (!rest.empty() && rest.back() == L'/')
    rest.pop_back();
  const size_t slash = rest.find(L'/');
  // The last part is inserted without a search for an equal sibling, so a parent must be passed
  // before its children: "src" after "src/app" would appear twice.
  if (slash == std::wstring::npos) {
    InsertItem(rest.c_str(), kDirectoryImage, kDirectoryImage, parent);
    return;
  }
  const std::wstring first = rest.substr(0, slash);
  HTREEITEM item = nullptr;
  if (!HasChild(parent, first, &item))
    item = InsertItem(first.c_str(), kDirectoryImage, kDirectoryImage, parent);
  InsertPath(rest.substr(slash + 1), item);
}

std::wstring CZorPathTree::PathOf(HTREEITEM item) const {
  std::wstring path;
  // Stops at the item without a parent. For app below src below the root, path grows from "app" to
  // "src/app"; the root itself and a null item give an empty path.
  for (; item && GetParentItem(item); item = GetParentItem(item))
    path = path.empty() ? GetItemText(item) : GetItemText(item) + L"/" + path;
  return path;
}

std::wstring CZorPathTree::GetItemPath() const {
  return PathOf(GetSelectedItem());
}

void CZorPathTree::NewDirectory() {
  HTREEITEM selected = GetSelectedItem();
  std::wstring name;
  if (!selected || !AskName(zoradmin::text(2251, L"新建目录"), zoradmin::text(2252, L"输入新建的目录名称: "), name))
    return;
  if (HasChild(selected, name)) {
    zoradmin::message(zoradmin::text(2253, L"指定目录已经存在，不能重复添加。"));
    return;
  }
  if (!gAdminRepoCreateDir(m_session, m_owner.c_str(), m_repository.c_str(), nullptr,
                           joined(GetItemPath(), name).c_str())) {
    zoradmin::message(zoradmin::text(2254, L"创建目录失败。"));
    return;
  }
  InsertItem(name.c_str(), kDirectoryImage, kDirectoryImage, selected);
  Expand(selected, TVE_EXPAND);
}

void CZorPathTree::RenameDirectory() {
  HTREEITEM selected = GetSelectedItem();
  std::wstring name;
  if (!selected ||
      !AskName(zoradmin::text(2255, L"重命名目录"), zoradmin::text(2256, L"请输入新的目录名 :"), name))
    return;
  // The item itself counts: another letter case is no new name.
  if (HTREEITEM parent = GetParentItem(selected); parent && HasChild(parent, name)) {
    zoradmin::message(zoradmin::text(2253, L"指定目录已经存在，不能重复添加。"));
    return;
  }
  // Taken before the label changes, because the path is put together from the labels.
  const std::wstring oldPath = GetItemPath();
  if (!gAdminRepoRenameDir(m_session, m_owner.c_str(), m_repository.c_str(), nullptr, oldPath.c_str(),
                           name.c_str())) {
    zoradmin::message(zoradmin::text(2257, L"重命名目录失败。"));
    return;
  }
  // Only the last part is replaced: "src/app" renamed to "lib" gives "src/lib", while a top
  // directory "src" has no slash and becomes just "lib".
  const size_t slash = oldPath.rfind(L'/');
  const std::wstring newPath = slash == std::wstring::npos ? name : oldPath.substr(0, slash) + L"/" + name;
  // The rights go with the directory; a setting that fails to move stays
  // with the old path on the server.
  gJson* settings = nullptr;
  if (gAdminPrivilegeList(m_session, m_owner.c_str(), m_repository.c_str(), oldPath.c_str(), &settings) == 100 &&
      settings) {
    for (size_t i = 0; i < gJsonArraySize(settings); ++i) {
      const gJson* setting = gJsonArrayAt(settings, i);
      const wchar_t* role = gJsonPathGetString(setting, L"role");
      // Privileges are set and removed by role, so an entry without one cannot be carried over.
      if (!role)
        continue;
      gAdminSetPrivilege(m_session, m_owner.c_str(), m_repository.c_str(), newPath.c_str(), role,
                         static_cast<int32_t>(gJsonPathGetInt(setting, L"setting")));
      gAdminRemovePrivilege(m_session, m_owner.c_str(), m_repository.c_str(), oldPath.c_str(), role);
    }
  }
  gJsonFree(settings);
  SetItemText(selected, name.c_str());
}

void CZorPathTree::DeleteDirectory() {
  HTREEITEM selected = GetSelectedItem();
  if (!selected)
    return;
  const std::wstring question =
      zoradmin::format(2258, L"确定删除目录 %s?", CompactText(GetItemText(selected), GetParent()));
  if (zoradmin::message(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The path is read while the item still exists; deleting the item afterwards takes its
  // subdirectories out of the tree too.
  if (!gAdminRepoDeleteDir(m_session, m_owner.c_str(), m_repository.c_str(), nullptr, GetItemPath().c_str())) {
    zoradmin::message(zoradmin::text(2259, L"删除目录失败。"));
    return;
  }
  DeleteItem(selected);
}
