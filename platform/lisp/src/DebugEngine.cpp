/*
 * Runs a LISP program for an editor and stops it at breakpoints, steps and errors. The editor's
 * calls set state under one lock; startDebugging queues run() on the host's dispatcher, and the
 * interpreter reports back through the debug hook. A stop stores a snapshot, posts a message to
 * the editor's thread and blocks the evaluating thread in hold() until resume() is called, which
 * therefore has to come from another thread. The program and the notification table must be set
 * before the start, as run() reads both first.
 */
#include "lisp/DebugEngine.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>

#include "host/Console.h"
#include "host/Dispatcher.h"
#include "lisp/Printer.h"
#include "win/File.h"
#include "win/Message.h"
#include "win/Text.h"

namespace {

const size_t kValueText = 120;     // characters of one printed value
const size_t kVariablesText = 4000;
const size_t kOutputKept = 8000;   // the end of a run's output

std::string lowered(std::string text) {
  // The cast matters for UTF-8 bytes above 127, as tolower is undefined for negative values.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string pairText(const LispSymbol* symbol) {
  return "(" + qvwin::utf8(symbol->name) + " . " + qvwin::utf8(lispToString(symbol->value, true, kValueText)) + ")";
}

std::string joined(const std::vector<const LispSymbol*>& symbols) {
  std::string text;
  for (const LispSymbol* symbol : symbols) {
    // Tested before a pair is added, so the text can pass the limit by one pair.
    if (text.size() > kVariablesText)
      break;
    text += (text.empty() ? "" : " ") + pairText(symbol);
  }
  return text;
}

}  // namespace

QvLispDebugEngine::QvLispDebugEngine(QvLispEngine& engine) : m_engine(engine) {}

QvLispDebugEngine::~QvLispDebugEngine() {
  // Drops a run still waiting in the queue, which would otherwise call into a destroyed object.
  // The hook is cleared only if it is this one.
  QvHostDispatcher::instance().cancel(this);
  if (m_engine.interpreter().debugHook() == this)
    m_engine.interpreter().setDebugHook(nullptr);
}

// REQUIRES: the lock held. It is not recursive, so taking it here would block the callers, which
// have it already.
void QvLispDebugEngine::record(std::string call) {
  m_calls.push_back(std::move(call));
}

std::vector<std::string> QvLispDebugEngine::calls() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_calls;
}

void QvLispDebugEngine::startDebugging() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("startDebugging");
  // A start during a run is recorded but changes nothing.
  if (m_running)
    return;
  m_debugging = true;
  m_running = true;
  m_stopped = false;
  // Queued with this object as its owner, which is what the destructor cancels by. The closure
  // must not run on the spot, since run() takes the lock held here.
  QvHostDispatcher::instance().post([this] { run(); }, this);
}

// Only the flag goes; a program under way keeps running.
void QvLispDebugEngine::endRun() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("endRun");
  m_debugging = false;
}

// The evaluation ends when atForm next sees the flag. A run that is held needs resume() as well,
// because its wait looks at m_release alone. Once stopped, the run posts neither its start nor its
// end.
void QvLispDebugEngine::stopRun() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("stopRun");
  m_stopped = true;
  m_debugging = false;
}

void QvLispDebugEngine::resume() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("resume");
  // The flag, not the wake-up, lets hold() go on. hold() clears it at each stop, so a resume sent
  // while the program runs does not release a later stop.
  m_release = true;
  m_resumed.notify_all();
}

void QvLispDebugEngine::getVariablesText(std::string& text) {
  std::lock_guard<std::mutex> guard(m_lock);
  record("getVariablesText");
  // While held, the variables of the stop; otherwise the output and value of the last finished
  // run.
  text = m_held ? m_variables : m_result;
}

bool QvLispDebugEngine::isDebugging() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("isDebugging");
  return m_debugging;
}

bool QvLispDebugEngine::isHeld() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("isHeld");
  return m_held;
}

void QvLispDebugEngine::getExceptionStop(StopInfo& stop) {
  std::lock_guard<std::mutex> guard(m_lock);
  record("getExceptionStop");
  stop = m_stop;
}

void QvLispDebugEngine::getStop(StopInfo& stop, bool flag) {
  std::lock_guard<std::mutex> guard(m_lock);
  record(flag ? "getStop 1" : "getStop 0");
  stop = m_stop;
}

// Breakpoint lines can change during a run, as stopEvent reads them afresh for each form. The path
// being run is fixed when the run starts.
void QvLispDebugEngine::setProgram(const ProgramInfo& program) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::string lines;
  for (int32_t line : program.lines)
    lines += (lines.empty() ? "" : ",") + std::to_string(line);
  record("setProgram " + program.file + " " + lines);
  m_program = program;
}

void QvLispDebugEngine::setNotifications(const NotificationTable& table) {
  std::lock_guard<std::mutex> guard(m_lock);
  record("setNotifications " + std::to_string(table.threadId));
  m_table = table;
}

void QvLispDebugEngine::setStepMode(int mode) {
  std::lock_guard<std::mutex> guard(m_lock);
  record("setStepMode " + std::to_string(mode));
  m_stepMode = mode;
}

void QvLispDebugEngine::afterTerminate(int value) {
  std::lock_guard<std::mutex> guard(m_lock);
  record("afterTerminate " + std::to_string(value));
}

int QvLispDebugEngine::getThreadId() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("getThreadId");
  return static_cast<int>(QvHostDispatcher::instance().mainThreadId());
}

// REQUIRES: the lock held, as the table is read. An event the table leaves at 0 is not sent.
void QvLispDebugEngine::post(int32_t message) {
  if (message)
    PostThreadMessageW(static_cast<DWORD>(m_table.threadId), static_cast<UINT>(message), 0, 0);
}

// The program's file as the editor names it (lower-cased by the bridge):
// the file of that name, its case ignored, with its links resolved.
static std::string programPath(const std::string& file) {
  std::string local = qvwin::existingPathIgnoringCase(qvwin::localPath(qvwin::wide(file)));
  char buffer[PATH_MAX];
  // realpath fails for a file that is not there; the unresolved path then stands.
  return realpath(local.c_str(), buffer) ? std::string(buffer) : local;
}

// Sets up under the lock, loads the program without it, then takes it again to publish the result.
// The lock must be free during the load because the output callback and the hook take it.
void QvLispDebugEngine::run() {
  QvLispInterpreter& lisp = m_engine.interpreter();
  std::string file;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    file = m_program.file;
    m_runPath = programPath(file);
    m_output.clear();
    m_result.clear();
    // With the depth at 0, a run begun in the step-over mode stops at its first top-level form.
    m_stepDepth = 0;
    m_topAt = LispSourcePosition{};
    if (!m_stopped)
      post(m_table.runStarted);
  }
  lisp.setDebugHook(this);
  lisp.setOutput([this](const std::wstring& text) {
    QvHostConsole::instance().print(text);
    std::lock_guard<std::mutex> guard(m_lock);
    m_output += qvwin::utf8(text);
    // Cuts back to the last 8000 only after 16000, so a long output is not shifted at every write.
    if (m_output.size() > 2 * kOutputKept)
      m_output.erase(0, m_output.size() - kOutputKept);
  });
  LispValue result;
  bool done = m_engine.loadProgram(qvwin::wide(m_runPath), result);
  // Both refer to this object, and the interpreter outlives the run.
  lisp.setOutput(nullptr);
  lisp.setDebugHook(nullptr);
  std::lock_guard<std::mutex> guard(m_lock);
  m_result = m_output;
  if (done)
    m_result += "\n" + qvwin::utf8(lispToString(result, true, kOutputKept));
  // Without output the value would start with the separating newline: "\n5" becomes "5", while the
  // output "hi" gives "hi\n5".
  if (!m_result.empty() && m_result[0] == '\n')
    m_result.erase(0, 1);
  m_running = false;
  if (!m_stopped)
    post(m_table.finished);
}

// Picks the message for a stop at this form, or 0 to run on. The depth is the number of frames.
// After a stop at depth 2, a step over passes forms at depth 3 and stops at 2 or less; a step out
// stops only at 1 or less. REQUIRES: the lock held.
int32_t QvLispDebugEngine::stopEvent(const LispSourceCons& form, size_t depth) {
  switch (m_stepMode) {
    case kStepNext:
      if (depth <= m_stepDepth)
        return m_table.stepOverStop;
      break;
    case kStepIn:
      return m_table.stepIntoStop;
    case kStepOut:
      if (depth < m_stepDepth)
        return m_table.stepOutStop;
      break;
    default:
      break;
  }
  // Reached also when a step does not stop here, so breakpoints inside a stepped-over function
  // still count.
  const std::vector<int32_t>& lines = m_program.lines;
  if (std::find(lines.begin(), lines.end(), form.position.line) == lines.end())
    return 0;
  // The same line number in another loaded file must not stop the program. The source may match by
  // its resolved path or, ignoring case, by the name the editor gave.
  const std::string& source = m_engine.interpreter().sourceName(form.position.file);
  return source == m_runPath || lowered(source) == lowered(m_program.file) ? m_table.breakpointStop : 0;
}

void QvLispDebugEngine::atForm(const LispSourceCons& form) {
  QvLispInterpreter& lisp = m_engine.interpreter();
  size_t depth = lisp.frames().size();
  int32_t event;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped || m_stepMode == kStepTerminate)
      lisp.exitEvaluation();
    // Kept for stops deeper down, whose stack ends with the top-level form being evaluated.
    if (depth == 0)
      m_topAt = form.position;
    event = stopEvent(form, depth);
  }
  // Outside the locked block, because hold() takes the lock itself.
  if (event)
    hold(event, form.position, std::string());
}

void QvLispDebugEngine::atError(const std::wstring& message) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_running || m_stopped)
      return;
  }
  QvLispInterpreter& lisp = m_engine.interpreter();
  // The innermost frame's form is the closer place, if it has one; otherwise the top-level form
  // stands in.
  LispSourcePosition at = m_topAt;
  if (!lisp.frames().empty() && lisp.frames().back().at)
    at = lisp.frames().back().at->position;
  hold(m_table.exceptionStop, at, "; error: " + qvwin::utf8(message));
}

void QvLispDebugEngine::waitingForUser() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_running && !m_stopped)
    post(m_table.readyAgain);
}

void QvLispDebugEngine::innerEvaluation() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_running && !m_stopped)
    post(m_table.innerChild);
}

// REQUIRES: on the main thread, the lock not held.
void QvLispDebugEngine::snapshot(const LispSourcePosition& at, const std::string& errorMessage) {
  QvLispInterpreter& lisp = m_engine.interpreter();
  StopInfo stop;
  auto frameOf = [&](const std::wstring& name, const LispSourcePosition& where) {
    return StackFrameInfo{qvwin::utf8(name), lisp.sourceName(where.file), where.line, where.endline,
                          where.column, where.endColumn};
  };
  const auto& frames = lisp.frames();
  // Innermost call first. The top-level entry added after the loop means there is at least one
  // frame, so front() below is valid.
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
    stop.frames.push_back(frameOf(frame->name(), frame->at ? frame->at->position : LispSourcePosition{}));
  stop.frames.push_back(frameOf(L"top-level", m_topAt));
  stop.source = lisp.sourceName(at.file);
  stop.name = errorMessage.empty() ? stop.frames.front().name : errorMessage;
  stop.threadId = static_cast<int32_t>(QvHostDispatcher::instance().mainThreadId());
  stop.line = at.line;
  stop.endline = at.endline;
  stop.column = at.column;
  stop.endColumn = at.endColumn;

  std::vector<const LispSymbol*> locals, globals;
  // Only the innermost call's variables are shown as local. Binding is dynamic, so the value now
  // in each symbol is the one that call sees.
  if (!frames.empty() && frames.back().function) {
    const LispUsubr* function = frames.back().function;
    locals.insert(locals.end(), function->parameters.begin(), function->parameters.end());
    locals.insert(locals.end(), function->locals.begin(), function->locals.end());
  }
  for (const LispSymbol* symbol : lisp.programGlobals())
    globals.push_back(symbol);
  // The three parts follow each other without a separator, as in "local:(X . 1)tmp:(Y .
  // 2)lastvalue:3".
  std::string variables = "local:" + joined(locals) + "tmp:" + joined(globals) + "lastvalue:" +
                          qvwin::utf8(lispToString(lisp.lastValue(), true, kValueText));
  std::lock_guard<std::mutex> guard(m_lock);
  m_stop = std::move(stop);
  m_variables = std::move(variables);
}

// The snapshot and m_held come before the message, so an editor that asks at once gets this stop.
// The lock is kept from clearing m_release until the wait gives it up, so a quick resume cannot be
// lost.
void QvLispDebugEngine::hold(int32_t event, const LispSourcePosition& at, const std::string& errorMessage) {
  snapshot(at, errorMessage);
  std::unique_lock<std::mutex> guard(m_lock);
  m_held = true;
  m_release = false;
  post(event);
  m_resumed.wait(guard, [this] { return m_release; });
  m_held = false;
  // The base that the next step over or step out is measured from.
  m_stepDepth = m_engine.interpreter().frames().size();
  if (m_stepMode == kStepTerminate || m_stopped) {
    // Unlocked by hand because exitEvaluation is to end the run from here, and the hook's other
    // calls need the lock.
    guard.unlock();
    m_engine.interpreter().exitEvaluation();
  }
}
