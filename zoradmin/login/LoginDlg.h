// The login to a repository server's administration: host and port (the
// servers used before are offered, the last one chosen), login name and
// password, and a box that keeps the login for the server in the
// library's login store (the code of the password, never the password).
// Only administrators and power users get in.
#pragma once
#include <string>
#include <vector>

#include "controls/ZorEditEx.h"
#include "frame/BaseDialog.h"
#include "mfc/Controls.h"

struct gAdminSession;

// Stands in the password box for a saved login: never compared, never sent.
extern const wchar_t kSavedLoginFiller[];

class CLoginDlg : public CBaseDialog {
public:
  enum : UINT {
    kTemplateId = 128,
    kHostCombo = 1001,
    kPortCombo = 1000,
    kLoginEdit = 1002,
    kPasswordEdit = 1003,
    kSaveCheck = 1004,
    kChangePassword = 1005,
  };

  CLoginDlg();
  ~CLoginDlg() override;

  // "http://host:port" from the boxes (empty without a host). A scheme
  // typed with the host is kept; `supported` turns false for one the
  // library cannot speak.
  std::wstring GetServerUrl(bool* supported = nullptr) const;
  void AddRecentServer(const std::wstring& url);
  void LoadSavedLogin();
  void UpdateButtons();

  // The session of a successful login, handed over: the caller frees it.
  gAdminSession* TakeSession();
  std::wstring serverUrl;
  std::wstring loginName;
  std::vector<std::wstring> recentServers;
  bool savedLoginShown = false;

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy();
  void OnServerChanged();
  void OnLoginChanged();
  void OnPasswordChanged();
  void OnChangePassword();
  void RememberServer(const std::wstring& url);

  CComboBox m_hosts;
  CComboBox m_ports;
  CZorEditEx m_login;
  CZorEditEx m_password;
  gAdminSession* m_session = nullptr;

  DECLARE_MESSAGE_MAP()
};

// Changes the logged-in user's own password on the server.
class CPasswordDlg : public CBaseDialog {
public:
  enum : UINT { kTemplateId = 129, kCurrentEdit = 1006, kNewEdit = 1007, kRepeatEdit = 1008 };

  CPasswordDlg(const std::wstring& server, const std::wstring& login);

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void UpdateButtons();

  std::wstring m_server;
  std::wstring m_loginName;
  CZorEditEx m_edits[3];

  DECLARE_MESSAGE_MAP()
};

// Result of a call the rights service accepted.
const int kAccepted = 100;
