/*
 * Checks events, thread message queues, window procedures, timers and painting. Threads are tied
 * together by waits and posted messages: a helper thread answers into the test's queue, and a
 * window owned by another thread is served by that thread's message loop. Timers run on a clock
 * that the test advances by hand, so no real time has to pass. Text is measured with fixed metrics
 * and recorded as it is painted, which makes exact expectations possible.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "win/Gdi.h"
#include "win/Message.h"
#include "win/Sync.h"
#include "win/Thread.h"
#include "win/Window.h"

namespace {

TEST(Events, AnAutoResetEventWakesOneWaiterPerSignalAndAManualOneStaysSet) {
  // Created already set: the first wait takes the signal and the second finds none left.
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
  SetEvent(autoEvent);
  SetEvent(autoEvent);  // a second set before a wait is the same signal
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);

  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The position in this array decides the result: the manual event is second, so its signal
  // returns WAIT_OBJECT_0 + 1.
  HANDLE both[] = {autoEvent, manual};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
  SetEvent(manual);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  // The wait on both did not use up the signal; only ResetEvent clears it.
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  CloseHandle(autoEvent);
  CloseHandle(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Thread body that echoes each WM_USER + 1 to the thread whose id is in the argument, and stops at
// WM_USER + 2. Its exit code is the id of the message still in the queue, or 0 if there is none,
// so the test can tell what the range filter passed over.
unsigned postBackAndEnd(void* argument) {
  MSG message;
  // Only the range asked for is taken; the rest waits in the queue.
  while (GetMessageW(&message, nullptr, WM_USER + 1, WM_USER + 2) > 0) {
    if (message.message == WM_USER + 2)
      break;
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<uintptr_t>(argument)), WM_USER + 10, message.wParam, 0);
  }
  MSG other;
  return PeekMessageW(&other, nullptr, 0, 0, PM_REMOVE) ? other.message : 0;
}

TEST(ThreadMessages, ANewThreadTakesMessagesPostedBeforeItRunsInTheRangeItAsks) {
  DWORD self = GetCurrentThreadId();
  // This thread needs its queue before the new one can answer into it.
  MSG none;
  PeekMessageW(&none, nullptr, 0, 0, PM_NOREMOVE);
  unsigned id = 0;
  auto thread = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, postBackAndEnd, reinterpret_cast<void*>(static_cast<uintptr_t>(self)), 0, &id));
  ASSERT_NE(thread, nullptr);
  // Posted first but outside the range, so the loop skips it and it comes back as the exit code.
  EXPECT_TRUE(PostThreadMessageW(id, WM_USER + 50, 0, 0));
  EXPECT_TRUE(PostThreadMessageW(id, WM_USER + 1, 7, 0));
  EXPECT_TRUE(PostThreadMessageW(id, WM_USER + 2, 0, 0));
  MSG message;
  // Waits only for the echo, whose wParam of 7 has travelled to the new thread and back.
  ASSERT_GT(GetMessageW(&message, nullptr, WM_USER + 10, WM_USER + 10), 0);
  EXPECT_EQ(message.wParam, 7u);
  // The exit code means something only once the thread has ended.
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, static_cast<DWORD>(WM_USER + 50));
  CloseHandle(thread);
  // The thread is gone, so its id no longer names a queue.
  EXPECT_FALSE(PostThreadMessageW(id, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

// Written on the window's thread and read on the test's, hence atomic.
std::atomic<DWORD> g_procedureThread{0};

// Notes the thread it runs on and returns twice wParam, so a sender that gets 42 for 21 knows that
// this procedure's own result came back.
LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) {
    g_procedureThread = GetCurrentThreadId();
    return static_cast<LRESULT>(wParam * 2);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WindowMessages, SendingToAnotherThreadsWindowRunsItsProcedureOnThatThread) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = recordingProcedure;
  windowClass.lpszClassName = L"QvTestRecording";
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  std::atomic<HWND> window{nullptr};
  std::atomic<DWORD> ownerThread{0};
  std::thread owner([&] {
    // Stored before the window is, so whoever sees a window also finds the thread id set.
    ownerThread = GetCurrentThreadId();
    window = CreateWindowExW(0, L"QvTestRecording", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    MSG message;
    // Messages sent from other threads are handled while GetMessageW waits. WM_QUIT makes it
    // return 0 and ends the loop, after which the window is destroyed on the thread that owns it.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
      DispatchMessageW(&message);
    DestroyWindow(window);
  });
  // The window is made on the other thread, so there is nothing to send to until it appears.
  while (!window)
    std::this_thread::yield();
  EXPECT_EQ(SendMessageW(window, WM_USER + 1, 21, 0), 42);
  EXPECT_EQ(g_procedureThread.load(), ownerThread.load());
  EXPECT_EQ(GetParent(window), nullptr);
  std::vector<HWND> topLevel;
  EnumWindows([](HWND w, LPARAM l) { reinterpret_cast<std::vector<HWND>*>(l)->push_back(w); return TRUE; },
              reinterpret_cast<LPARAM>(&topLevel));
  EXPECT_EQ(std::count(topLevel.begin(), topLevel.end(), window.load()), 0) << "message-only windows are not listed";
  PostThreadMessageW(ownerThread, WM_QUIT, 0, 0);
  // The owner destroys the window on its way out, so only after the join can it be expected gone
  // and its class be unregistered.
  owner.join();
  EXPECT_FALSE(IsWindow(window));
  UnregisterClassW(L"QvTestRecording", nullptr);
}

// The WM_TIMER messages waiting for the window, by timer id.
std::vector<WPARAM> takeTimerMessages(HWND window) {
  std::vector<WPARAM> ids;
  MSG message;
  while (PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE))
    ids.push_back(message.wParam);
  return ids;
}

TEST(Timers, ATimerFiresOnceEachTimeTheClockPassesItsIntervalUntilKilled) {
  HWND window = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(SetTimer(window, 2, 1000, nullptr), 2u);
  ASSERT_EQ(SetTimer(window, 1, 300, nullptr), 1u);
  // Passes 300, 600 and 900 for timer 1, yet gives one message; timer 2 is still 1 short of its
  // 1000.
  qvwin::advanceTimerClock(999);
  EXPECT_EQ(takeTimerMessages(window), (std::vector<WPARAM>{1}));
  qvwin::advanceTimerClock(1);
  EXPECT_EQ(takeTimerMessages(window), (std::vector<WPARAM>{2}));
  qvwin::advanceTimerClock(5000);
  EXPECT_EQ(takeTimerMessages(window), (std::vector<WPARAM>{2, 1})) << "one message a timer, however late";
  // Setting it again starts the interval over.
  qvwin::advanceTimerClock(600);
  EXPECT_EQ(takeTimerMessages(window), (std::vector<WPARAM>{1}));
  // Timer 2 is 600 into its interval here. Without the restart, the 900 added below would take it
  // past 1000 and fire it.
  SetTimer(window, 2, 1000, nullptr);
  KillTimer(window, 1);
  qvwin::advanceTimerClock(900);
  EXPECT_TRUE(takeTimerMessages(window).empty());
  EXPECT_EQ(qvwin::runningTimers(window), (std::vector<std::pair<UINT_PTR, UINT>>{{2, 1000}}));
  DestroyWindow(window);
  qvwin::advanceTimerClock(1000);
  EXPECT_TRUE(qvwin::runningTimers(window).empty()) << "a window's timers go with it";
}

TEST(Painting, TextIsMeasuredOnFixedMetricsAndWhatAPaintDrawsIsRecorded) {
  HWND window = CreateWindowExW(0, L"Static", L"", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  LOGFONTW font{};
  // The height also serves as the line height: two lines measure 28 below.
  font.lfHeight = 14;
  HFONT handle = CreateFontIndirectW(&font);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  SelectObject(dc, handle);
  RECT rect{0, 0, 60, 0};
  // 7 pixels a character: "one two three" breaks after "one two".
  EXPECT_EQ(DrawTextW(dc, L"one two three", -1, &rect, DT_WORDBREAK | DT_CALCRECT), 28);
  // "one two" is 7 characters of 7 pixels, so the width shrinks from 60 to 49.
  EXPECT_EQ(rect.right, 49);
  rect = RECT{0, 0, 50, 0};
  // The leading line break makes an empty first line, so the height is again two lines of 14.
  EXPECT_EQ(DrawTextW(dc, L"\nhttps://example.org/x", -1, &rect, DT_WORDBREAK | DT_CALCRECT), 28);
  EXPECT_EQ(rect.right, 21 * 7) << "a word wider than the rectangle widens it";
  SetTextColor(dc, RGB(1, 2, 3));
  RECT at{5, 6, 100, 40};
  DrawTextW(dc, L"shown", -1, &at, DT_WORDBREAK);
  EndPaint(window, &paint);
  std::vector<qvwin::TextDraw> drawn = qvwin::paintedText(window);
  // The two measuring calls used DT_CALCRECT and drew nothing, so only "shown" is recorded, with
  // the colour and font selected at that moment.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, L"shown");
  EXPECT_EQ(drawn[0].rect.left, 5);
  EXPECT_EQ(drawn[0].color, RGB(1, 2, 3));
  EXPECT_EQ(drawn[0].font.lfHeight, 14);

  MSG message;
  // Painting has validated the window, so no WM_PAINT is due until InvalidateRect marks a part of
  // it.
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  RECT part{0, 0, 10, 10};
  InvalidateRect(window, &part, TRUE);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
  DispatchMessageW(&message);  // the default procedure validates
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  DeleteObject(handle);
  DestroyWindow(window);
}

}  // namespace
