// The stand-in LISP engine's debug interface. It runs scripted programs
// (lisp/ScriptedProgram.h) on the host's main thread, posted there through
// the main-thread dispatcher when debugging starts. At a breakpoint, after
// a step or at an error it posts the event's message from the notification
// table and holds the main thread until resume(). Step modes: continue
// runs to the next breakpoint, next to the next statement in this or an
// outer function, step in to the next statement, step out to the next
// statement in an outer function, terminate ends the run. A run that ends
// (finished or terminated) posts `finished` and stays "debugging" until
// endRun(); stopRun() ends it without a word.
//
// Every call is recorded, for tests. Thread-safe.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/LispDebug.h"
#include "lisp/Export.h"
#include "lisp/ScriptedProgram.h"

class QVLISP_API QvLispDebugEngine : public LispDebugInterface {
public:
  QvLispDebugEngine();
  virtual ~QvLispDebugEngine();
  QvLispDebugEngine(const QvLispDebugEngine&) = delete;
  QvLispDebugEngine& operator=(const QvLispDebugEngine&) = delete;

  // A program by its file as the debugger names it (lower case). Other
  // files are read from disk, the name's case ignored.
  void defineProgram(const std::string& file, const std::string& script);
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

private:
  struct Frame {
    Frame(std::string frameName, const QvLispStep& position) : name(std::move(frameName)), at(position) {}
    std::string name;
    QvLispStep at;  // the statement the function is at
    std::vector<std::pair<std::string, std::string>> locals;
  };

  void record(std::string call);
  void run();
  bool loadSteps(const std::string& file, std::vector<QvLispStep>& steps, std::string& failure);
  // At a statement: whether the program stops there, and with which event.
  int32_t stopEvent(int line, size_t depth);
  // Posts the event and holds the main thread until resume(); false when
  // the run is to end.
  bool hold(int32_t event, std::unique_lock<std::mutex>& guard);
  void post(int32_t message);
  void fillStop(StopInfo& stop);

  mutable std::mutex m_lock;
  std::condition_variable m_resumed;
  std::vector<std::string> m_calls;
  std::map<std::string, std::string> m_programs;
  ProgramInfo m_program;
  std::string m_runFile;
  NotificationTable m_table{};
  int m_stepMode = kStepNone;
  bool m_debugging = false;
  bool m_running = false;
  bool m_held = false;
  bool m_release = false;
  bool m_stopped = false;  // stopRun: the run ends without a word
  size_t m_stepDepth = 0;
  std::vector<Frame> m_frames;
  std::vector<std::pair<std::string, std::string>> m_tmps;
  std::string m_lastValue;
  std::string m_result;
};
