/*
 * Checks a registry kept in files under a temporary home, and the text and path conversions.
 * Registry tests create a key, write values, close it and open it again, so what they read has to
 * come from the store and not from the first handle. One test does this from two processes at
 * once.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "TempHome.h"
#include "win/Registry.h"
#include "win/Text.h"

namespace {

// Each test keeps its machine state in a fresh folder.
class Registry : public TempHome {};

TEST_F(Registry, ValuesWrittenUnderACreatedKeyReadBackIgnoringCase) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Qv\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, 1u);
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, L"Flag", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one), ERROR_SUCCESS);
  const wchar_t text[] = L"Profil \u00e9t\u00e9";
  // The size is in bytes and includes the terminator, which is stored with the text.
  ASSERT_EQ(RegSetValueExW(key, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\QV\\test", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, type = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExW(key, L"FLAG", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 1u);

  // Too small for the text: the call fails but puts the needed size into size, so a caller can
  // allocate that much and try again.
  wchar_t small[4];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  wchar_t name[32];
  // size is both input and output, so it must be set to the buffer's capacity before each query.
  size = sizeof name;
  ASSERT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(name), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(name), text);
  EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  // Creating the nested key also created the keys above it.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Qv", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Other", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// Two processes that write different values of one key at the same time
// keep every value: neither rewrites the hive from a copy that misses the
// other's change.
TEST_F(Registry, ValuesWrittenByTwoProcessesAtOnceAreAllKept) {
  const int kValues = 40;
  auto writeValues = [](const wchar_t* prefix) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Qv\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return false;
    bool written = true;
    // The write stands before the && so that one failure does not keep later values from being
    // tried.
    for (DWORD i = 0; i < kValues; ++i) {
      std::wstring name = prefix + std::to_wstring(i);
      written = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), sizeof i) ==
                    ERROR_SUCCESS && written;
    }
    RegCloseKey(key);
    return written;
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the test framework's own shutdown a second time.
  if (child == 0)
    _exit(writeValues(L"child") ? 0 : 1);
  EXPECT_TRUE(writeValues(L"parent"));
  int status = 0;
  // The child must have finished before the values are counted.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Qv\\Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
  int missing = 0;
  for (const wchar_t* prefix : {L"child", L"parent"})
    for (DWORD i = 0; i < kValues; ++i) {
      DWORD value = 0, size = sizeof value;
      std::wstring name = prefix + std::to_wstring(i);
      // A value counts as missing when it is absent or holds the wrong number, over 2 times 40
      // names.
      if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
              ERROR_SUCCESS || value != i)
        ++missing;
    }
  RegCloseKey(key);
  EXPECT_EQ(missing, 0);
}

TEST(Text, ConversionsKeepEveryPlaneAndReadDamagedBytesAsReplacements) {
  std::wstring text = L"a\u00e9\u4e2d\U0001F600";
  // One character for each UTF-8 length from 1 to 4 bytes makes the round trip.
  EXPECT_EQ(qvwin::wide(qvwin::utf8(text)), text);
  EXPECT_EQ(qvwin::utf8(L"\u4e2d").size(), 3u);
  // 0x110000 is one past the last code point and -1 is no character; each becomes U+FFFD, the
  // bytes EF BF BD.
  EXPECT_EQ(qvwin::utf8(std::wstring{L'a', static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)}),
            "a\xEF\xBF\xBD\xEF\xBF\xBD");
  struct Damaged {
    const char* bytes;
    const wchar_t* read;
  };
  // A cut-off sequence such as E4 B8 gives one replacement for both bytes, and an intact character
  // after it is kept. F8 can start no sequence, so F8 and 88 are replaced singly, while F4 90 80
  // 80, beyond U+10FFFF, gives one for all four.
  for (const Damaged& d : {Damaged{"abc\xE4", L"abc\uFFFD"}, Damaged{"\xE4\xB8", L"\uFFFD"},
                           Damaged{"a\x80" "b", L"a\uFFFDb"}, Damaged{"\xE4" "A\xC3\xA9", L"\uFFFDA\u00e9"},
                           Damaged{"\xF8\x88", L"\uFFFD\uFFFD"}, Damaged{"\xF4\x90\x80\x80", L"\uFFFD"}})
    EXPECT_EQ(qvwin::wide(d.bytes), d.read) << d.bytes;
  // The drive letter stays, backslashes turn into slashes, and the text becomes UTF-8.
  EXPECT_EQ(qvwin::localPath(L"C:\\Dr\u00e9\\a.dwg"), "C:/Dr\xC3\xA9/a.dwg");
}

}  // namespace
