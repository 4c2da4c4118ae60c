#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "win/FileMapping.h"

namespace {

std::wstring uniqueName(const char* what) {
  return L"Test:FileMapping:" + std::to_wstring(getpid()) + L":" + std::wstring(what, what + std::strlen(what));
}

TEST(FileMappingTest, HandlesShareOneBlockThatGoesWithTheLastHandle) {
  std::wstring name = uniqueName("share");
  HANDLE created = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 6152, name.c_str());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE again = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 6152, name.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE opened = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);

  auto* writer = static_cast<char*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* reader = static_cast<char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 6152));
  ASSERT_NE(writer, nullptr);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader[6151], 0) << "a new block is zeroed";
  std::strcpy(writer + 6000, "status");
  EXPECT_STREQ(reader + 6000, "status");
  EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 6153), nullptr) << "no view past the block";
  EXPECT_TRUE(UnmapViewOfFile(writer));
  EXPECT_FALSE(UnmapViewOfFile(writer));
  EXPECT_TRUE(UnmapViewOfFile(reader));

  EXPECT_TRUE(CloseHandle(created));
  EXPECT_TRUE(CloseHandle(again));
  HANDLE still = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  EXPECT_NE(still, nullptr) << "one handle keeps the block";
  CloseHandle(still);
  EXPECT_TRUE(CloseHandle(opened));
  EXPECT_FALSE(CloseHandle(opened));
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileMappingTest, OnlyPageFileBlocksWithANameAndASize) {
  EXPECT_EQ(CreateFileMappingW(nullptr, nullptr, PAGE_READWRITE, 0, 16, uniqueName("file").c_str()), nullptr);
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, uniqueName("zero").c_str()),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
