// The dialogs of the users page: a new account, an account's details, a
// password reset, and the chooser that picks accounts for a role.
#pragma once
#include <string>
#include <vector>

#include "controls/ZorEditEx.h"
#include "frame/BaseDialog.h"
#include "pages/UserList.h"

struct gAdminSession;
struct gJson;

// Whether the text is an e-mail address as the program accepts them.
bool IsMailAddress(const std::wstring& text);

class CNewUserDlg : public CBaseDialog {
public:
  enum : UINT { kTemplateId = 137, kLogin = 2040, kName = 2041, kMail = 2042, kPassword = 2043, kPower = 2044, kLocked = 2045 };
  explicit CNewUserDlg(gAdminSession* session);
  std::wstring login;

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void UpdateButtons();

  gAdminSession* m_session;
  CZorEditEx m_edits[3];

  DECLARE_MESSAGE_MAP()
};

class CModUserDlg : public CBaseDialog {
public:
  enum : UINT { kTemplateId = 138, kTitle = 2046, kName = 2047, kMail = 2048, kPower = 2049, kLocked = 2050 };
  CModUserDlg(const gJson* record, gAdminSession* session);

protected:
  bool OnInitDialog() override;
  void OnOK() override;

  const gJson* m_record;
  gAdminSession* m_session;
  CZorEditEx m_name;
};

class CRestPwdDlg : public CBaseDialog {
public:
  enum : UINT { kTemplateId = 139, kTitle = 2051, kPassword = 2052, kRepeat = 2339 };
  CRestPwdDlg(const gJson* record, gAdminSession* session);

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void UpdateButtons();

  const gJson* m_record;
  gAdminSession* m_session;
  CZorEditEx m_edits[2];

  DECLARE_MESSAGE_MAP()
};

// Picks accounts (the built-in administrator left out, no search).
class CUserListDlg : public CBaseDialog {
public:
  enum : UINT { kTemplateId = 140, kList = 2053 };
  CUserListDlg(gAdminSession* session, CImageList* images);
  // The login names of the selected rows, in row order.
  std::vector<std::wstring> chosen;

protected:
  bool OnInitDialog() override;
  void OnOK() override;

  gAdminSession* m_session;
  CImageList* m_images;
  CZorUserList m_list;
};
