#include "session/Manager.h"

#include <cstring>

#include "host/Dbmod.h"
#include "host/TvSystem.h"
#include "launch/EditorLaunch.h"
#include "launch/EditorSessionHold.h"
#include "win/Module.h"
#include "win/Window.h"

namespace {

CQvManager* g_manager = nullptr;
const wchar_t kWindowClass[] = L"msg_window";

}  // namespace

CQvManager* CQvManager::instance() {
  if (!g_manager)
    g_manager = new CQvManager;
  return g_manager;
}

void CQvManager::destroyInstance() {
  delete g_manager;
  g_manager = nullptr;
}

LispDebugInterface* CQvManager::debugInterface() {
  return CTvSystem::instance()->lispDebugInterface();
}

void CQvManager::init() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &CQvManager::windowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassW(&windowClass);
  window = CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  queue = new CQvMessageQueue;
  pipe = new CQvServerNamePipe;
  pipe->setListener(this);
  parseManager = new CQvParseManager;
  parseManager->start(window, this);
  start();
}

void CQvManager::teardown() {
  queue->close();
  queue->ready();
  parseManager->stop();
  pipe->send("close_pipe", "");
  queue->ready();
  pipe->stop();
  PostThreadMessageW(threadId, WM_QV_END, 0, 0);
  stop();
  // What the manager thread left for the main thread (a document to put
  // back) runs before the window goes.
  MSG message;
  while (PeekMessageW(&message, window, WM_QV_RESTORE_DOCUMENT, WM_QV_RESTORE_DOCUMENT, PM_REMOVE))
    DispatchMessageW(&message);
  delete parseManager;
  parseManager = nullptr;
  delete pipe;
  pipe = nullptr;
  delete queue;
  queue = nullptr;
  DestroyWindow(window);
  window = nullptr;
  // The procedure goes with the module: a class left behind would call
  // into it after an unload.
  UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
  if (LispDebugInterface* debug = debugInterface())
    debug->stopRun();
}

LRESULT CQvManager::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CQvManager* manager = g_manager;
  if (manager && message == WM_QV_HAND_OVER && manager->parseManager) {
    char buffer[2048];
    std::memcpy(buffer, reinterpret_cast<const char*>(wParam), sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    manager->perform([&] { manager->parseManager->dispatch(buffer); });
  } else if (manager && message == WM_QV_RESTORE_DOCUMENT) {
    manager->restoreDocument();
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void CQvManager::perform(const std::function<void()>& command) {
  m_handedOver = false;
  command();
  if (!m_handedOver)
    queue->ready();
}

bool CQvManager::isDebugging() {
  LispDebugInterface* debug = debugInterface();
  return debug && debug->isDebugging();
}

bool CQvManager::takeMessage(std::string& text) {
  return queue->pop(text);
}

void CQvManager::onCommand(const char* name, CommandRecord& record) {
  if (std::strcmp(name, "start") == 0)
    startSession(record);
  else if (std::strcmp(name, "terminate") == 0)
    terminateSession(record);
  else if (std::strcmp(name, "setBreakpoints") == 0)
    setBreakpoints(record);
  else if (std::strcmp(name, "release_main_thread") == 0)
    perform([&] { releaseMainThread(record); });
}

void CQvManager::onConnected() {
  editorSessionConnected();
  LispDebugInterface* debug = debugInterface();
  int engineThread = debug ? debug->getThreadId() : 0;
  queue->clear();
  queue->ready();
  pipe->sendValue("connect", engineThread);
}

void CQvManager::onMessage(const std::string& text) {
  queue->push(text);
}

void CQvManager::onDisconnected() {
  editorSessionDisconnected();
  LispDebugInterface* debug = debugInterface();
  if (!debug)
    return;
  if (debug->isDebugging()) {
    debug->setStepMode(kStepTerminate);
    debug->resume();
  } else if (debug->isHeld()) {
    queue->ready();
  } else {
    PostMessageW(window, WM_QV_EDITOR_GONE, 0, 0);
  }
}

void CQvManager::startSession(CommandRecord& record) {
  LispDebugInterface* debug = debugInterface();
  if (!debug)
    return;
  terminateRequested = false;
  ProgramInfo program{record.file, record.lines};
  debug->setStepMode(kStepNone);
  debug->setProgram(program);
  NotificationTable table{static_cast<int32_t>(threadId), WM_QV_BREAKPOINT, WM_QV_RUN_STARTED, WM_QV_STEP_INTO,
                          WM_QV_STEP_OVER, WM_QV_STEP_OUT, WM_QV_FINISHED, WM_QV_EXCEPTION, WM_QV_INNER_CHILD,
                          WM_QV_READY};
  debug->setNotifications(table);
  rememberDocument();
  handOverToEngine();
  debug->startDebugging();
}

void CQvManager::setBreakpoints(CommandRecord& record) {
  LispDebugInterface* debug = debugInterface();
  if (!debug || record.file[0] == '\0')
    return;
  debug->setProgram(ProgramInfo{record.file, record.lines});
}

void CQvManager::terminateSession(CommandRecord& record) {
  // Set before the engine goes on: its finish may be reported at once.
  terminateRequested = true;
  if (terminateRun())
    handOverToEngine();
  if (std::strcmp(record.type, "launch") == 0) {
    restoreDocumentOnMainThread();
    resetProfileProcessMask();
    // The stop comes first: an editor told to terminate may close at once.
    pipe->requestStop();
    pipe->send("terminate", "");
  }
}

bool CQvManager::terminateRun() {
  LispDebugInterface* debug = debugInterface();
  if (!debug)
    return false;
  if (!debug->isHeld()) {
    debug->stopRun();
    return false;
  }
  debug->setStepMode(kStepTerminate);
  debug->resume();
  return true;
}

void CQvManager::releaseMainThread(CommandRecord& record) {
  LispDebugInterface* debug = debugInterface();
  if (!debug)
    return;
  debug->setStepMode(kStepNone);
  static const struct {
    const char* command;
    int mode;
  } kSteps[] = {{"continue", kStepContinue}, {"next", kStepNext}, {"stepIn", kStepIn}, {"stepOut", kStepOut}};
  for (const auto& step : kSteps)
    if (std::strcmp(record.command, step.command) == 0) {
      debug->setStepMode(step.mode);
      handOverToEngine();
      debug->resume();
      return;
    }
  if (std::strcmp(record.command, "setBreakpoints") == 0 || std::strcmp(record.command, "terminate") == 0)
    parseManager->dispatch(record.text);
}

void CQvManager::disconnectSession() {
  terminateRequested = true;
  terminateRun();
  restoreDocumentOnMainThread();
  resetProfileProcessMask();
  pipe->requestStop();
}

void CQvManager::run() {
  while (!stopRequested) {
    MSG message;
    BOOL got = GetMessageW(&message, nullptr, WM_QV_HAND_OVER, WM_QV_END);
    if (got == 0 || got == -1)
      return;
    if (message.message == WM_QV_END) {
      stopRequested = true;
      disconnectSession();
      return;
    }
    reportEvent(message.message);
  }
}

void CQvManager::reportEvent(UINT message) {
  LispDebugInterface* debug = debugInterface();
  StopInfo stop;
  std::string text;
  switch (message) {
    case WM_QV_BREAKPOINT:
    case WM_QV_STEP_OVER:
    case WM_QV_STEP_INTO:
    case WM_QV_STEP_OUT:
      if (debug) {
        debug->getStop(stop, message != WM_QV_STEP_OUT);
        debug->getVariablesText(text);
      }
      stop.command = "stop";
      stop.reason = message == WM_QV_BREAKPOINT ? "StopBreakpoint" : "step";
      pipe->sendStop(stop, text);
      queue->ready();
      break;
    case WM_QV_FINISHED:
      if (!debug)
        break;
      debug->getVariablesText(text);
      pipe->send("finish", text);
      debug->endRun();
      if (terminateRequested)
        debug->afterTerminate(0);
      queue->clear();
      queue->ready();
      break;
    case WM_QV_EXCEPTION:
      if (!debug)
        break;
      debug->getExceptionStop(stop);
      stop.command = "stop";
      stop.reason = "StopException";
      pipe->sendStop(stop, text);
      queue->ready();
      break;
    case WM_QV_INNER_CHILD:
      pipe->send("inner_child_fun", "");
      break;
    case WM_QV_READY:
      queue->ready();
      break;
    default:
      break;
  }
}

void CQvManager::rememberDocument() {
  QvApDocManager* documents = CTvSystem::instance()->documentManager();
  QvApDocument* current = documents ? documents->curDocument() : nullptr;
  std::lock_guard<std::mutex> guard(m_documentLock);
  m_document = current;
  m_documentDbmod = current ? qvdbGetDbmod(current->database()) : 0;
}

void CQvManager::restoreDocument() {
  std::lock_guard<std::mutex> guard(m_documentLock);
  QvApDocManager* documents = CTvSystem::instance()->documentManager();
  if (!m_document || !documents)
    return;
  for (const auto& open : documents->documents())
    if (open.get() == m_document)
      qvdbSetDbmod(m_document->database(), m_documentDbmod);
  m_document = nullptr;
}

void CQvManager::restoreDocumentOnMainThread() {
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
    restoreDocument();
  else
    PostMessageW(window, WM_QV_RESTORE_DOCUMENT, 0, 0);
}
