// Privilege values as the program offers them (bits of the server's rights:
// 0x10 read, 0x20 write, 0x40 export; 1 no access), their texts, and the
// settings list of one directory with its add dialog.
#pragma once
#include <string>

#include "frame/BaseDialog.h"
#include "mfc/CommonControls.h"
#include "mfc/Controls.h"

struct gAdminSession;

std::wstring PrivilegeText(int value);
// Fills a drop-down list with the five offered privileges, in their order,
// each with its value as item data.
void FillPrivilegeChoices(CComboBox& box);

// Adds a role's privilege to a directory.
class CAddSettingDlg : public CBaseDialog {
public:
  enum : UINT { kTemplateId = 142, kLabel = 2062, kRoleBox = 2063, kPrivilegeBox = 2064 };

  CAddSettingDlg(gAdminSession* session, const std::wstring& owner, const std::wstring& repository,
                 const std::wstring& path);

  std::wstring role;
  int privilege = 0;

protected:
  bool OnInitDialog() override;
  void OnOK() override;

  gAdminSession* m_session;
  std::wstring m_owner, m_repository, m_path;
  CComboBox m_roles;
  CComboBox m_privileges;
};

// The privilege settings of one directory: a row per role; the privilege
// of a selected row is changed in place by a second click on it.
class CZorSettingList : public CListCtrl {
public:
  enum : UINT { kInPlaceBox = 2025, kRowImage = 27 };

  void LoadSettings(gAdminSession* session, const std::wstring& owner, const std::wstring& repository,
                    const std::wstring& path, CImageList* images);
  void AddSetting();
  void DeleteSettings();
  void ClearSettings();
  const std::wstring& Path() const { return m_path; }
  // The in-place privilege box (null before its first use).
  CComboBox* InPlaceBox() { return m_box.m_hWnd ? &m_box : nullptr; }

protected:
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnBoxClosed();
  LRESULT OnChar(WPARAM character, LPARAM flags);
  void OpenBox(int row);
  // The row under the point when the point lies in column 1 of a selected
  // row; -1 otherwise.
  int SelectedPrivilegeCell(CPoint point) const;

  gAdminSession* m_session = nullptr;
  std::wstring m_owner, m_repository, m_path;
  CComboBox m_box;
  int m_pressedRow = -1;
  bool m_columns = false;

  DECLARE_MESSAGE_MAP()
};
