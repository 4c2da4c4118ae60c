/*
 * Exercises the dispatcher, the console's waiting for input, the worker count and the modified
 * flag against a running host. The fixture starts the host and empties the console before each
 * test and shuts the host down afterwards. Events and joins fix the order between threads, so the
 * results do not depend on timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/Console.h"
#include "host/Dbmod.h"
#include "host/Dispatcher.h"
#include "host/Host.h"
#include "host/EdInput.h"
#include "host/Workers.h"
#include "oda/DbDatabase.h"
#include "win/Sync.h"
#include "win/Thread.h"

namespace {

class Dispatcher : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    QvHostConsole::instance().clearInputs();
    QvHostConsole::instance().clearTranscript();
  }
  void TearDown() override { QvHost::instance().shutDown(); }
};

TEST_F(Dispatcher, WorkPostedFromAnyThreadRunsOnTheMainThreadInOrderUnlessCancelled) {
  auto& dispatcher = QvHostDispatcher::instance();
  std::vector<int> ran;
  std::atomic<bool> wrongThread{false};
  DWORD main = GetCurrentThreadId();
  int owner = 0;
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i)
      dispatcher.post([&, i] {
        wrongThread = wrongThread || GetCurrentThreadId() != main;
        ran.push_back(i);
      }, i == 1 ? &owner : nullptr);
  });
  // Joining first ensures that all three items are posted before the cancel.
  poster.join();
  dispatcher.cancel(&owner);
  EXPECT_TRUE(dispatcher.pumpUntil([&] { return ran.size() == 2; }, 5000));
  EXPECT_EQ(ran, (std::vector<int>{0, 2}));
  EXPECT_FALSE(wrongThread);
}

TEST_F(Dispatcher, TheCommandLineWaitsForInputThatArrivesLaterAndRunsPostedWorkMeanwhile) {
  auto& console = QvHostConsole::instance();
  console.setInputOpen(true);
  HANDLE inputRead = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::thread feeder([&] {
    auto& dispatcher = QvHostDispatcher::instance();
    dispatcher.post([] { qvutPrintf(L"\nworker output"); });
    dispatcher.post([] { QvHostConsole::instance().pushInput(L"NOSUCH"); });
    // Closing is held back until the first line has been read, so the second nextInput is the one
    // that meets the closed input.
    WaitForSingleObject(inputRead, 5000);
    dispatcher.post([] { QvHostConsole::instance().setInputOpen(false); });
  });
  std::wstring line;
  ASSERT_TRUE(console.nextInput(line));
  EXPECT_EQ(line, L"NOSUCH");
  SetEvent(inputRead);
  EXPECT_FALSE(console.nextInput(line)) << "the input closed";
  feeder.join();
  EXPECT_NE(console.transcript().find(L"worker output"), std::wstring::npos);
  CloseHandle(inputRead);
}

TEST_F(Dispatcher, WaitingForAModulesWorkersEndsWhenTheirBodiesHaveReturned) {
  int owner = 0;
  // A manual-reset event stays signalled, so one SetEvent releases both workers.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> finished{0};
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(qvhostStartWorker(&owner, [&] {
      WaitForSingleObject(release, 5000);
      ++finished;
    }));
  std::thread releaser([&] { SetEvent(release); });
  // The bodies hold references to `release` and `finished`, so they must have returned before the
  // handle is closed and the locals go.
  qvhostWaitForWorkers(&owner);
  EXPECT_EQ(finished, 2);
  releaser.join();
  CloseHandle(release);
}

TEST_F(Dispatcher, OnlyDrawingsOfADocumentKeepAModifiedFlag) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(qvdbSetDbmod(database, 5), 0);
  EXPECT_EQ(qvdbGetDbmod(database), 5);
  OdDbDatabase loose;
  // The call returns 0 here as well, but the flag is not kept for a database outside a document,
  // so it reads back as 0.
  EXPECT_EQ(qvdbSetDbmod(&loose, 1), 0);
  EXPECT_EQ(qvdbGetDbmod(&loose), 0);
}

}  // namespace
