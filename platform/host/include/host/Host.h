// The headless host: a session with its main window and drawings, the
// plug-in modules it loaded, and the command loop that a script drives.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "host/Export.h"
#include "mfc/Wnd.h"
#include "oda/OdString.h"
#include "win/Types.h"

class QVHOST_API QvHost {
public:
  static QvHost& instance();

  // A fresh session: default system variables, world UCS, one new drawing
  // and the main window.
  void startUp();
  // Closes the drawings and the main window and drops work posted to the
  // main thread; loaded modules stay loaded.
  void shutDown();
  HWND mainWindow() const { return m_mainFrame.m_hWnd; }
  CWnd* mainFrame() { return m_mainFrame.m_hWnd ? &m_mainFrame : nullptr; }

  // A module file by path or by name in the program folder.
  bool loadModule(const OdString& fileName);
  bool unloadModule(const OdString& fileName);

  // Runs the command typed as name (local, global, or "_" and the global
  // name), or a command of the host itself. False when there is none.
  bool runCommand(const std::wstring& typed);
  // Reads commands from the queued inputs until they run out, running the
  // work posted to the main thread before each.
  void runScript();

  // Runs a command of the host itself inside the running command (no undo
  // record of its own). False when there is none of that name.
  bool runHostCommand(const std::wstring& name);
  // Commands of the host itself, found after the registered ones.
  void addHostCommand(const std::wstring& name, std::function<void()> body);

private:
  QvHost();

  CWnd m_mainFrame;
  std::map<std::wstring, std::function<void()>> m_hostCommands;
};

// The host's main window, or null once the host is shutting down.
QVHOST_API HWND qds_getmainhwnd();

// The host product's registry key under the current user.
QVHOST_API const wchar_t* qvrxProductKey();
