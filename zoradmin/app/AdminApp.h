// The administration program: one instance at a time (a second start
// brings the first one's window forward and ends), the collaboration
// library started for the run, and the login dialog and the main dialog
// in turn until the user closes the main dialog.
#pragma once
#include "mfc/WinApp.h"
#include "win/Handle.h"

class CZorAdminApp : public CWinApp {
public:
  CZorAdminApp();
  ~CZorAdminApp() override;

  // Does the program's whole work; always false.
  BOOL InitInstance() override;
  void RunLoginLoop();

  // The name that marks the program's windows and its single-instance lock.
  static const wchar_t kInstanceName[];

private:
  HANDLE m_instance = nullptr;
};
