#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/Console.h"
#include "host/Dispatcher.h"
#include "host/Host.h"
#include "lisp/DebugEngine.h"
#include "win/Message.h"
#include "win/Thread.h"

namespace {

const char kProgram[] =
    "; a function called from the top level\n"
    "at 1\n"
    "call foo\n"
    "at 10 3 10 20\n"
    "local x 1\n"
    "tmp t \"a\"\n"
    "value 42\n"
    "at 11\n"
    "return\n"
    "print done with foo\n"
    "at 2\n"
    "result finished\n";

// The debugger's side: takes the engine's events on its own thread and
// answers each stop with the next step mode.
class Debugger {
public:
  Debugger(QvLispDebugEngine& engine, std::vector<int> modes)
      : m_engine(engine), m_modes(std::move(modes)), m_mainThread(GetCurrentThreadId()) {
    m_thread = std::thread([this] { run(); });
    while (!m_threadId)
      std::this_thread::yield();
  }
  ~Debugger() { m_thread.join(); }

  NotificationTable table() const {
    return {static_cast<int32_t>(m_threadId.load()), WM_USER + 102, WM_USER + 101, WM_USER + 104, WM_USER + 103,
            WM_USER + 105, WM_USER + 107, WM_USER + 108, WM_USER + 110, WM_USER + 111};
  }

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
      if (message.message == WM_USER + 107) {
        m_engine.getVariablesText(text);
        texts.push_back(text);
        m_engine.endRun();
        break;
      }
      if (message.message == WM_USER + 101 || message.message == WM_USER + 110)
        continue;
      StopInfo stop;
      if (message.message == WM_USER + 108)
        m_engine.getExceptionStop(stop);
      else
        m_engine.getStop(stop, true);
      stops.push_back(stop);
      m_engine.getVariablesText(text);
      texts.push_back(text);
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
    QvHost::instance().startUp();
    QvHostConsole::instance().clearTranscript();
  }
  void TearDown() override { QvHost::instance().shutDown(); }

  void debug(Debugger& debugger, std::vector<int32_t> breakpoints) {
    m_engine.setProgram(ProgramInfo{"c:\\lisp\\prog.lsp", std::move(breakpoints)});
    m_engine.setNotifications(debugger.table());
    m_engine.startDebugging();
    ASSERT_TRUE(QvHostDispatcher::instance().pumpUntil([&] { return debugger.finished.load(); }, 10000));
  }

  QvLispDebugEngine m_engine;
};

TEST_F(DebugEngine, BreakpointsAndStepsStopWhereTheModeSaysAndTheFinishCarriesTheResult) {
  m_engine.defineProgram("c:\\lisp\\prog.lsp", kProgram);
  Debugger debugger(m_engine, {kStepNext, kStepOut, kStepContinue});
  debug(debugger, {10});
  EXPECT_EQ(debugger.events, (std::vector<UINT>{WM_USER + 101, WM_USER + 102, WM_USER + 103, WM_USER + 105,
                                                 WM_USER + 107}));
  ASSERT_EQ(debugger.stops.size(), 3u);
  const StopInfo& atBreakpoint = debugger.stops[0];
  EXPECT_EQ(atBreakpoint.line, 10);
  EXPECT_EQ(atBreakpoint.column, 3);
  EXPECT_EQ(atBreakpoint.endColumn, 20);
  EXPECT_EQ(atBreakpoint.name, "foo");
  EXPECT_EQ(atBreakpoint.source, "c:\\lisp\\prog.lsp");
  ASSERT_EQ(atBreakpoint.frames.size(), 2u);
  EXPECT_EQ(atBreakpoint.frames[0].name, "foo");
  EXPECT_EQ(atBreakpoint.frames[1].name, "top-level");
  EXPECT_EQ(atBreakpoint.frames[1].line, 1);
  EXPECT_EQ(debugger.stops[1].line, 11);
  EXPECT_EQ(debugger.texts[1], "local:(x . 1)tmp:(t . \"a\")lastvalue:42");
  EXPECT_EQ(debugger.stops[2].line, 2) << "stepping out stops in the caller";
  EXPECT_EQ(debugger.texts.back(), "finished");
  EXPECT_FALSE(m_engine.isDebugging());
  EXPECT_NE(QvHostConsole::instance().transcript().find(L"\ndone with foo"), std::wstring::npos);
}

TEST_F(DebugEngine, AnErrorStopsAndEndsTheRunAndTerminateEndsItAtTheNextStatement) {
  m_engine.defineProgram("c:\\lisp\\prog.lsp", "at 1\nerror bad argument type\nat 2\n");
  {
    Debugger debugger(m_engine, {});
    debug(debugger, {});
    EXPECT_EQ(debugger.events, (std::vector<UINT>{WM_USER + 101, WM_USER + 108, WM_USER + 107}));
    EXPECT_EQ(debugger.stops.at(0).line, 1);
    EXPECT_EQ(debugger.texts.back(), "; error: bad argument type");
  }
  m_engine.defineProgram("c:\\lisp\\prog.lsp", "at 1\nat 2\nat 3\n");
  Debugger debugger(m_engine, {kStepTerminate});
  debug(debugger, {1, 3});
  EXPECT_EQ(debugger.events, (std::vector<UINT>{WM_USER + 101, WM_USER + 102, WM_USER + 107}));
}

TEST_F(DebugEngine, AStoppedRunSaysNothingAndAMissingProgramFinishesWithTheError) {
  m_engine.defineProgram("c:\\lisp\\prog.lsp", "at 1\n");
  Debugger silent(m_engine, {});
  m_engine.setNotifications(silent.table());
  m_engine.startDebugging();
  m_engine.stopRun();
  QvHostDispatcher::instance().pump();
  EXPECT_FALSE(m_engine.isDebugging());
  PostThreadMessageW(static_cast<DWORD>(silent.table().threadId), WM_QUIT, 0, 0);
  while (!silent.finished)
    std::this_thread::yield();
  EXPECT_TRUE(silent.events.empty());

  m_engine.setProgram(ProgramInfo{"c:\\no\\such.lsp", {}});
  Debugger debugger(m_engine, {});
  m_engine.setNotifications(debugger.table());
  m_engine.startDebugging();
  ASSERT_TRUE(QvHostDispatcher::instance().pumpUntil([&] { return debugger.finished.load(); }, 10000));
  EXPECT_EQ(debugger.texts.back(), "; error: can't open c:\\no\\such.lsp");
}

}  // namespace
