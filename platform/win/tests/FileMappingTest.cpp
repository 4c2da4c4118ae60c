/*
 * Checks shared memory blocks found by name and read-only mappings of regular files. One test
 * follows a block from creation through several handles and views until its last handle closes,
 * the next covers refused requests, and the last maps a temporary file. Views and handles are
 * released separately, and the error code tells a new block from one that already existed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win/File.h"
#include "win/FileMapping.h"
#include "win/Handle.h"

namespace {

std::wstring uniqueName(const char* what) {
  // The process id keeps test runs going on at the same time from meeting in one block.
  return L"Test:FileMapping:" + std::to_wstring(getpid()) + L":" + std::wstring(what, what + std::strlen(what));
}

TEST(FileMappingTest, HandlesShareOneBlockThatGoesWithTheLastHandle) {
  std::wstring name = uniqueName("share");
  HANDLE created = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 6152, name.c_str());
  ASSERT_NE(created, nullptr);
  // Creation succeeds for an existing name as well, so the last error is the only sign of which
  // case it was. It must be read before another call changes it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE again = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 6152, name.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE opened = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);

  // A size of 0 maps the whole block, while the reader names all 6152 bytes.
  auto* writer = static_cast<char*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* reader = static_cast<char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 6152));
  ASSERT_NE(writer, nullptr);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader[6151], 0) << "a new block is zeroed";
  // Offset 6000 lies beyond the first 4096 bytes, so sharing is shown to reach past a first page
  // of that size.
  std::strcpy(writer + 6000, "status");
  EXPECT_STREQ(reader + 6000, "status");
  EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 6153), nullptr) << "no view past the block";
  EXPECT_TRUE(UnmapViewOfFile(writer));
  // The address stopped being a view with the first call, so a second unmap is refused.
  EXPECT_FALSE(UnmapViewOfFile(writer));
  EXPECT_TRUE(UnmapViewOfFile(reader));

  EXPECT_TRUE(CloseHandle(created));
  EXPECT_TRUE(CloseHandle(again));
  // Only the handle from OpenFileMappingW is left by now, and the name can still be opened through
  // it.
  HANDLE still = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  EXPECT_NE(still, nullptr) << "one handle keeps the block";
  CloseHandle(still);
  EXPECT_TRUE(CloseHandle(opened));
  EXPECT_FALSE(CloseHandle(opened));
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileMappingTest, OnlyPageFileBlocksWithANameAndASize) {
  // A null handle does not stand for the page file; INVALID_HANDLE_VALUE does.
  EXPECT_EQ(CreateFileMappingW(nullptr, nullptr, PAGE_READWRITE, 0, 16, uniqueName("file").c_str()), nullptr);
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, uniqueName("zero").c_str()),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A regular file maps read only, whole, and outlives its file handle; a
// write view and an empty file are refused.
TEST(FileMappingTest, RegularFileMapsReadOnly) {
  char folder[] = "/tmp/qv-mapping-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/data.bin";
  // Copying byte by byte is enough because the path is plain ASCII.
  const std::wstring widePath(path.begin(), path.end());
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fputs("mapped bytes", out);
  std::fclose(out);
  HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Set to 7 so that the 0 expected below proves the call filled it in.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 12u);
  EXPECT_EQ(high, 0u);
  // Size 0 asks for the whole file, so it is the write access that is refused here.
  EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  CloseHandle(file);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // The mapped bytes have no terminator, so the length must be given.
  EXPECT_EQ(std::string(view, 12), "mapped bytes");
  EXPECT_TRUE(UnmapViewOfFile(view));
  CloseHandle(mapping);

  // Opening for writing cuts the file to zero bytes, which leaves nothing to map.
  std::fclose(std::fopen(path.c_str(), "wb"));
  HANDLE empty = CreateFileW(widePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  CloseHandle(empty);
  std::remove(path.c_str());
  rmdir(folder);
}

}  // namespace
