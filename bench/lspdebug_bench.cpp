// A stop on its way from the LISP engine's event to the editor's read,
// against the same bytes sent over a raw Unix socket by another thread.
#include <benchmark/benchmark.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "editor/EditorClient.h"
#include "host/Host.h"
#include "host/TvSystem.h"
#include "protocol/Messages.h"
#include "session/Manager.h"

namespace {

StopInfo sampleStop() {
  StopInfo stop;
  stop.frames = {{"inner", "c:\\lisp\\program.lsp", 42, 42, 3, 40},
                 {"outer", "c:\\lisp\\program.lsp", 17, 19, 1, 12},
                 {"top-level", "c:\\lisp\\program.lsp", 5, 5, 1, 80}};
  stop.source = "c:\\lisp\\program.lsp";
  stop.name = "inner";
  stop.threadId = 1;
  stop.line = stop.endline = 42;
  stop.column = 3;
  stop.endColumn = 40;
  return stop;
}

// Both benchmarks use this text: HeldEngine hands it to the bridge and BM_RawSocketStop builds its
// message from it. Changing it alters the payload on both sides.
const char kVariables[] = "local:(count . 12) (name . \"drawing\")tmp:(i . 3)lastvalue:\"drawing\"";

// An engine that is always held at the same stop.
class HeldEngine : public LispDebugInterface {
public:
  void startDebugging() override {}
  void endRun() override {}
  void stopRun() override {}
  void resume() override {}
  void getVariablesText(std::string& text) override { text = kVariables; }
  bool isDebugging() override { return true; }
  bool isHeld() override { return true; }
  void getExceptionStop(StopInfo& stop) override { stop = sampleStop(); }
  void getStop(StopInfo& stop, bool) override { stop = sampleStop(); }
  void setProgram(const ProgramInfo&) override {}
  void setNotifications(const NotificationTable&) override {}
  void setStepMode(int) override {}
  void afterTerminate(int) override {}
  int getThreadId() override { return 1; }
};

void BM_BridgeStop(benchmark::State& state) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char home[] = "/tmp/qv-bench-XXXXXX";
  mkdtemp(home);
  // Set before startUp so that whatever reads QV_HOME while the host starts sees the scratch
  // folder.
  setenv("QV_HOME", home, 1);
  QvHost::instance().startUp();
  HeldEngine engine;
  CTvSystem::instance()->setLispDebugInterface(&engine);
  CQvManager* manager = CQvManager::instance();
  manager->init();
  QvEditorClient client;
  std::string message;
  // The first message after connecting is taken here, outside the timing, so that the loop below
  // does not count it as the answer to its first breakpoint.
  if (!client.connect(qvBridgePipeName(GetCurrentProcessId()), 5000) || !client.receive(message, 5000)) {
    state.SkipWithError("no connection");
    return;
  }
  // One breakpoint is in flight at a time: the next is posted only after a message has come back.
  for (auto _ : state) {
    PostThreadMessageW(manager->id(), WM_QV_BREAKPOINT, 0, 0);
    client.receive(message, INFINITE);
  }
  // The added byte matches the zero byte that BM_RawSocketStop appends to its message.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (message.size() + 1)));
  client.close();
  manager->teardown();
  CQvManager::destroyInstance();
  // The engine lives on this function's stack, so its pointer is withdrawn before it goes out of
  // scope.
  CTvSystem::instance()->setLispDebugInterface(nullptr);
  QvHost::instance().shutDown();
  std::system((std::string("rm -rf ") + home).c_str());
}

void BM_RawSocketStop(benchmark::State& state) {
  StopInfo stop = sampleStop();
  stop.command = "stop";
  stop.reason = "StopBreakpoint";
  std::string bytes = qvStopMessage(stop, kVariables);
  bytes.push_back('\0');
  int ends[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
  // The counter starts at zero, so the sender blocks in read until the loop writes to it; a
  // successful read resets it to zero.
  int go = eventfd(0, 0);
  std::atomic<bool> running{true};
  std::thread sender([&] {
    uint64_t signal;
    // The flag is tested after the read, so the last wake-up ends the thread without sending
    // another message.
    while (read(go, &signal, sizeof signal) == sizeof signal && running)
      send(ends[1], bytes.data(), bytes.size(), MSG_NOSIGNAL);
  });
  char buffer[4096];
  for (auto _ : state) {
    uint64_t one = 1;
    write(go, &one, sizeof one);
    size_t got = 0;
    // A stream socket may deliver one message in several pieces, so the round ends only when the
    // byte count reaches the full length.
    while (got < bytes.size()) {
      ssize_t n = read(ends[0], buffer, sizeof buffer);
      if (n <= 0)
        break;
      got += static_cast<size_t>(n);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  // Cleared before the write that wakes the sender, which would otherwise send once more and block
  // in read again, leaving join waiting. The descriptors are closed only after the join, when the
  // thread no longer uses them.
  running = false;
  uint64_t one = 1;
  write(go, &one, sizeof one);
  sender.join();
  close(ends[0]);
  close(ends[1]);
  close(go);
}

// The stop is sent from another thread while this one waits, so wall time is the measure; this
// thread's CPU time would leave the waiting out.
BENCHMARK(BM_RawSocketStop)->UseRealTime();
BENCHMARK(BM_BridgeStop)->UseRealTime();

}  // namespace
