// The LISP engine's debug interface, as the debugger bridge drives it
// through CTvSystem. startDebugging loads the program file named by
// setProgram on the host's main thread (posted through the main-thread
// dispatcher) with the evaluator reporting to this object: at a
// breakpoint line, after a step, or at an error that no vl-catch-all-apply
// traps, it posts the event's message from the notification table and
// holds the main thread until resume(). Step modes: continue runs to the
// next breakpoint, next to the next statement in this or a calling
// function, step in to the next statement, step out to the next statement
// of a calling function, terminate ends the run.
//
// At a stop the frames (innermost first, the top level last as
// "top-level") carry their function, file and line; the variables text is
// "local:" and the stopped function's parameters and locals, "tmp:" and
// the globals the program set, "lastvalue:" and the last statement's
// value, each as "(NAME . value)". At an error stop the stop's name is the
// error's message ("; error: ..."). A finished run's text is what the run
// printed on the command line, its value or error included.
//
// While a run waits for the user (a prompt, a dialog) the editor gets its
// turn back (the table's ready message); a dialog action evaluated inside
// the run is reported as an inner child.
//
// Every call is recorded, for tests. Thread-safe.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "host/LispDebug.h"
#include "lisp/Engine.h"
#include "lisp/Export.h"

class QVLISP_API QvLispDebugEngine : public LispDebugInterface, public LispDebugHook {
public:
  explicit QvLispDebugEngine(QvLispEngine& engine);
  virtual ~QvLispDebugEngine();
  QvLispDebugEngine(const QvLispDebugEngine&) = delete;
  QvLispDebugEngine& operator=(const QvLispDebugEngine&) = delete;

  // The calls so far, as "name" or "name argument...".
  std::vector<std::string> calls() const;

  void startDebugging() override;
  void endRun() override;
  void stopRun() override;
  void resume() override;
  void getVariablesText(std::string& text) override;
  bool isDebugging() override;
  bool isHeld() override;
  void getExceptionStop(StopInfo& stop) override;
  void getStop(StopInfo& stop, bool flag) override;
  void setProgram(const ProgramInfo& program) override;
  void setNotifications(const NotificationTable& table) override;
  void setStepMode(int mode) override;
  void afterTerminate(int value) override;
  int getThreadId() override;

  void atForm(const LispSourceCons& form) override;
  void atError(const std::wstring& message) override;
  void waitingForUser() override;
  void innerEvaluation() override;

private:
  void record(std::string call);
  void run();
  int32_t stopEvent(const LispSourceCons& form, size_t depth);
  // Takes the stop's picture, posts the event and holds the main thread
  // until resume(); ends the run (LispExit) when told to terminate.
  void hold(int32_t event, const LispSourcePosition& at, const std::string& errorMessage);
  void snapshot(const LispSourcePosition& at, const std::string& errorMessage);
  void post(int32_t message);

  QvLispEngine& m_engine;
  mutable std::mutex m_lock;
  std::condition_variable m_resumed;
  std::vector<std::string> m_calls;
  ProgramInfo m_program;
  std::string m_runPath;
  NotificationTable m_table{};
  int m_stepMode = kStepNone;
  bool m_debugging = false;
  bool m_running = false;
  bool m_held = false;
  bool m_release = false;
  bool m_stopped = false;  // stopRun: the run ends without a word
  size_t m_stepDepth = 0;
  LispSourcePosition m_topAt;  // the top level's statement
  StopInfo m_stop;
  std::string m_variables;
  std::string m_output;  // what the run printed
  std::string m_result;
};
