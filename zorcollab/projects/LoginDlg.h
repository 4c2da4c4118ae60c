// The login and password dialogs. A successful login is saved in the
// library's login store under the server's URL and the key "server" (the
// account and the code of its password, never the password). A saved
// login is shown with the placeholder "sfmrbjmse" in the password box,
// which stands for the saved code and is never sent as a password.
#pragma once
#include <string>

#include "mfc/Controls.h"
#include "mfc/DialogEx.h"

extern const wchar_t kSavedPasswordPlaceholder[];

// Logs in to a server chosen from the recently used ones or typed (or to
// a fixed server).
class CLoginDlg : public CDialogEx {
public:
  enum : UINT { kTemplateId = 5272, kServerCombo = 5302, kPortCombo = 5000, kAccountEdit = 5303, kPasswordEdit = 5304 };

  explicit CLoginDlg(const wchar_t* server);

  // A server URL into the combos: host and port (after "http://" and a
  // final ":"), each added when missing and selected.
  void addServer(const std::wstring& url);
  // "http://host:port" from the combos; empty without a host. A scheme
  // typed with the host is kept; `supported` turns false for one the
  // library cannot speak.
  std::wstring composeServerUrl(bool& supported) const;
  void onServerChanged();
  void updateOkButton();

  std::wstring serverUrl;
  std::wstring account;
  bool usingSaved = false;

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void onAccountChanged();
  void onPasswordChanged();

  CComboBox servers;
  CComboBox ports;

  DECLARE_MESSAGE_MAP()
};

// Logs in to the fixed server of a project.
class CProjectLoginDlg : public CDialogEx {
public:
  enum : UINT { kTemplateId = 143, kServerText = 2335, kAccountEdit = 2336, kPasswordEdit = 2337, kKeepCheck = 2338 };

  explicit CProjectLoginDlg(const std::wstring& server);

  std::wstring serverUrl;
  bool usingSaved = false;

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void onAccountChanged();
  void onPasswordChanged();
  void updateOkButton();

  DECLARE_MESSAGE_MAP()
};

// Changes the password of the account saved for a project.
class CPwdModifyDlg : public CDialogEx {
public:
  enum : UINT { kTemplateId = 5273, kCurrentEdit = 5305, kNewEdit = 5306, kConfirmEdit = 5307 };

  CPwdModifyDlg(const std::wstring& server, const std::wstring& account);

  std::wstring serverUrl;
  std::wstring account;

  // The characters a new password may not hold, as they are shown.
  static const wchar_t kForbidden[];

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void updateOkButton();

  CEdit newPassword;

  DECLARE_MESSAGE_MAP()
};

// Login status of the rights service that means accepted.
const int kLoginAccepted = 100;
