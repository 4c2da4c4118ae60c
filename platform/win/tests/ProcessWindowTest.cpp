/*
 * Checks the lookup of top-level windows by class and title, and the memory figures and tick count
 * reported for the current process.
 */
#include <gtest/gtest.h>

#include <vector>

#include "win/FindWindow.h"
#include "win/ProcessInfo.h"

namespace {

TEST(FindWindow, FindsTopLevelWindowsByTitleAndClass) {
  HWND harness = CreateWindowExW(0, L"Harness", L"AutoTest", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, L"Child", L"Inner", WS_CHILD, 0, 0, 0, 0, harness, nullptr, nullptr, nullptr);
  EXPECT_EQ(FindWindowW(nullptr, L"AutoTest"), harness);
  EXPECT_EQ(FindWindowW(L"Harness", nullptr), harness);
  // When both are given, both must match; the title alone would have found the window.
  EXPECT_EQ(FindWindowW(L"Other", L"AutoTest"), nullptr);
  // Titles are compared with regard to case.
  EXPECT_EQ(FindWindowW(nullptr, L"autotest"), nullptr);
  // Only top-level windows are found.
  EXPECT_EQ(FindWindowW(nullptr, L"Inner"), nullptr);
  DestroyWindow(child);
  DestroyWindow(harness);
  EXPECT_EQ(FindWindowW(nullptr, L"AutoTest"), nullptr);
}

TEST(ProcessInfo, TheWorkingSetGrowsWithTouchedMemoryAndOnlyThisProcessIsAnswered) {
  PROCESS_MEMORY_COUNTERS before{};
  // Two 4-byte fields and eight 8-byte ones give 72, the 64-bit layout.
  ASSERT_EQ(sizeof before, 72u);
  ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
  // Filling the 64 MiB touches its pages, so they count as resident. Only 48 MiB are demanded,
  // which leaves room for other memory being released meanwhile.
  std::vector<char> block(64 << 20, 1);
  PROCESS_MEMORY_COUNTERS after{};
  ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after));
  EXPECT_GE(after.WorkingSetSize, before.WorkingSetSize + (48u << 20));
  EXPECT_GE(after.PeakWorkingSetSize, after.WorkingSetSize);
  // 40 bytes are too few for the structure.
  EXPECT_FALSE(K32GetProcessMemoryInfo(GetCurrentProcess(), &after, 40));
  EXPECT_FALSE(K32GetProcessMemoryInfo(nullptr, &after, sizeof after));
  DWORD first = GetTickCount(), second = GetTickCount();
  // Unsigned subtraction stays right even if the tick count wraps between the two calls.
  EXPECT_LE(second - first, 1000u);
}

}  // namespace
