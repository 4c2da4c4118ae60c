/*
 * Tests the debug engine with a debugger that lives on a second thread. The engine posts window
 * messages to that thread, which records them, reads the stop and variables, and answers with a
 * step mode and resume. Meanwhile the test's thread pumps the host dispatcher until the debugger
 * reports that it has finished. The recorded vectors are read only after that point.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/Console.h"
#include "host/Dispatcher.h"
#include "host/Host.h"
#include "lisp/DebugEngine.h"
#include "lisp/DialogScript.h"
#include "mfc/DialogDriver.h"
#include "win/Message.h"
#include "win/Thread.h"

namespace {

// The debugger's side: takes the engine's events on its own thread and
// answers each stop with the next step mode.
class Debugger {
public:
  Debugger(QvLispDebugEngine& engine, std::vector<int> modes)
      : m_engine(engine), m_modes(std::move(modes)), m_mainThread(GetCurrentThreadId()) {
    m_thread = std::thread([this] { run(); });
    // table() hands out the thread id, so the constructor waits until it is known. The id is
    // stored after the queue exists, so no message posted to it gets lost.
    while (!m_threadId)
      std::this_thread::yield();
  }
  // Blocks until run() returns, which takes either the WM_USER + 107 message or a WM_QUIT.
  ~Debugger() { m_thread.join(); }

  NotificationTable table() const {
    return {static_cast<int32_t>(m_threadId.load()), WM_USER + 102, WM_USER + 101, WM_USER + 104, WM_USER + 103,
            WM_USER + 105, WM_USER + 107, WM_USER + 108, WM_USER + 110, WM_USER + 111};
  }

  // Set after the last write to the vectors below, which have no lock of their own. Read them only
  // once this is true.
  std::atomic<bool> finished{false};
  std::vector<UINT> events;
  std::vector<StopInfo> stops;
  std::vector<std::string> texts;

private:
  void run() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    m_threadId = GetCurrentThreadId();
    size_t next = 0;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      events.push_back(message.message);
      std::string text;
      // Ends the session. The text fetched here is the last entry of texts, after one entry for
      // each stop.
      if (message.message == WM_USER + 107) {
        m_engine.getVariablesText(text);
        texts.push_back(text);
        m_engine.endRun();
        break;
      }
      // These messages are recorded but need no answer; the remaining ones are treated as a stop
      // and must be resumed.
      if (message.message == WM_USER + 101 || message.message == WM_USER + 110 || message.message == WM_USER + 111)
        continue;
      StopInfo stop;
      m_engine.getStop(stop, true);
      stops.push_back(stop);
      m_engine.getVariablesText(text);
      texts.push_back(text);
      // The mode is set before resume lets the program go on. Once the given modes are used up,
      // the program simply continues.
      m_engine.setStepMode(next < m_modes.size() ? m_modes[next++] : kStepContinue);
      m_engine.resume();
    }
    finished = true;
    PostThreadMessageW(m_mainThread, WM_NULL, 0, 0);  // wakes the pump that waits for us
  }

  QvLispDebugEngine& m_engine;
  std::vector<int> m_modes;
  DWORD m_mainThread;
  std::atomic<DWORD> m_threadId{0};
  std::thread m_thread;
};

class DebugEngine : public ::testing::Test {
protected:
  void SetUp() override {
    char folder[] = "/tmp/lisp-debug-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_home = folder;
    setenv("QV_HOME", folder, 1);
    QvHost::instance().startUp();
    QvHostConsole::instance().clearInputs();
    QvHostConsole::instance().clearTranscript();
  }
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    QvHost::instance().shutDown();
    std::system(("rm -rf " + m_home).c_str());
  }

  std::string write(const std::string& name, const std::string& text) {
    std::string path = m_home + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  void debug(Debugger& debugger, const std::string& program, std::vector<int32_t> breakpoints) {
    m_debug.setProgram(ProgramInfo{program, std::move(breakpoints)});
    m_debug.setNotifications(debugger.table());
    m_debug.startDebugging();
    // Waiting by pumping keeps the host's work running on this thread while the debugger thread
    // answers. Blocking here instead would leave that work undone.
    ASSERT_TRUE(QvHostDispatcher::instance().pumpUntil([&] { return debugger.finished.load(); }, 10000));
  }

  QvLispEngine m_lisp;
  // Holds a reference to m_lisp, so it has to be declared after it and is destroyed before it.
  QvLispDebugEngine m_debug{m_lisp};

private:
  std::string m_home;
};

TEST_F(DebugEngine, AProgramWaitingForTheUserGivesTheTurnBackAndADialogActionIsAnInnerEvaluation) {
  write("ask.dcl", "ask : dialog { : button { key = \"b\"; label = \"B\"; action = \"(setq pressed $key)\"; } ok_cancel; }");
  std::string program = write("ask.lsp",
                              "(setq name (getstring \"Name: \"))\n"
                              "(new_dialog \"ask\" (load_dialog \"ask\"))\n"
                              "(start_dialog)\n"
                              "(list name pressed)\n");
  std::string failure;
  ASSERT_TRUE(qvlispDefineDialogDrivers(L"(\"ask\" (click \"b\") (click \"accept\"))", failure)) << failure;
  QvHostConsole::instance().pushInput(L"Ada");
  Debugger debugger(m_debug, {});
  debug(debugger, program, {4});
  EXPECT_EQ(debugger.events, (std::vector<UINT>{WM_USER + 101, WM_USER + 111, WM_USER + 111, WM_USER + 110,
                                                 WM_USER + 102, WM_USER + 107}));
  ASSERT_EQ(debugger.stops.size(), 1u);
  EXPECT_EQ(debugger.stops[0].line, 4);
  EXPECT_EQ(debugger.texts[0], "local:tmp:(NAME . \"Ada\") (PRESSED . \"b\")lastvalue:1");
  EXPECT_EQ(debugger.texts.back(), "(\"Ada\" \"b\")");
}

TEST_F(DebugEngine, TerminateEndsTheRunAtTheStopAndAStoppedRunSaysNothing) {
  std::string program = write("two.lsp", "(setq a 1)\n(setq a 2)\n");
  {
    // The inner block joins this debugger's thread before the next one is started.
    Debugger debugger(m_debug, {kStepTerminate});
    debug(debugger, program, {1});
    EXPECT_EQ(debugger.events, (std::vector<UINT>{WM_USER + 101, WM_USER + 102, WM_USER + 107}));
    EXPECT_TRUE(m_lisp.interpreter().intern(L"a")->value.isNil()) << "nothing of the program ran";
  }
  Debugger silent(m_debug, {});
  m_debug.setNotifications(silent.table());
  m_debug.startDebugging();
  // Comes before the dispatcher is pumped, so the run is called off before its events can go out.
  m_debug.stopRun();
  QvHostDispatcher::instance().pump();
  EXPECT_FALSE(m_debug.isDebugging());
  // This debugger gets no end message, so WM_QUIT has to end its loop; otherwise the wait below
  // and the join would hang.
  PostThreadMessageW(static_cast<DWORD>(silent.table().threadId), WM_QUIT, 0, 0);
  while (!silent.finished)
    std::this_thread::yield();
  EXPECT_TRUE(silent.events.empty());
  EXPECT_TRUE(m_lisp.interpreter().intern(L"a")->value.isNil());
}

}  // namespace
