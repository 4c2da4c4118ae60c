// Paths, texts and numbers in texts, as the table commands read and write
// them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "util/TextTools.h"
#include "win/Shell.h"

namespace {

using namespace TableCmdUtil;

TEST(TextTools, RootsAndRelativePathsFollowTheDriveOrServer) {
  // The root is the bare drive letter or server name; with the second argument true, a path that
  // does not exist has none.
  EXPECT_EQ(getPathRoot(L"C:\\work\\a.dwg", false), OdString(L"C"));
  EXPECT_EQ(getPathRoot(L"\\\\server\\share\\a.dwg", false), OdString(L"server"));
  EXPECT_EQ(getPathRoot(L"work\\a.dwg", false), OdString());
  EXPECT_EQ(getPathRoot(L"C:\\surely\\not\\here.dwg", true), OdString());

  // The way starts from the folder of the first path, not from its file. From C:/p/q to c:\P\c the
  // shared part is p, whatever the case or slashes, so it goes one step up and then into c.
  EXPECT_EQ(makeRelativePath(L"C:\\p\\a.dwg", L"C:\\p\\d.xlsx"), OdString(L".\\d.xlsx"));
  EXPECT_EQ(makeRelativePath(L"C:/p/q/a.dwg", L"c:\\P\\c\\d.xlsx"), OdString(L"..\\c\\d.xlsx"));
  EXPECT_EQ(makeRelativePath(L"C:\\p\\q\\r\\a.dwg", L"C:\\p\\d.xlsx"), OdString(L"..\\..\\d.xlsx"));
  EXPECT_EQ(makeRelativePath(L"C:\\p\\a.dwg", L"D:\\p\\d.xlsx"), OdString());
  EXPECT_EQ(makeRelativePath(L"C:\\p\\a.dwg", L"d.xlsx"), OdString(L"d.xlsx"));
  EXPECT_EQ(makeRelativePath(L"", L"C:\\p\\d.xlsx"), OdString());

  OdString folder, name;
  ASSERT_TRUE(splitFilePath(L"C:/p/q/d.xlsx", folder, name));
  EXPECT_EQ(folder, OdString(L"C:\\p\\q"));
  EXPECT_EQ(name, OdString(L"d.xlsx"));
  EXPECT_FALSE(splitFilePath(L"d.xlsx", folder, name));
  EXPECT_EQ(name, OdString(L"d.xlsx"));
}

TEST(TextTools, RelativePathsResolveAgainstAnExistingDrawing) {
  char made[] = "/tmp/qv-paths-XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  std::filesystem::path home(made);
  std::filesystem::create_directories(home / "q");
  std::ofstream(home / "q" / "a.dwg") << "x";
  // relative_path drops the leading slash, so a folder /tmp/qv-paths-ab gives
  // \tmp\qv-paths-ab\q\a.dwg once the slashes are turned.
  std::wstring base = L"\\" + std::filesystem::path(made).relative_path().wstring() + L"\\q\\a.dwg";
  for (wchar_t& c : base)
    if (c == L'/')
      c = L'\\';
  std::wstring folder = base.substr(0, base.rfind(L"\\q\\"));
  // Of these paths just the drawing exists on disk, and that is enough to resolve them; a bare
  // name without a leading dot gives nothing.
  EXPECT_EQ(resolveRelativePath(base, L".\\d.xlsx"), OdString(folder + L"\\q\\d.xlsx"));
  EXPECT_EQ(resolveRelativePath(base, L"..\\c\\d.xlsx"), OdString(folder + L"\\c\\d.xlsx"));
  EXPECT_EQ(resolveRelativePath(base, L"d.xlsx"), OdString());
  EXPECT_EQ(resolveRelativePath(L"\\no\\such\\a.dwg", L".\\d.xlsx"), OdString());

  OdString stamp;
  getFileTimeStamp((base).c_str(), stamp);
  EXPECT_EQ(stamp.getLength(), 17);
  // The stamp still holds 17 characters here, so this shows that a missing file empties it.
  getFileTimeStamp(L"\\no\\such\\a.dwg", stamp);
  EXPECT_TRUE(stamp.isEmpty());
  std::filesystem::remove_all(home);
}

TEST(TextTools, OnlyExistingWorkbooksAreOpenedInTheShell) {
  char made[] = "/tmp/qv-shell-XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  std::filesystem::path home(made);
  setenv("QV_HOME", made, 1);
  // Each of these files is created, so a refusal comes from the extension; missing.csv is refused
  // because it is not there.
  const char* files[] = {"a.XLSX", "b.xls", "c.csv", "d.exe", "e.bat", "f.txt", "g"};
  for (const char* name : files)
    std::ofstream(home / name) << "x";
  struct Case {
    const char* name;
    bool opened;
  } cases[] = {{"a.XLSX", true}, {"b.xls", true},  {"c.csv", true},        {"d.exe", false},
               {"e.bat", false}, {"f.txt", false}, {"missing.csv", false}, {"g", false}};
  // The log may hold entries from before, so counting starts at its present size; a refused file
  // must leave it unchanged.
  size_t expected = qvwin::shellOpened().size();
  for (const Case& c : cases) {
    std::wstring path = (home / c.name).wstring();
    EXPECT_EQ(openFileInShell(path.c_str()), c.opened) << c.name;
    expected += c.opened ? 1 : 0;
    EXPECT_EQ(qvwin::shellOpened().size(), expected) << c.name;
  }
  unsetenv("QV_HOME");
  std::filesystem::remove_all(home);
}

TEST(TextTools, TextsSplitReplaceAndCountDown) {
  std::vector<OdString> parts;
  splitText(L"a,,b \t", L",", parts, true);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1], OdString());
  EXPECT_EQ(parts[2], OdString(L"b"));
  // The same vector is used again, so going from three parts to one and then none also checks that
  // old parts are dropped.
  splitText(L"plain", L",", parts, false);
  EXPECT_EQ(parts.size(), 1u);
  splitText(L"", L",", parts, false);
  EXPECT_TRUE(parts.empty());

  // Replacing goes on until nothing is left to replace: four dashes become two and then one, where
  // a single pass would stop at two.
  EXPECT_EQ(replaceAll(L"a--b----c", L"--", L"-"), OdString(L"a-b-c"));
  // A replacement holding what it replaces would never end: nothing changes.
  EXPECT_EQ(replaceAll(L"a-b", L"-", L"--"), OdString(L"a-b"));

  OdString page(L"(Page 2 of 8)");
  decrementNumbersInText(page);
  EXPECT_EQ(page, OdString(L"(Page 1 of 7)"));
  // A number too large to convert stays as it is, and the one after it still goes from 10 to 9.
  OdString huge(L"x99999999999999999999999 10");
  decrementNumbersInText(huge);
  EXPECT_EQ(huge, OdString(L"x99999999999999999999999 9"));

  EXPECT_EQ(countColons(L"a:b:c"), 2);
  EXPECT_TRUE(isAllDigits(L"0123"));
  EXPECT_FALSE(isAllDigits(L"12a"));
  EXPECT_FALSE(isAllDigits(L""));
  EXPECT_EQ(trimmed(L"  a b \t"), OdString(L"a b"));

  EXPECT_TRUE(isNonOfficeDocFile(L"C:\\p\\d.xlsx"));
  EXPECT_FALSE(isNonOfficeDocFile(L"C:\\p\\d.docx"));
  EXPECT_FALSE(isNonOfficeDocFile(L"C:\\p\\d"));
  EXPECT_FALSE(isNonOfficeDocFile(L"d.xlsx"));
  EXPECT_EQ(toWideString(toAnsiString(L"Parts 12")), OdString(L"Parts 12"));
}

}  // namespace
