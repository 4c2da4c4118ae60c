// What the bridge's tests share: a private $QV_HOME and profile folder, a
// started host with the stand-in LISP engine, and an editor played on a
// thread of its own while the test's thread serves as the host's main
// thread.
#pragma once
#include <gtest/gtest.h>
#include <json/json.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/EditorClient.h"
#include "editor/EditorScript.h"
#include "host/Console.h"
#include "host/Dispatcher.h"
#include "host/Host.h"
#include "host/TvSystem.h"
#include "lisp/DebugEngine.h"
#include "mfc/DialogDriver.h"
#include "win/Message.h"
#include "win/Sync.h"
#include "win/Thread.h"

// The stand-in engine, waking the host's main thread whenever the bridge
// changes the run, so that a test serving the main thread sees it at once.
// Its events let a test wait for the bridge's calls.
class WakingEngine : public QvLispDebugEngine {
public:
  explicit WakingEngine(QvLispEngine& lisp) : QvLispDebugEngine(lisp), m_mainThread(GetCurrentThreadId()) {}
  ~WakingEngine() override {
    CloseHandle(resumed);
    CloseHandle(stepModeSet);
  }
  void resume() override {
    QvLispDebugEngine::resume();
    SetEvent(resumed);
    wake();
  }
  void setStepMode(int mode) override {
    QvLispDebugEngine::setStepMode(mode);
    SetEvent(stepModeSet);
  }
  void endRun() override {
    QvLispDebugEngine::endRun();
    wake();
  }
  void stopRun() override {
    QvLispDebugEngine::stopRun();
    wake();
  }
  void afterTerminate(int value) override {
    QvLispDebugEngine::afterTerminate(value);
    wake();
  }

  HANDLE resumed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE stepModeSet = CreateEventW(nullptr, FALSE, FALSE, nullptr);

private:
  void wake() { PostThreadMessageW(m_mainThread, WM_NULL, 0, 0); }
  DWORD m_mainThread;
};

class BridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    char folder[] = "/tmp/qv-lsp-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_home = folder;
    setenv("QV_HOME", (m_home + "/home").c_str(), 1);
    setenv("USERPROFILE", (m_home + "/profile").c_str(), 1);
    std::system(("mkdir -p " + m_home + "/home " + m_home + "/profile").c_str());
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
    lisp = std::make_unique<QvLispEngine>();
    auto waking = std::make_unique<WakingEngine>(*lisp);
    events = waking.get();
    engine = std::move(waking);
    CTvSystem::instance()->setLispDebugInterface(engine.get());
  }
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    QvHost::instance().shutDown();
    CTvSystem::instance()->setLispDebugInterface(nullptr);
    engine.reset();
    lisp.reset();
    std::system(("rm -rf " + m_home).c_str());
    unsetenv("QV_HOME");
    unsetenv("USERPROFILE");
  }

  static QvHostConsole& console() { return QvHostConsole::instance(); }
  const std::string& temp() const { return m_home; }
  std::string profile() const { return m_home + "/profile"; }

  // Runs the host's main thread until the condition holds (at most 10 s).
  static bool serveUntil(const std::function<bool()>& done) {
    return QvHostDispatcher::instance().pumpUntil(done, 10000);
  }

  // The engine's calls, without the queries the bridge makes all the time.
  std::vector<std::string> engineCalls() const {
    std::vector<std::string> calls;
    for (const std::string& call : engine->calls())
      if (call != "isDebugging" && call != "isHeld" && call != "getThreadId")
        calls.push_back(call);
    return calls;
  }

  bool called(const std::string& call) const {
    std::vector<std::string> calls = engine->calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  // Writes a program into the test's folder; its path.
  std::string writeProgram(const std::string& name, const std::string& text) const {
    std::string path = m_home + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // The editor's "start" for the program with breakpoints.
  static std::string startMessage(const std::string& path, const std::string& breakpoints = "[]") {
    return R"({"command":"start","file":")" + path + R"(","breakpoint":)" + breakpoints + "}";
  }

  std::unique_ptr<QvLispEngine> lisp;
  std::unique_ptr<QvLispDebugEngine> engine;
  WakingEngine* events = nullptr;

private:
  std::string m_home;
};

// The editor's side, played on its own thread. Each step's result is kept;
// the host's main thread is woken when the play ends.
class EditorSide {
public:
  explicit EditorSide(std::function<void(EditorSide&)> play) : m_mainThread(GetCurrentThreadId()) {
    m_thread = std::thread([this, play] {
      play(*this);
      done = true;
      PostThreadMessageW(m_mainThread, WM_NULL, 0, 0);
    });
  }
  ~EditorSide() { m_thread.join(); }

  bool connect() { return client.connect(qvBridgePipeName(GetCurrentProcessId()), 5000); }
  bool send(const std::string& text) { return client.send(text); }
  // The next message whose command is the one given (those before it are
  // kept too); an empty text when none came.
  std::string expect(const std::string& command) {
    std::string message;
    while (client.receive(message, 5000)) {
      received.push_back(message);
      if (qvEditorMessageCommand(message) == command)
        return message;
    }
    return std::string();
  }

  QvEditorClient client;
  std::vector<std::string> received;
  std::atomic<bool> done{false};

private:
  DWORD m_mainThread;
  std::thread m_thread;
};

inline Json::Value parsed(const std::string& message) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  reader->parse(message.data(), message.data() + message.size(), &root, nullptr);
  return root;
}
