/*
 * Runs the host session: it sets up the services that the drawing database calls back into, starts
 * and ends a session, and feeds typed lines to commands. The constructor registers the host
 * commands and callbacks once; startUp then opens a document and attaches the dispatcher.
 * runScript reads the console line by line and sends each to the pick-first set, the LISP engine
 * or runCommand. runCommand wraps a command in an undo record and a rollback, so that a throwing
 * command ends alone.
 */
#include "host/Host.h"

#include "HostCommands.h"
#include "Pick.h"
#include "host/CommandFailure.h"
#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/Dispatcher.h"
#include "host/Graphics.h"
#include "host/DocManager.h"
#include "host/LispCall.h"
#include "host/ResBuf.h"
#include "host/Selection.h"
#include "host/SessionHold.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/RxDynamicLinker.h"
#include "mfc/DialogDriver.h"
#include "win/Registry.h"
#include "win/Window.h"

namespace {


// Keys of m_hostCommands pass through here both when stored and when looked up, which makes the
// names case-blind.
std::wstring upper(const std::wstring& text) {
  return OdString(text).makeUpper().str();
}

bool pickFirstOn() {
  resbuf rb{};
  return qvedGetVar(L"PICKFIRST", &rb) == RTNORM && rb.resval.rint != 0;
}

// A pick typed at the command prompt joins the pick-first set.
bool takePickFirst(const std::wstring& line) {
  QvEdPick pick;
  // The cheap test for # comes first. A valid pick counts as handled even with PICKFIRST off: it
  // is then dropped rather than run as a command name.
  if (line[0] != L'#' || !qvhost::readPick(line, pick))
    return false;
  if (pickFirstOn())
    qvhostAddToPickFirst(pick.id);
  return true;
}

}  // namespace

QvHost& QvHost::instance() {
  static QvHost host;
  return host;
}

QvHost::QvHost() {
  addHostCommand(L"DBLIST", qvhost::listDatabase);
  addHostCommand(L"SAVE", qvhost::saveDrawing);
  addHostCommand(L"LINE", qvhost::drawLines);
  addHostCommand(L"CIRCLE", qvhost::drawCircle);
  addHostCommand(L"ARC", qvhost::drawArc);
  addHostCommand(L"PLINE", qvhost::drawPolyline);
  addHostCommand(L"REGION", qvhost::makeRegions);
  addHostCommand(L"ZOOM", qvhost::zoom);
  addHostCommand(L"AUDIT", qvhost::audit);
  qvhost::registerDocumentCommands();
  qvhost::registerOptionsCommands();
  oddbHostApplicationServices()->setPrinter([](const OdString& text) { QvHostConsole::instance().print(text.str()); });
  // Gives numbers only: shorts, longs, reals and angles widen to double, while points and strings
  // answer false.
  oddbHostApplicationServices()->setSysVarQuery([](const OdString& name, double& value) {
    resbuf rb{};
    if (qvedGetVar(name.c_str(), &rb) != RTNORM)
      return false;
    if (rb.restype == RTSHORT)
      value = rb.resval.rint;
    else if (rb.restype == RTLONG)
      value = rb.resval.rlong;
    else if (rb.restype == RTREAL || rb.restype == RTANG)
      value = rb.resval.rreal;
    else
      return false;
    return true;
  });
  // The typed counterpart of the query above: it also passes points and strings, and marks RTANG
  // as an angle so that it isn't taken for a plain real.
  oddbHostApplicationServices()->setSysVarValueQuery([](const OdString& name, OdValue& value) {
    resbuf rb{};
    if (qvedGetVar(name.c_str(), &rb) != RTNORM)
      return false;
    switch (rb.restype) {
      case RTSHORT: value.set(static_cast<int32_t>(rb.resval.rint)); break;
      case RTLONG: value.set(static_cast<int32_t>(rb.resval.rlong)); break;
      case RTREAL: value.set(rb.resval.rreal, OdValue::kUnitless); break;
      case RTANG: value.set(rb.resval.rreal, OdValue::kAngle); break;
      case RT3DPOINT: value.set(OdGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2])); break;
      case RTSTR:
        value.set(OdString(rb.resval.rstring));
        // qvedGetVar leaves the string to its caller, so it is freed once the value has been set
        // from it.
        free(rb.resval.rstring);
        break;
      default: return false;
    }
    return true;
  });
  qvmfc::setNoticeSink([](const std::wstring& text) { QvHostConsole::instance().print(text); });
}

void QvHost::startUp() {
  // Ends an earlier session first, so startUp may be called again without leaving a second window
  // or old documents behind.
  shutDown();
  // Windows always has the user's file classes; programs open the key.
  HKEY classes = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes,
                      nullptr) == ERROR_SUCCESS)
    RegCloseKey(classes);
  // Variables, graphics, UCS and pick-first set outlive a session because they aren't part of the
  // host object; each is put back before the new document opens.
  qvhostResetSysVars();
  qvhostClearTemporaryVectors();
  qvhostClearDrawnPrimitives();
  qvedSetCurrentUCS(OdGeMatrix3d::kIdentity);
  qvedSSSetFirst(nullptr, nullptr);
  qvDocManagerPtr()->newDocument();
  QvHostDispatcher::instance().attach();
  m_mainFrame.Attach(
      CreateWindowExW(0, L"QvadMainFrame", L"qvad", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
}

void QvHost::shutDown() {
  // Detach empties m_mainFrame as it hands over the handle, so a second shutDown finds no window
  // to destroy.
  if (HWND window = m_mainFrame.Detach())
    DestroyWindow(window);
  QvHostDispatcher::instance().detach();
  qvDocManagerPtr()->closeAll();
}

bool QvHost::loadModule(const OdString& fileName) {
  return odrxDynamicLinker()->loadModule(fileName) != nullptr;
}

bool QvHost::unloadModule(const OdString& fileName) {
  return odrxDynamicLinker()->unloadModule(fileName);
}

// A name already present gets the new body, so the last registration wins.
void QvHost::addHostCommand(const std::wstring& name, std::function<void()> body) {
  m_hostCommands[upper(name)] = std::move(body);
}

bool QvHost::runHostCommand(const std::wstring& name) {
  // One leading underscore is dropped: "_zoom" and "ZOOM" find the same entry. This path calls the
  // body directly, without the undo record and rollback of runCommand.
  auto it = m_hostCommands.find(upper(name[0] == L'_' ? name.substr(1) : name));
  if (it == m_hostCommands.end())
    return false;
  it->second();
  return true;
}

// Looks a name up among the registered commands first, then the host's own, then the LISP engine's
// command functions. False means the name was unknown; a command that threw still gives true.
bool QvHost::runCommand(const std::wstring& typed) {
  auto& console = QvHostConsole::instance();
  const QvEdCommand* command = odedRegCmds()->lookupCmd(typed.c_str());
  std::function<void()> body;
  std::wstring undoName;
  // Only a registered command with QVRX_CMD_USEPICKSET sees the pick-first set. For host commands,
  // and even for unknown names, it is cleared.
  if (!command || !(command->flags & QVRX_CMD_USEPICKSET))
    qvedSSSetFirst(nullptr, nullptr);
  if (command) {
    body = command->function;
    undoName = command->globalName.str();
  } else {
    auto it = m_hostCommands.find(upper(typed[0] == L'_' ? typed.substr(1) : typed));
    // A LISP command function returns here, ahead of the undo record and the active flag set
    // below.
    if (it == m_hostCommands.end() && m_lispEngine && m_lispEngine->runCommandFunction(typed))
      return true;
    if (it == m_hostCommands.end()) {
      console.print(L"\nUnknown command \"" + upper(typed) + L"\".");
      return false;
    }
    body = it->second;
    undoName = it->first;
  }
  QvCommandRollback rollback;
  if (OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase())
    database->startUndoRecord(undoName.c_str());
  qvhostSetCmdActiveFlag(kCmdActiveCommand, true);
  // Nothing a command throws leaves the host: the command ends there and
  // the drawing is as it was before it.
  try {
    body();
  } catch (...) {
    // Called within the handler, while the exception is still the current one, and before the
    // rollback changes the drawing.
    qvhostReportCommandException();
    rollback.rollBack();
  }
  qvhostSetCmdActiveFlag(kCmdActiveCommand, false);
  return true;
}

void QvHost::runScript() {
  auto& console = QvHostConsole::instance();
  std::wstring line;
  // Clears a quit left from an earlier run, or the loop would never start.
  m_quit = false;
  // The flag is tested between lines only, so a command that calls endScript still runs to its
  // end.
  while (!m_quit) {
    // Pending messages are handled before each prompt, so work posted by one command is done
    // before the next line is read.
    QvHostDispatcher::instance().pump();
    console.print(L"\nCommand: ");
    if (!console.nextInput(line))
      break;
    console.print(line);
    if (line == L"^C")
      qvedSSSetFirst(nullptr, nullptr);
    // Empty lines, cancels and picks end here; the code below may thus read line[0] as a real
    // character.
    if (line.empty() || line == L"^C" || takePickFirst(line))
      continue;
    // With an engine, lines opening with a bracket or an exclamation mark go to it. Without one,
    // only the (command ...) form is understood, and whatever that refuses is tried as a command
    // name.
    if ((line[0] == L'(' || line[0] == L'!') && m_lispEngine)
      m_lispEngine->evaluateInput(line);
    else if (line[0] != L'(' || !qvhostRunLispCommand(line))
      runCommand(line);
  }
  // Reached when the input has run out, not after a quit: messages are pumped without time limit
  // until the session is no longer held.
  if (!m_quit && qvhostSessionHeld()) {
    console.print(L"\nWaiting for the LISP editor's session to end.");
    QvHostDispatcher::instance().pumpUntil([] { return !qvhostSessionHeld(); }, INFINITE);
  }
  console.print(L"\n");
}

void QvHost::endScript() {
  m_quit = true;
}

HWND qds_getmainhwnd() {
  return QvHost::instance().mainWindow();
}

const wchar_t* qvrxProductKey() {
  return L"Software\\OrbelCAD\\R1";
}
