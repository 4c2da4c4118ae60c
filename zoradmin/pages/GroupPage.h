// The departments page: the department tree with its member users, and the
// commands that create, rename and delete departments, add and remove
// members, create a user into a department, and move users and departments
// by dragging them.
#pragma once
#include "frame/PropertySheet.h"
#include "mfc/ToolBar.h"
#include "pages/GroupTree.h"

class CZorMainDialog;

class CZorPageGroup : public CZorPropertyPage {
public:
  enum : UINT {
    kTemplateId = 135,
    kTree = 2026,
    kCreate = 4010,
    kRename = 4011,
    kDelete = 4012,
    kAddMembers = 4013,
    kRemoveMember = 4014,
    kNewUser = 4015,
    kExport = 4016,
    kImport = 4017,
  };

  CZorPageGroup();
  void OnActivatePage(bool active) override;
  void UpdateCommandStates();
  CZorGroupTree& Tree() { return m_tree; }
  CToolBar& ToolBar() { return m_toolBar; }

protected:
  bool OnInitDialog() override;
  void OnSize(UINT type, int width, int height);
  void OnToolTip(UINT id, NMHDR* header, LRESULT* result);
  void OnTreeRightClick(NMHDR* header, LRESULT* result);
  void OnCreate();
  void OnRename();
  void OnDelete();
  void OnAddMembers();
  void OnRemoveMember();
  void OnNewUser();
  void OnExport();
  void OnImport();
  CZorMainDialog* Main() const;
  gAdminSession* Session() const;
  // The selected item when it is a department, else null.
  HTREEITEM SelectedDepartment() const;
  HTREEITEM InsertUser(HTREEITEM department, const std::wstring& login);

  CZorGroupTree m_tree{false};
  CToolBar m_toolBar;

  DECLARE_MESSAGE_MAP()
};
