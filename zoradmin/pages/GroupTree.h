// The server's departments as a tree under its root department, with the
// member users as leaves unless only departments are shown; and the
// department picker built on it.
#pragma once
#include "controls/TreeCtrlEx.h"
#include "frame/BaseDialog.h"

struct gAdminSession;
class CImageList;

class CZorGroupTree : public CTreeCtrlEx {
public:
  static const int kDepartmentImage = 9;
  static const int kUserImage = 1;

  explicit CZorGroupTree(bool departmentsOnly) : m_departmentsOnly(departmentsOnly) {}

  void Fill(gAdminSession* session, CImageList* images);
  // Inserts the department (found by id) with what it holds last under
  // parent; null when its name cannot be read.
  HTREEITEM AddGroupItem(int id, HTREEITEM parent);

  // Department items carry their id (the root department's may be 0),
  // user items 0: the kind is told by the item's image.
  bool IsDepartment(HTREEITEM item) const;

  bool CanDragItem(HTREEITEM item) override;
  bool CanDropItem(HTREEITEM dragItem, HTREEITEM target) override;
  // A user joins the target department and leaves the one it was under;
  // a department moves under the target.
  void DropItem(HTREEITEM dragItem, HTREEITEM target) override;

protected:
  // F2 edits the selected item's label, but only a department's in the
  // full tree, and the text is never kept: renaming goes through the
  // page's rename command.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
  void OnEndLabelEdit(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

private:
  bool m_departmentsOnly;
  gAdminSession* m_session = nullptr;
};

// Chooses a department; its id, or -1.
class CGroupTreeDlg : public CBaseDialog {
public:
  enum : UINT { kTemplateId = 2058, kTree = 2059 };
  CGroupTreeDlg(gAdminSession* session, CImageList* images);
  int department = -1;

protected:
  bool OnInitDialog() override;
  void OnOK() override;

  gAdminSession* m_session;
  CImageList* m_images;
  CZorGroupTree m_tree{true};
};
