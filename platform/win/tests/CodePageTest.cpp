/*
 * Exercises conversion between wide strings and bytes in UTF-8 and code page 936, and the rules
 * that decide which code page CP_ACP stands for. Most conversions go through narrow and widen,
 * which ask for the size first and convert second; the API is called directly where a bare count
 * or a failure is the point. The chosen code page and the environment belong to the whole process,
 * so the fixture clears the choice and QV_ACP after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win/CodePage.h"

namespace {

class CodePage : public ::testing::Test {
 protected:
  void TearDown() override {
    qvwin::setAnsiCodePage(0);
    unsetenv("QV_ACP");
  }
};

std::string narrow(UINT codePage, const std::wstring& text, BOOL* usedDefault = nullptr) {
  // The length is passed explicitly, so no terminator is counted and the string gets exactly the
  // converted bytes.
  int size = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                 usedDefault);
  std::string out(static_cast<size_t>(size), '\0');
  EXPECT_EQ(WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                                nullptr, usedDefault),
            size);
  return out;
}

std::wstring widen(UINT codePage, const std::string& bytes, DWORD flags = 0) {
  // With strict flags a refused input gives size 0, and so an empty string.
  int size = MultiByteToWideChar(codePage, flags, bytes.c_str(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(codePage, flags, bytes.c_str(), static_cast<int>(bytes.size()), out.data(), size);
  return out;
}

TEST_F(CodePage, AnsiCodePageFollowsTheLocaleUnlessChosen) {
  struct Case {
    const char* lang;
    const char* chosen;
    UINT expected;
  };
  // These outrank LANG in a POSIX locale, so LANG decides only once they are gone.
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  // The last case shows QV_ACP winning over a UTF-8 locale.
  for (const Case& c : {Case{"en_US.UTF-8", nullptr, CP_UTF8}, Case{"zh_CN.GBK", nullptr, 936},
                        Case{"zh_CN.gb18030", nullptr, 936}, Case{"C", nullptr, CP_UTF8},
                        Case{"en_US.UTF-8", "936", 936}}) {
    setenv("LANG", c.lang, 1);
    if (c.chosen)
      setenv("QV_ACP", c.chosen, 1);
    else
      unsetenv("QV_ACP");
    EXPECT_EQ(GetACP(), c.expected) << c.lang;
  }
  // With QV_ACP unset and LANG naming UTF-8, only this call can account for 936.
  qvwin::setAnsiCodePage(936);
  unsetenv("QV_ACP");
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(GetACP(), 936u);
}

TEST_F(CodePage, GbkRoundTripsAndMarksCharactersItLacks) {
  qvwin::setAnsiCodePage(936);
  // Starts as TRUE so that the FALSE below must have been written by the conversion.
  BOOL usedDefault = TRUE;
  EXPECT_EQ(narrow(CP_ACP, L"a\u4e2d\u6587", &usedDefault), "a\xD6\xD0\xCE\xC4");
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(widen(CP_ACP, "a\xD6\xD0\xCE\xC4"), L"a\u4e2d\u6587");

  EXPECT_EQ(narrow(CP_ACP, L"x\U0001F600y", &usedDefault), "x?y");
  EXPECT_TRUE(usedDefault);

  EXPECT_TRUE(IsDBCSLeadByte(0xD6));
  EXPECT_FALSE(IsDBCSLeadByte('a'));
  // 0xD6 starts a two-byte sequence in UTF-8 too, but UTF-8 is not a double-byte code page.
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xD6));
}

TEST_F(CodePage, DamagedBytesReadAsReplacementsOrFailWhenStrict) {
  // The space is no valid trail byte, so it is kept and only 0xD6 is replaced.
  EXPECT_EQ(widen(936, "\xD6 a\xD6"), L"\uFFFD a\uFFFD");  // no trail byte, then none at all
  EXPECT_EQ(widen(CP_UTF8, "\xC0\xAF" "b"), L"\uFFFD" "b");  // overlong "/"
  // These bytes would encode the surrogate U+D800, which UTF-8 does not allow.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xED\xA0\x80", 3, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, "\xD6", 1, nullptr, 0), 0);
}

TEST_F(CodePage, CountsSizesAndTerminators) {
  char buffer[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00e9", -1, nullptr, 0, nullptr, nullptr), 3);  // with the NUL
  // Two bytes and the NUL need 3, so a buffer of 2 fails instead of being cut short.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00e9", -1, buffer, 2, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00e9", -1, buffer, 3, nullptr, nullptr), 3);
  EXPECT_STREQ(buffer, "\xC3\xA9");
  wchar_t wide[4];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 4), 3);
  EXPECT_STREQ(wide, L"ab");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, 1, buffer, 8, nullptr, nullptr), 0);
}

}  // namespace
