// The window of a logged-in run: the server and the login name, the
// session (freed exactly once, when the dialog closes or logs out), and
// the commands to log out (the login dialog comes back) and to refresh.
#pragma once
#include <string>

#include <memory>

#include "frame/PropertySheet.h"
#include "pages/Pages.h"

struct gAdminSession;

class CZorMainDialog : public CZorPropertySheet {
public:
  enum : UINT {
    kTemplateId = 133,
    kServerText = 2020,
    kLoginText = 2022,
    kLogout = 2019,
    kRefresh = 2819,
    kTabs = 2017,
  };
  // The result of a logout: the login loop goes on.
  static const int kLoggedOut = 4;

  CZorMainDialog(const std::wstring& server, const std::wstring& login);
  ~CZorMainDialog() override;

  // Takes over the session of the login.
  void SetSession(gAdminSession* session);
  gAdminSession* Session() const { return m_session; }
  const std::wstring& ServerUrl() const { return m_server; }
  const std::wstring& LoginName() const { return m_login; }
  CZorPageProject& ProjectPage() { return *m_projects; }
  CZorPageUser& UserPage() { return *m_users; }
  CZorPageGroup& GroupPage() { return *m_groups; }
  // The images every page draws from (see CreateImageList).
  CImageList& Images() { return m_images; }
  // Set by the users page when the departments' members may have changed.
  bool groupTreeStale = false;

protected:
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT OnClose(WPARAM, LPARAM);
  void OnDestroy();
  void OnLogout();
  void OnRefresh();
  LRESULT OnKickIdle(WPARAM, LPARAM);
  // A minimised window keeps its layout for its return.
  void OnSize(UINT type, int width, int height);
  void CreateImageList();
  void Logout();
  // A driver's control: the dialog's own, else one of a page.
  HWND GetDriverControlWindow(const std::wstring& name) override;

  std::wstring m_server;
  std::wstring m_login;
  gAdminSession* m_session = nullptr;
  CImageList m_images;
  CTabCtrlEx m_tabControl;
  std::unique_ptr<CZorPageUser> m_users;
  std::unique_ptr<CZorPageGroup> m_groups;
  std::unique_ptr<CZorPageProject> m_projects;

  DECLARE_MESSAGE_MAP()
};

// The main dialog of the running login, for the parts that ask who is
// logged in; null outside one.
extern CZorMainDialog* g_pCurrentMainDialog;
