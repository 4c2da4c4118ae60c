// The debug session manager: from module load to unload it owns the
// message window on the host's main thread, the queue of editor messages,
// the pipe server and the parse manager, and runs the thread on which the
// host's LISP engine reports its events. It performs the editor's
// commands against the engine and turns the engine's events into messages
// to the editor.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "host/LispDebug.h"
#include "pipe/NamePipe.h"
#include "protocol/ParseManager.h"
#include "session/MessageQueue.h"

class QvApDocument;

// The engine's events and the manager's own messages.
enum : UINT {
  WM_QV_RUN_STARTED = WM_USER + 101,
  WM_QV_BREAKPOINT = WM_USER + 102,
  WM_QV_STEP_OVER = WM_USER + 103,
  WM_QV_STEP_INTO = WM_USER + 104,
  WM_QV_STEP_OUT = WM_USER + 105,
  WM_QV_FINISHED = WM_USER + 107,
  WM_QV_EXCEPTION = WM_USER + 108,
  WM_QV_EDITOR_GONE = WM_USER + 109,
  WM_QV_INNER_CHILD = WM_USER + 110,
  WM_QV_READY = WM_USER + 111,
  WM_QV_END = WM_USER + 112,
  // To the message window: restore the session's document (main thread).
  WM_QV_RESTORE_DOCUMENT = WM_USER + 120,
};

class CQvManager : public CQvThread, public CQvParseListener, public CQvNamePipeListener {
public:
  // The module's manager, made on first use.
  static CQvManager* instance();
  // Deletes the manager (after its teardown).
  static void destroyInstance();

  void init();
  void teardown();

  bool isDebugging() override;
  bool takeMessage(std::string& text) override;
  void onCommand(const char* name, CommandRecord& record) override;

  void onDisconnected() override;
  void onConnected() override;
  void onMessage(const std::string& text) override;

  void startSession(CommandRecord& record);
  void setBreakpoints(CommandRecord& record);
  void terminateSession(CommandRecord& record);
  void releaseMainThread(CommandRecord& record);
  void disconnectSession();

protected:
  void run() override;

private:
  CQvManager() = default;
  static LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LispDebugInterface* debugInterface();

  // Performs one editor message; gives the ready signal back unless the
  // engine will report on it.
  void perform(const std::function<void()>& command);
  void handOverToEngine() { m_handedOver = true; }
  // Ends the engine's run: a held one goes on to terminate (true, the
  // engine will report its finish), any other is stopped.
  bool terminateRun();
  void reportEvent(UINT message);
  // The document whose modified flag the session's end puts back.
  void rememberDocument();
  void restoreDocument();
  void restoreDocumentOnMainThread();

  std::atomic<bool> terminateRequested{false};
  HWND window = nullptr;
  CQvMessageQueue* queue = nullptr;
  CQvParseManager* parseManager = nullptr;
  CQvServerNamePipe* pipe = nullptr;

  std::atomic<bool> m_handedOver{false};
  std::mutex m_documentLock;
  QvApDocument* m_document = nullptr;
  int m_documentDbmod = 0;
};
