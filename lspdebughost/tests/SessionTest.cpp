/*
 * Plays whole debugging sessions against the loaded bridge module. An EditorSide runs the editor's
 * script beside the test while the test's thread acts as the host's main thread. A message from
 * the editor travels through the pipe and is posted to that thread, and it takes effect only when
 * the test dispatches it, so a test that stops serving holds the session still. The outcome is
 * read from the editor's replies and from the engine's list of calls.
 */
#include <cctype>
#include <fstream>
#include <unistd.h>

#include "BridgeFixture.h"
#include "host/Dbmod.h"
#include "host/DocManager.h"
#include "win/Registry.h"
#include "win/Process.h"
#include "win/Sync.h"
#include "win/Text.h"

namespace {

// The tests rely on these line numbers and columns. Only x is local to foo, so y is a global that
// goes from 0 to 42, and foo returns 1 + 42 = 43. A line added or moved here shifts the expected
// stops.
const char kProgram[] =
    "(defun foo (/ x)\n"
    "  (setq x 1)\n"
    "  (setq y 42)\n"
    "  (+ x y))\n"
    "(setq y 0)\n"
    "(foo)\n"
    "(princ \"done\")\n";

// The engine's calls hold the program's path in lower case, so a path is lowered before it is
// looked up there. The cast matters because tolower is undefined for negative char values.
std::string lowered(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class Session : public BridgeTest {
protected:
  void SetUp() override {
    BridgeTest::SetUp();
    program = writeProgram("Test.lsp", kProgram);
    start = startMessage(program, "[3]");
    // Loaded last, when the base fixture and the program file are in place.
    ASSERT_TRUE(QvHost::instance().loadModule(L"lspdebughost.qmx"));
  }
  void TearDown() override {
    // The module is unloaded before the base fixture is torn down, so the bridge goes while what
    // it uses still exists.
    QvHost::instance().unloadModule(L"lspdebughost.qmx");
    BridgeTest::TearDown();
  }

  // Plays the editor and serves the host's main thread until it is done.
  void play(const std::function<void(EditorSide&)>& steps) {
    EditorSide editor(steps);
    // A failed assertion leaves only this helper, not the calling test. The messages are copied
    // after done is set, when the script has ended.
    ASSERT_TRUE(serveUntil([&] { return editor.done.load(); }));
    received = editor.received;
  }

  // Waits until the editor's message has been read and handed to the main
  // thread (which performs it only when the test dispatches it).
  static bool handOverWaiting() {
    MSG message;
    for (int round = 0; round < 100; ++round) {
      // The message stays in the queue, so a test can act between its arrival and its performance.
      // With waits of 100 ms, 100 rounds give up after about ten seconds at the latest.
      if (PeekMessageW(&message, nullptr, WM_USER + 100, WM_USER + 100, PM_NOREMOVE))
        return true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    return false;
  }
  static void performHandOver() {
    MSG message;
    // The filter admits this one message number, so other queued work, such as the run itself,
    // stays where it is.
    if (PeekMessageW(&message, nullptr, WM_USER + 100, WM_USER + 100, PM_REMOVE))
      DispatchMessageW(&message);
  }
  // Performs the editor's next messages one by one, telling the editor
  // after each; false when one of them never came.
  static bool performEach(int count, HANDLE performed) {
    for (int i = 0; i < count; ++i) {
      if (!handOverWaiting())
        return false;
      performHandOver();
      // Set after the dispatch, so an editor waiting for it sends its next message only when this
      // one has been performed.
      SetEvent(performed);
    }
    return true;
  }

  // Where the message stands in the engine's calls; -1 when missing.
  int positionOf(const std::string& call) const {
    // Finds the first call that equals the text exactly; later repeats are not seen.
    std::vector<std::string> calls = engineCalls();
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
  }

  std::vector<std::string> received;
  std::string program;
  std::string start;  // the start with a breakpoint on line 3
};

TEST_F(Session, AnEditorStepsThroughAProgramFromConnectionToFinish) {
  std::string connect, atBreakpoint, afterStepIn, afterNext, afterNextAgain, afterStepOut, finish;
  // The script only collects replies; they are checked on the test's thread after play returns. An
  // early return leaves them empty.
  play([&](EditorSide& editor) {
    if (!editor.connect())
      return;
    connect = editor.expect("connect");
    editor.send(startMessage(program, "[6]"));
    atBreakpoint = editor.expect("stop");
    editor.send(R"({"command":"stepIn"})");
    afterStepIn = editor.expect("stop");
    editor.send(R"({"command":"next"})");
    afterNext = editor.expect("stop");
    editor.send(R"({"command":"next"})");
    afterNextAgain = editor.expect("stop");
    editor.send(R"({"command":"stepOut"})");
    afterStepOut = editor.expect("stop");
    editor.send(R"({"command":"continue"})");
    finish = editor.expect("finish");
  });
  // The main thread reported to the editor is the one that runs this test.
  EXPECT_EQ(parsed(connect)["threadId"].asInt(), static_cast<int>(GetCurrentThreadId()));
  Json::Value stop = parsed(atBreakpoint);
  EXPECT_EQ(stop["reason"].asString(), "StopBreakpoint");
  EXPECT_EQ(stop["line"].asInt(), 6);
  EXPECT_EQ(stop["colmn"].asInt(), 1);
  // The end column lies one past the form: "(foo)" fills columns 1 to 5.
  EXPECT_EQ(stop["endColumn"].asInt(), 6);
  EXPECT_EQ(stop["name"].asString(), "top-level");
  EXPECT_EQ(stop["source"].asString(), program);
  EXPECT_EQ(stop["allThreadsStopped"].asString(), "true");
  EXPECT_EQ(stop["stackFrames"]["number"].asInt(), 1);
  Json::Value inside = parsed(afterStepIn);
  EXPECT_EQ(inside["reason"].asString(), "step");
  EXPECT_EQ(inside["line"].asInt(), 2) << "stepping in enters the function";
  EXPECT_EQ(inside["name"].asString(), "FOO");
  EXPECT_EQ(inside["stackFrames"]["number"].asInt(), 2);
  EXPECT_EQ(inside["stackFrames"]["frames"][1]["name"].asString(), "top-level");
  EXPECT_EQ(inside["stackFrames"]["frames"][1]["line"].asInt(), 6) << "the caller's statement";
  EXPECT_EQ(parsed(afterNext)["line"].asInt(), 3);
  Json::Value next = parsed(afterNextAgain);
  EXPECT_EQ(next["line"].asInt(), 4);
  EXPECT_EQ(next["vars"].asString(), "(X . 1)") << "the function's local";
  EXPECT_EQ(next["tmpVars"].asString(), "(Y . 42)") << "the program's global";
  EXPECT_EQ(next["lastValue"].asString(), "42");
  Json::Value out = parsed(afterStepOut);
  EXPECT_EQ(out["line"].asInt(), 7) << "stepping out stops in the caller";
  EXPECT_EQ(out["lastValue"].asString(), "43");
  // princ both prints its argument and returns it, so the text appears once plain and once as a
  // quoted value.
  EXPECT_EQ(parsed(finish)["result"].asString(), "done\n\"done\"") << "the output, then the value";
  EXPECT_NE(positionOf("setProgram " + lowered(program) + " 6"), -1);
  EXPECT_NE(positionOf("getStop 0"), -1) << "a stop after stepping out asks with the flag false";
  EXPECT_TRUE(serveUntil([&] { return called("endRun"); })) << "the finish was sent before the run ended";
}

TEST_F(Session, AnErrorStopsWithItsMessageWhereItHappenedBeforeTheRunFinishes) {
  std::string failing = writeProgram("Failing.lsp",
                                     "(setq a 1)\n"
                                     "(defun bad (n)\n"
                                     "  (+ n \"x\"))\n"
                                     "(bad a)\n"
                                     "(setq a 2)\n");
  std::string error, finish;
  play([&](EditorSide& editor) {
    if (!editor.connect())
      return;
    editor.send(startMessage(failing));
    error = editor.expect("stop");
    editor.send(R"({"command":"continue"})");
    finish = editor.expect("finish");
  });
  Json::Value stop = parsed(error);
  EXPECT_EQ(stop["reason"].asString(), "StopException");
  // For an error the message takes the place of the name at the top level; the function is found
  // in the first frame.
  EXPECT_EQ(stop["name"].asString(), "; error: bad argument type: numberp: \"x\"");
  EXPECT_EQ(stop["line"].asInt(), 3);
  EXPECT_EQ(stop["colmn"].asInt(), 3);
  EXPECT_EQ(stop["stackFrames"]["frames"][0]["name"].asString(), "BAD");
  EXPECT_EQ(parsed(finish)["result"].asString(), "; error: bad argument type: numberp: \"x\"");
  EXPECT_EQ(lisp->interpreter().intern(L"a")->value.asInt(), 1) << "the run ended at the error";
}

TEST_F(Session, AMessageWaitsUntilTheEngineHasReactedToTheOneBefore) {
  // Holds back the editor's second message until the start lies in the main thread's queue, still
  // unperformed.
  HANDLE startRead = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EditorSide editor([&](EditorSide& side) {
    if (!side.connect())
      return;
    side.expect("connect");
    side.send(start);
    WaitForSingleObject(startRead, 10000);
    side.send(R"({"command":"next"})");  // the start is not performed yet
    side.expect("stop");
    side.expect("stop");
    side.send(R"({"command":"continue"})");
    side.expect("finish");
  });
  // This only looks at the queue. The start is performed later, in serveUntil, so next is sent
  // while the start is still pending.
  ASSERT_TRUE(handOverWaiting());
  SetEvent(startRead);
  ASSERT_TRUE(serveUntil([&] { return editor.done.load(); }));
  int stopped = positionOf("getStop 1");
  int stepped = positionOf("setStepMode 2");
  ASSERT_NE(stopped, -1);
  // A bridge that did not wait would set the step mode for next before the first stop, and the
  // order would be reversed.
  EXPECT_GT(stepped, stopped);
  EXPECT_TRUE(serveUntil([&] { return called("endRun"); })) << "the finish was sent before the run ended";
  CloseHandle(startRead);
}

// Each message is read alone: the editor sends the next one only once the
// bridge has taken the one before.
TEST_F(Session, MessagesWithoutEffectGiveTheTurnBackSoTheNextIsTaken) {
  // Resets itself, so each performed message releases exactly one wait of the editor.
  HANDLE performed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::string stop, finish;
  EditorSide editor([&](EditorSide& side) {
    if (!side.connect())
      return;
    side.expect("connect");
    for (const char* idle : {R"({"command":"continue"})", R"({"command":"setBreakpoints","breakpoint":[1]})",
                             R"({"command":"nonsense"})"}) {
      side.send(idle);
      WaitForSingleObject(performed, 10000);
    }
    side.send(start);
    stop = side.expect("stop");
    // Clears a signal left from before the stop, so that the wait below answers to a step mode set
    // from here on.
    ResetEvent(events->stepModeSet);
    side.send(R"({"command":"start"})");  // while held: no effect
    WaitForSingleObject(events->stepModeSet, 10000);
    side.send(R"({"command":"continue"})");
    finish = side.expect("finish");
  });
  // Performs exactly the three idle messages. The start that follows is left to serveUntil.
  ASSERT_TRUE(performEach(3, performed)) << "a message was never taken";
  ASSERT_TRUE(serveUntil([&] { return editor.done.load(); }));
  EXPECT_FALSE(stop.empty());
  EXPECT_FALSE(finish.empty());
  CloseHandle(performed);
}

TEST_F(Session, ATerminateOfALaunchedSessionEndsTheServerAndPutsBackOnlyItsDocument) {
  QvApDocManager* documents = qvDocManagerPtr();
  QvApDocument* debugged = documents->curDocument();
  // Marked as changed beforehand, so that the end of the session has to bring back 1 and not
  // simply clear the mark.
  qvdbSetDbmod(debugged->database(), 1);  // unsaved edits before the session
  QvApDocument* other = nullptr;
  HKEY profile = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrbelCAD\\R1\\Profiles", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &profile, nullptr),
            ERROR_SUCCESS);
  BYTE mask[64];
  // Filled with ones, so the 64 zero bytes found at the end must have been written during the
  // session.
  std::fill(std::begin(mask), std::end(mask), 0xFF);
  RegSetValueExW(profile, L"ProcessMask", 0, REG_BINARY, mask, sizeof mask);
  std::string terminate;
  // Starts as true, so a script that returns early fails the check below instead of passing it.
  bool reconnected = true;
  EditorSide editor([&](EditorSide& side) {
    if (!side.connect())
      return;
    side.send(start);
    side.expect("stop");
    side.send(R"({"command":"terminate","type":"launch"})");
    // The engine's finish and the bridge's terminate come in either order.
    std::string message;
    bool finished = false;
    // Ends when both messages have been seen, or when five seconds pass without one. Waiting for a
    // fixed order could miss the one that came first.
    while ((terminate.empty() || !finished) && side.client.receive(message, 5000)) {
      std::string command = qvEditorMessageCommand(message);
      if (command == "terminate")
        terminate = message;
      finished = finished || command == "finish";
    }
    side.client.close();
    QvEditorClient again;
    reconnected = again.connect(qvBridgePipeName(GetCurrentProcessId()), 300);
  });
  ASSERT_TRUE(serveUntil([&] {
    // The condition is evaluated repeatedly, so the test for null makes sure that just one
    // document is opened. It comes after the stop, when the session already belongs to the first
    // document.
    if (!other && called("getStop 1")) {
      other = documents->newDocument();  // the user opens another drawing meanwhile
      qvdbSetDbmod(other->database(), 1);
    }
    return editor.done.load();
  }));
  EXPECT_FALSE(terminate.empty());
  EXPECT_EQ(parsed(terminate)["result"].asString(), "");
  EXPECT_FALSE(reconnected) << "no instance after a launched session ends";
  EXPECT_TRUE(serveUntil([&] { return called("afterTerminate 0"); }));
  EXPECT_EQ(qvdbGetDbmod(debugged->database()), 1);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(qvdbGetDbmod(other->database()), 1);
  // The call reads the buffer's size from this variable and writes the stored size back.
  DWORD size = sizeof mask;
  ASSERT_EQ(RegQueryValueExW(profile, L"ProcessMask", nullptr, nullptr, mask, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::count(std::begin(mask), std::end(mask), 0), 64);
  RegCloseKey(profile);
}

TEST_F(Session, ATerminateOfAnotherKindKeepsServing) {
  // Starts as false here, since success is what has to be shown.
  bool reconnected = false;
  std::string connect;
  play([&](EditorSide& editor) {
    if (!editor.connect())
      return;
    editor.send(start);
    editor.expect("stop");
    editor.send(R"({"command":"terminate","type":"attach"})");
    editor.expect("finish");
    editor.client.close();
    // The old connection is closed first; the new one uses the same pipe name and gets its own
    // connect message.
    reconnected = editor.connect();
    connect = editor.expect("connect");
  });
  EXPECT_TRUE(reconnected);
  EXPECT_FALSE(connect.empty());
  // Unlike the launch kind, this one is not answered with a terminate of its own.
  for (const std::string& message : received)
    EXPECT_NE(qvEditorMessageCommand(message), "terminate");
}

TEST_F(Session, AnEditorGoingAwayEndsTheRunWhetherHeldOrNot) {
  play([&](EditorSide& editor) {
    if (!editor.connect())
      return;
    editor.send(start);
    editor.expect("stop");
    editor.client.close();
  });
  // The run was held at its breakpoint, so reaching endRun shows that the lost connection released
  // it.
  ASSERT_TRUE(serveUntil([&] { return called("endRun"); })) << "the held main thread goes on";
  EXPECT_NE(positionOf("setStepMode 4"), -1);

  // Running, not held: the start was performed, the run has not begun.
  std::string plain = writeProgram("plain.lsp", "(setq a 1)\n(setq b 2)\n");
  HANDLE startPerformed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EditorSide editor([&](EditorSide& side) {
    if (!side.connect())
      return;
    // No breakpoint is given, so this run has nothing to stop at.
    side.send(startMessage(plain));
    WaitForSingleObject(startPerformed, 10000);
    side.client.close();
  });
  ASSERT_TRUE(handOverWaiting());
  performHandOver();  // only the hand-over: the run stays queued
  // The log still holds the first run's calls. Its length is taken before the editor may close, so
  // the searches below see only what the second run adds.
  size_t before = engine->calls().size();
  // Cleared before the editor is let go; a signal from the first run would otherwise end the wait
  // at once.
  ResetEvent(events->resumed);
  SetEvent(startPerformed);
  // No messages are served during this wait, so the queued run begins only after the engine has
  // been told to resume.
  ASSERT_EQ(WaitForSingleObject(events->resumed, 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(serveUntil([&] {
    // The calls are kept in a local copy, so both iterators belong to the same vector.
    std::vector<std::string> calls = engine->calls();
    return editor.done.load() && std::find(calls.begin() + before, calls.end(), "endRun") != calls.end();
  }));
  std::vector<std::string> calls = engine->calls();
  EXPECT_NE(std::find(calls.begin() + before, calls.end(), "setStepMode 4"), calls.end());
  EXPECT_EQ(std::find(calls.begin() + before, calls.end(), "getStop 1"), calls.end());
  CloseHandle(startPerformed);
}

TEST_F(Session, UnloadingEndsAWaitingEditorsPipeAndAReloadServesAgain) {
  std::string closing;
  bool endOfPipe = false;
  HANDLE connected = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  {
    // The inner scope destroys the editor before closing and endOfPipe are read.
    EditorSide editor([&](EditorSide& side) {
      if (!side.connect())
        return;
      side.expect("connect");
      SetEvent(connected);
      closing = side.expect("close_pipe");  // blocked in its read until the unload
      std::string more;
      endOfPipe = !side.client.receive(more, 5000);
    });
    // This thread serves no messages here, so the connect message reaches the editor without the
    // main thread's help.
    ASSERT_EQ(WaitForSingleObject(connected, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(QvHost::instance().unloadModule(L"lspdebughost.qmx"));
  }
  EXPECT_FALSE(closing.empty());
  EXPECT_TRUE(endOfPipe);
  // Loading again also leaves the module in place for TearDown, which unloads it.
  ASSERT_TRUE(QvHost::instance().loadModule(L"lspdebughost.qmx"));
  std::string connect;
  play([&](EditorSide& editor) {
    if (editor.connect())
      connect = editor.expect("connect");
  });
  EXPECT_FALSE(connect.empty());
  CloseHandle(connected);
}

TEST_F(Session, WithoutADebugInterfaceTheEditorIsServedAndNothingRuns) {
  // Taken away after the module was loaded, but before the editor connects.
  CTvSystem::instance()->setLispDebugInterface(nullptr);
  HANDLE performed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::string connect, terminate;
  EditorSide editor([&](EditorSide& side) {
    if (!side.connect())
      return;
    connect = side.expect("connect");
    side.send(start);
    WaitForSingleObject(performed, 10000);
    side.send(R"({"command":"terminate","type":"launch"})");
    terminate = side.expect("terminate");
  });
  // Both the start and the terminate are handed over and performed, though without an interface
  // only the terminate has a visible answer.
  ASSERT_TRUE(performEach(2, performed)) << "a message was never taken";
  ASSERT_TRUE(serveUntil([&] { return editor.done.load(); }));
  // Zero stands for the missing main thread when there is no interface to ask.
  EXPECT_EQ(parsed(connect)["threadId"].asInt(), 0);
  EXPECT_FALSE(terminate.empty());
  EXPECT_TRUE(engine->calls().empty());
  CloseHandle(performed);
}

TEST_F(Session, TheEditorProgramPlaysItsScriptAgainstTheBridge) {
  // The script holds one instruction per line. The start message fits in as it stands because it
  // has no line break.
  std::string script = temp() + "/editor-script.txt";
  std::ofstream(script) << "# a breakpoint, then on to the end\nsend " << start
                        << "\nexpect stop\nsend {\"command\":\"continue\"}\nexpect finish\nclose\n";
  // The quotes keep a path with blanks together as one argument.
  std::wstring commandLine =
      L"Code.exe --pid " + std::to_wstring(GetCurrentProcessId()) + L" --script \"" + qvwin::wide(script) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION editor{};
  // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
  ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &editor));
  // Taken here, because inside the waiter the same call would return the waiter's own id.
  DWORD mainThread = GetCurrentThreadId();
  // The end of a process posts no message, so serveUntil could sleep past it. The waiter posts an
  // empty message to wake the queue and have the condition evaluated again, after 20 seconds at
  // the latest.
  std::thread waiter([&] {
    WaitForSingleObject(editor.hProcess, 20000);
    PostThreadMessageW(mainThread, WM_NULL, 0, 0);
  });
  EXPECT_TRUE(serveUntil([&] { return WaitForSingleObject(editor.hProcess, 0) == WAIT_OBJECT_0; }));
  // A thread must be joined before its object is destroyed, or the program is terminated.
  waiter.join();
  // Starts as a value other than 0, so a failed query cannot pass for success.
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(editor.hProcess, &code);
  EXPECT_EQ(code, 0u) << "the script played to its end";
  EXPECT_TRUE(called("getStop 1"));
  CloseHandle(editor.hProcess);
  CloseHandle(editor.hThread);
}

}  // namespace
