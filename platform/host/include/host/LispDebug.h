// The debug interface of the host's LISP engine and the records it fills
// or reads. The records are shared with the debugger bridge byte for byte,
// so their fields, order and types are fixed: narrow strings and growable
// arrays of the run-time library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What to debug: the program's file and its breakpoint lines, ascending.
struct ProgramInfo {
  std::string file;
  std::vector<int32_t> lines;
};

// Where the engine reports: the thread its messages are posted to, and the
// message of each event.
struct NotificationTable {
  int32_t threadId;
  int32_t breakpointStop;
  int32_t runStarted;
  int32_t stepIntoStop;
  int32_t stepOverStop;
  int32_t stepOutStop;
  int32_t finished;
  int32_t exceptionStop;
  int32_t innerChild;
  int32_t readyAgain;
};

struct StackFrameInfo {
  std::string name;
  std::string fileName;
  int32_t line = 0;
  int32_t endline = 0;
  int32_t column = 0;
  int32_t endColumn = 0;
};

struct StopInfo {
  std::vector<StackFrameInfo> frames;
  std::string source;
  std::string name;
  std::string command;
  std::string reason;
  int32_t threadId = 0;
  int32_t line = 0;
  int32_t endline = 0;
  int32_t column = 0;
  int32_t endColumn = 0;
};

// Step modes of setStepMode.
enum LispStepMode : int { kStepNone = 0, kStepContinue = 1, kStepNext = 2, kStepIn = 3, kStepTerminate = 4, kStepOut = 5 };

// The host owns the interface; callers never delete it.
class LispDebugInterface {
public:
  virtual void startDebugging() = 0;
  virtual void endRun() = 0;
  virtual void stopRun() = 0;
  virtual void resume() = 0;
  // At a stop: "local:" ... "tmp:" ... "lastvalue:" ...; after a finish,
  // the program's result.
  virtual void getVariablesText(std::string& text) = 0;
  virtual bool isDebugging() = 0;
  virtual bool isHeld() = 0;
  virtual void getExceptionStop(StopInfo& stop) = 0;
  virtual void getStop(StopInfo& stop, bool flag) = 0;
  virtual void setProgram(const ProgramInfo& program) = 0;
  virtual void setNotifications(const NotificationTable& table) = 0;
  virtual void setStepMode(int mode) = 0;
  virtual void afterTerminate(int value) = 0;
  virtual int getThreadId() = 0;

protected:
  ~LispDebugInterface() = default;
};
