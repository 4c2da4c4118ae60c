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

// The host's LISP engine as the command loop reaches it.
class QvHostLispEngine {
public:
  // A line typed at the command prompt that starts with "(" or "!".
  virtual void evaluateInput(const std::wstring& line) = 0;
  // A command name that no module registered: true when the engine has a
  // command function (C:NAME) of that name and ran it.
  virtual bool runCommandFunction(const std::wstring& name) = 0;

protected:
  ~QvHostLispEngine() = default;
};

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
  // Reads commands from the queued inputs until they run out or QUIT,
  // running the work posted to the main thread before each. When the
  // inputs run out while the session is held (host/SessionHold.h), waits
  // for the hold to end.
  void runScript();
  // Ends the script after the command that runs.
  void endScript();

  // Runs a command of the host itself inside the running command (no undo
  // record of its own). False when there is none of that name.
  bool runHostCommand(const std::wstring& name);

  void setLispEngine(QvHostLispEngine* engine) { m_lispEngine = engine; }
  QvHostLispEngine* lispEngine() const { return m_lispEngine; }

  // Commands of the host itself, found after the registered ones.
  void addHostCommand(const std::wstring& name, std::function<void()> body);

private:
  QvHost();

  CWnd m_mainFrame;
  std::map<std::wstring, std::function<void()>> m_hostCommands;
  QvHostLispEngine* m_lispEngine = nullptr;
  bool m_quit = false;
};

// The host's main window, or null once the host is shutting down.
QVHOST_API HWND qds_getmainhwnd();

// The host product's registry key under the current user.
QVHOST_API const wchar_t* qvrxProductKey();
