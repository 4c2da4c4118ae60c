#include "lisp/DebugEngine.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/Dispatcher.h"
#include "host/EdInput.h"
#include "win/File.h"
#include "win/Message.h"
#include "win/Text.h"

namespace {

std::string joinPairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text;
  for (const auto& [name, value] : pairs)
    text += (text.empty() ? "(" : " (") + name + " . " + value + ")";
  return text;
}

void setPair(std::vector<std::pair<std::string, std::string>>& pairs, const std::string& name,
             const std::string& value) {
  auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == name; });
  if (it == pairs.end())
    pairs.emplace_back(name, value);
  else
    it->second = value;
}

}  // namespace

QvLispDebugEngine::QvLispDebugEngine() = default;

QvLispDebugEngine::~QvLispDebugEngine() {
  QvHostDispatcher::instance().cancel(this);
}

void QvLispDebugEngine::record(std::string call) {
  m_calls.push_back(std::move(call));
}

void QvLispDebugEngine::defineProgram(const std::string& file, const std::string& script) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_programs[file] = script;
}

std::vector<std::string> QvLispDebugEngine::calls() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_calls;
}

void QvLispDebugEngine::startDebugging() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("startDebugging");
  if (m_running)
    return;
  m_debugging = true;
  m_running = true;
  m_stopped = false;
  QvHostDispatcher::instance().post([this] { run(); }, this);
}

void QvLispDebugEngine::endRun() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("endRun");
  m_debugging = false;
}

void QvLispDebugEngine::stopRun() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("stopRun");
  m_stopped = true;
  m_debugging = false;
}

void QvLispDebugEngine::resume() {
  std::lock_guard<std::mutex> guard(m_lock);
  record("resume");
  m_release = true;
  m_resumed.notify_all();
}

void QvLispDebugEngine::getVariablesText(std::string& text) {
  std::lock_guard<std::mutex> guard(m_lock);
  record("getVariablesText");
  if (!m_held) {
    text = m_result;
    return;
  }
  text = "local:" + (m_frames.empty() ? std::string() : joinPairs(m_frames.back().locals)) + "tmp:" +
         joinPairs(m_tmps) + "lastvalue:" + m_lastValue;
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
  fillStop(stop);
}

void QvLispDebugEngine::getStop(StopInfo& stop, bool flag) {
  std::lock_guard<std::mutex> guard(m_lock);
  record(flag ? "getStop 1" : "getStop 0");
  fillStop(stop);
}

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

bool QvLispDebugEngine::loadSteps(const std::string& file, std::vector<QvLispStep>& steps, std::string& failure) {
  std::string script;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_programs.find(file);
    if (it != m_programs.end())
      script = it->second;
  }
  if (script.empty()) {
    std::ifstream in(qvwin::existingPathIgnoringCase(qvwin::localPath(qvwin::wide(file))));
    if (!in) {
      failure = "can't open " + file;
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    script = text.str();
  }
  int badLine = 0;
  if (!qvlispParseProgram(script, steps, &badLine)) {
    failure = "bad step at line " + std::to_string(badLine);
    return false;
  }
  return true;
}

void QvLispDebugEngine::post(int32_t message) {
  PostThreadMessageW(static_cast<DWORD>(m_table.threadId), static_cast<UINT>(message), 0, 0);
}

int32_t QvLispDebugEngine::stopEvent(int line, size_t depth) {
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
  const std::vector<int32_t>& lines = m_program.lines;
  bool breakpoint = m_program.file == m_runFile && std::find(lines.begin(), lines.end(), line) != lines.end();
  return breakpoint ? m_table.breakpointStop : 0;
}

bool QvLispDebugEngine::hold(int32_t event, std::unique_lock<std::mutex>& guard) {
  m_held = true;
  m_release = false;
  post(event);
  m_resumed.wait(guard, [this] { return m_release; });
  m_held = false;
  m_stepDepth = m_frames.size();
  return m_stepMode != kStepTerminate && !m_stopped;
}

void QvLispDebugEngine::fillStop(StopInfo& stop) {
  stop.frames.clear();
  for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame)
    stop.frames.push_back(StackFrameInfo{frame->name, m_runFile, frame->at.line, frame->at.endline,
                                         frame->at.column, frame->at.endColumn});
  stop.source = m_runFile;
  stop.threadId = static_cast<int32_t>(QvHostDispatcher::instance().mainThreadId());
  if (m_frames.empty())
    return;
  const QvLispStep& at = m_frames.back().at;
  stop.name = m_frames.back().name;
  stop.line = at.line;
  stop.endline = at.endline;
  stop.column = at.column;
  stop.endColumn = at.endColumn;
}

void QvLispDebugEngine::run() {
  std::string file;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    file = m_program.file;
  }
  std::vector<QvLispStep> steps;
  std::string failure;
  bool going = loadSteps(file, steps, failure);
  std::unique_lock<std::mutex> guard(m_lock);
  m_runFile = file;
  m_frames.assign(1, Frame("top-level", QvLispStep()));
  m_tmps.clear();
  m_lastValue.clear();
  m_result = going ? std::string() : "; error: " + failure;
  m_stepDepth = 1;
  if (!m_stopped)
    post(m_table.runStarted);
  for (const QvLispStep& step : steps) {
    if (!going || m_stopped || m_stepMode == kStepTerminate)
      break;
    switch (step.kind) {
      case QvLispStep::At:
        m_frames.back().at = step;
        if (int32_t event = stopEvent(step.line, m_frames.size()))
          going = hold(event, guard);
        break;
      case QvLispStep::Call:
        m_frames.push_back(Frame(step.name, m_frames.back().at));
        break;
      case QvLispStep::Return:
        if (m_frames.size() > 1)
          m_frames.pop_back();
        break;
      case QvLispStep::Local:
        setPair(m_frames.back().locals, step.name, step.text);
        break;
      case QvLispStep::Tmp:
        setPair(m_tmps, step.name, step.text);
        break;
      case QvLispStep::Value:
        m_lastValue = step.text;
        break;
      case QvLispStep::Print:
        guard.unlock();
        qvutPrintf(L"\n%ls", qvwin::wide(step.text).c_str());
        guard.lock();
        break;
      case QvLispStep::Error:
        m_result = "; error: " + step.text;
        hold(m_table.exceptionStop, guard);
        going = false;
        break;
      case QvLispStep::Child:
        post(m_table.innerChild);
        break;
      case QvLispStep::Ready:
        post(m_table.readyAgain);
        break;
      case QvLispStep::Result:
        m_result = step.text;
        break;
    }
  }
  if (m_result.empty())
    m_result = m_lastValue;
  m_running = false;
  if (!m_stopped)
    post(m_table.finished);
}
