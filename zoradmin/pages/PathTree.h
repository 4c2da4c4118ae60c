// The directories of a project's repository under one root item that stands
// for the repository; rights are set per directory path, so a rename moves
// the directory's privilege settings along.
#pragma once
#include <string>

#include "mfc/Controls.h"

struct gAdminSession;

class CZorPathTree : public CTreeCtrl {
public:
  static const int kDirectoryImage = 22;

  void SetProject(gAdminSession* session, const std::wstring& owner, const std::wstring& repository);
  // Adds the directories of a "/"-separated path below parent; the last
  // part is always a new item, the parts before it are shared.
  void InsertPath(const std::wstring& path, HTREEITEM parent);
  // The selected directory's path ("" for the root or nothing selected).
  std::wstring GetItemPath() const;
  void NewDirectory();
  void RenameDirectory();
  void DeleteDirectory();

private:
  std::wstring PathOf(HTREEITEM item) const;
  // Whether a child of parent has the name, letter case aside.
  bool HasChild(HTREEITEM parent, const std::wstring& name, HTREEITEM* found = nullptr) const;

  gAdminSession* m_session = nullptr;
  std::wstring m_owner, m_repository;
};
