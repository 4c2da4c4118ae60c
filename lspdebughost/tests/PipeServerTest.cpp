/*
 * Runs a CQvServerNamePipe and a QvEditorClient in one process and checks how the server retries,
 * cuts its reads and sends. The server reports through Listening, which turns each callback into
 * an event, so a test waits for an event and then looks at the stored text. Both ends derive the
 * pipe's name from the process id.
 */
#include <fstream>

#include "BridgeFixture.h"
#include "pipe/NamePipe.h"

namespace {

// Hears the pipe server and tells the test.
class Listening : public CQvNamePipeListener {
public:
  void onDisconnected() override { SetEvent(disconnected); }
  void onConnected() override { SetEvent(connected); }
  void onMessage(const std::string& text) override {
    std::lock_guard<std::mutex> guard(lock);
    messages.push_back(text);
    SetEvent(message);
  }
  // The events reset themselves: a successful wait uses up the signal, and several sets before a
  // wait count as one. Messages are therefore counted in the list, not by the waits.
  HANDLE connected = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE disconnected = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE message = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::mutex lock;
  std::vector<std::string> messages;
};

class PipeServer : public BridgeTest {
protected:
  std::string pipePath() const {
    return temp() + "/home/run/pipe/vscode_name_pipe_" + std::to_string(GetCurrentProcessId());
  }
  Listening listener;
};

TEST_F(PipeServer, AnInstanceThatCannotBeMadeIsTriedAgainAfterAGrowingPause) {
  std::system(("mkdir -p " + temp() + "/home/run/pipe").c_str());
  // A plain file on the pipe's path keeps the server from making its instance until it is removed.
  std::ofstream(pipePath()) << "taken";
  CQvServerNamePipe server;
  server.setListener(&listener);
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Nothing sets this event, so the wait is a 200 ms sleep. Tries at about 0, 10, 30, 70 and 150
  // ms make five, within the limit of six.
  WaitForSingleObject(never, 200);  // the pauses run: 10, 20, 40, 80 ms...
  int tries = server.failedInstances();
  EXPECT_GE(tries, 1);
  EXPECT_LE(tries, 6) << "no busy loop";
  EXPECT_EQ(WaitForSingleObject(listener.disconnected, 0), WAIT_TIMEOUT) << "no editor went away";
  unlink(pipePath().c_str());
  QvEditorClient client;
  ASSERT_TRUE(client.connect(qvBridgePipeName(GetCurrentProcessId()), 5000));
  EXPECT_EQ(WaitForSingleObject(listener.connected, 5000), WAIT_OBJECT_0);
  server.stop();  // the thread is blocked in its read: the stop wakes it
  CloseHandle(never);
}

TEST_F(PipeServer, EachReadIsOneMessageCutBeforeItsBufferEnds) {
  CQvServerNamePipe server;
  server.setListener(&listener);
  QvEditorClient client;
  ASSERT_TRUE(client.connect(qvBridgePipeName(GetCurrentProcessId()), 5000));
  ASSERT_EQ(WaitForSingleObject(listener.connected, 5000), WAIT_OBJECT_0);
  // The explicit length of 11 keeps the zero byte and the text behind it; a plain literal would
  // end after "one".
  client.send(std::string("one\0ignored", 11));
  ASSERT_EQ(WaitForSingleObject(listener.message, 5000), WAIT_OBJECT_0);
  client.send(std::string(3000, 'x'));
  std::string received;
  // 3000 characters need at least two messages of up to 2047, so the text is rebuilt from index 1
  // after each signal.
  while (received.size() < 3000 && WaitForSingleObject(listener.message, 5000) == WAIT_OBJECT_0) {
    std::lock_guard<std::mutex> guard(listener.lock);
    received.clear();
    for (size_t i = 1; i < listener.messages.size(); ++i)
      received += listener.messages[i];
  }
  {
    std::lock_guard<std::mutex> guard(listener.lock);
    EXPECT_EQ(listener.messages[0], "one");
    for (const std::string& text : listener.messages)
      EXPECT_LE(text.size(), 2047u);
  }
  EXPECT_EQ(received, std::string(3000, 'x'));
  server.send("finish", "42");
  server.send("", "ignored");
  std::string message;
  ASSERT_TRUE(client.receive(message, 5000));
  EXPECT_EQ(message, R"({"command":"finish","result":"42"})");
  client.close();
  EXPECT_EQ(WaitForSingleObject(listener.disconnected, 5000), WAIT_OBJECT_0);
  server.stop();
}

}  // namespace
