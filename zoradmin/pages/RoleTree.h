// The roles of a project under a root item that stands for the
// repository, each with its members: departments and users. Members may be
// dragged from one role to another.
#pragma once
#include <string>

#include "controls/TreeCtrlEx.h"

struct gAdminSession;
class CImageList;

class CZorRoleTree : public CTreeCtrlEx {
public:
  // Item data of the kinds of item; a department member's is its id (0 or
  // more).
  static const LPARAM kRootData = -100;
  static const LPARAM kRoleData = -200;
  static const LPARAM kUserData = -300;

  void LoadRoles(gAdminSession* session, const std::wstring& owner, const std::wstring& repository,
                 CImageList* images);
  void NewRole();
  void DeleteRole();
  void RenameRole();
  void AddDepartment();
  void AddUsers();
  void RemoveMember();

  bool IsRole(HTREEITEM item) const;
  bool IsMember(HTREEITEM item) const;

  bool CanDragItem(HTREEITEM item) override;
  bool CanDropItem(HTREEITEM dragItem, HTREEITEM target) override;
  void DropItem(HTREEITEM dragItem, HTREEITEM target) override;

  // Where the pickers of AddDepartment and AddUsers are asked (the
  // department picker and the user chooser); tests put their own.
  struct Pickers {
    virtual ~Pickers() = default;
    // A department id (0 or more), or -1 when none was chosen.
    virtual int PickDepartment(gAdminSession* session, CImageList* images) = 0;
    // The chosen login names, empty when none.
    virtual std::vector<std::wstring> PickUsers(gAdminSession* session, CImageList* images) = 0;
  };
  void SetPickers(Pickers* pickers) { m_pickers = pickers; }

private:
  HTREEITEM InsertDepartment(HTREEITEM role, int id);
  HTREEITEM InsertUser(HTREEITEM role, const std::wstring& login);
  // Exactly one selected item that is a role (the tree selects one item).
  HTREEITEM SelectedRole() const;
  bool RoleNameTaken(const std::wstring& name) const;
  // Adds the member to the role on the server.
  enum class Added { kNo, kNow, kAlready };
  Added AddToRole(const std::wstring& role, HTREEITEM member);

  gAdminSession* m_session = nullptr;
  std::wstring m_owner, m_repository;
  CImageList* m_images = nullptr;
  Pickers* m_pickers = nullptr;
};
