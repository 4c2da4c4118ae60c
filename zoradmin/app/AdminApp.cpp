/*
 * Runs the whole program from InitInstance: a named mutex is tested first, then OLE and the
 * collaboration library are started, and RunLoginLoop shows the dialogs. A successful login hands
 * its session to the main dialog; logging out there leads to a fresh login, and another result
 * ends the loop. The shell manager and the library are released after the loop, the mutex handle
 * in the destructor.
 */
#include "app/AdminApp.h"

#include "app/Texts.h"
#include "login/LoginDlg.h"
#include "main/MainDialog.h"
#include "mfc/App.h"
#include "mfc/DialogDriver.h"
#include "win/Error.h"
#include "win/Sync.h"
#include "zor/global.h"

const wchar_t CZorAdminApp::kInstanceName[] = L"Zor-Server-admin";

namespace {

// The window of the running instance: the top-level window marked
// "ZOR_ADMIN"; null when there is none.
HWND runningInstanceWindow() {
  for (HWND window = ::GetWindow(::GetDesktopWindow(), GW_CHILD); window; window = ::GetWindow(window, GW_HWNDNEXT))
    if (::GetPropW(window, L"ZOR_ADMIN"))
      return window;
  return nullptr;
}

}  // namespace

CZorAdminApp::CZorAdminApp() : CWinApp(L"zoradmin") {}

CZorAdminApp::~CZorAdminApp() {
  if (m_instance)
    ::CloseHandle(m_instance);
}

BOOL CZorAdminApp::InitInstance() {
  CWinApp::InitInstance();
  m_instance = ::CreateMutexW(nullptr, TRUE, kInstanceName);
  // CreateMutexW also succeeds when the name exists, so the last error tells the two cases apart
  // and must be read before another call changes it.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    if (HWND running = runningInstanceWindow()) {
      if (::IsIconic(running))
        ::ShowWindow(running, SW_RESTORE);
      ::SetForegroundWindow(running);
    }
    return FALSE;
  }
  AfxEnableControlContainer();
  if (!AfxOleInit()) {
    AfxMessageBox(L"Cannot initialize COM DLL.", MB_OK);
    return FALSE;
  }
  gGlobalInit(nullptr, L"");
  AfxSetResourceHandle(zoradmin::resources());
  CShellManager* shell = new CShellManager;
  // Comes before the loop because the login dialog reads its recent servers from the profile.
  SetRegistryKey(L"ZorServerAdminTool");
  RunLoginLoop();
  delete shell;
  gGlobalCleanup();
  return FALSE;
}

void CZorAdminApp::RunLoginLoop() {
  for (;;) {
    CLoginDlg login;
    if (login.DoModal() != IDOK)
      break;
    CZorMainDialog main(login.serverUrl, login.loginName);
    main.SetSession(login.TakeSession());
    g_pCurrentMainDialog = &main;
    const INT_PTR result = main.DoModal();
    g_pCurrentMainDialog = nullptr;
    if (result != CZorMainDialog::kLoggedOut)
      break;
  }
}
