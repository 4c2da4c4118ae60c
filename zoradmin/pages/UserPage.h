// The users page: the server's accounts, searched by login, sorted by a
// column, created, modified, deleted and given new passwords.
#pragma once
#include <string>

#include "frame/PropertySheet.h"
#include "mfc/ToolBar.h"
#include "pages/UserList.h"

class CZorMainDialog;

class CZorPageUser : public CZorPropertyPage {
public:
  enum : UINT {
    kTemplateId = 134,
    kList = 2023,
    kSearchEdit = 2024,
    kSearchButton = 2025,
    kNewUser = 3010,
    kModifyUser,
    kDeleteUsers,
    kResetPassword,
    kExport,
    kImport,
    kSearchTimer = 102,
  };
  // How long typing must pause before the list is searched, in milliseconds.
  static constexpr UINT kSearchPause = 500;

  CZorPageUser();
  void OnActivatePage(bool active) override;
  void UpdateCommandStates();
  CZorUserList& List() { return m_list; }
  CToolBar& ToolBar() { return m_toolBar; }
  // The bitmap the search button shows: "IDB_ADMINUSER_SEARCHX" while a
  // search text is set, else "IDB_ADMINUSER_SEARCH".
  const std::wstring& SearchBitmap() const { return m_searchBitmap; }

protected:
  bool OnInitDialog() override;
  void OnSize(UINT type, int width, int height);
  void OnSearchChanged();
  void OnSearchButton();
  LRESULT OnTimer(WPARAM id, LPARAM);
  void OnToolTip(UINT id, NMHDR* header, LRESULT* result);
  void OnDoubleClick(NMHDR* header, LRESULT* result);
  void OnRightClick(NMHDR* header, LRESULT* result);
  void OnNewUser();
  void OnModifyUser();
  void OnDeleteUsers();
  void OnResetPassword();
  void OnExport();
  void OnImport();
  CZorMainDialog* Main() const;
  // The one selected row, or -1.
  int SingleSelection() const;

  CZorUserList m_list;
  CToolBar m_toolBar;
  std::wstring m_searchText;
  std::wstring m_searchBitmap = L"IDB_ADMINUSER_SEARCH";
  UINT_PTR m_timer = 0;

  DECLARE_MESSAGE_MAP()
};
