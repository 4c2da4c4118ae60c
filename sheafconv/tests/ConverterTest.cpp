/*
 * Runs the converter program, and one that misbehaves on purpose, as child processes through
 * runConverter and checks the status and reference flag that come back. Each fixture test has its
 * own temporary folder with a repository in "work", because a DWX drawing can only be saved inside
 * one. The last test checks the block's name and text fields within this process.
 */
#include <gtest/gtest.h>
#include <git2.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "sheafconv/ConvertStarter.h"
#include "sheafcore/IDwx.h"
#include "win/Module.h"
#include "win/Process.h"
#include "zor/file.h"
#include "zor/global.h"
#include "zor/path.h"
#include "zor/repository.h"

namespace {

std::wstring programFolder() {
  wchar_t self[4096];
  DWORD n = GetModuleFileNameW(nullptr, self, 4096);
  std::wstring path(self, n);
  // "/build/tests" gives "/build/": the converter programs are looked for beside the test program.
  return path.substr(0, path.rfind(L'/') + 1);
}

class ConverterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gGlobalInit(nullptr, L""));
    // mkdtemp writes the real name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/sheafconv-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = std::wstring(pattern, pattern + std::strlen(pattern));
    gRepository* repository = gRepositoryInit((root + L"/work").c_str(), false);
    ASSERT_NE(repository, nullptr);
    gRepositoryFree(repository);
  }
  void TearDown() override {
    // Child processes inherit the environment; a mode left set would reach those of later tests.
    unsetenv("QV_FAKECONV");
    // A library call, so it comes before the library's cleanup.
    gDirRemove(root.c_str(), true, true);
    gGlobalCleanup();
  }

  // A drawing file of the platform with a line and, when asked, a block
  // that comes from an external reference.
  std::wstring drawingFile(bool withReference) {
    OdDbDatabase database;
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, database.getModelSpaceId(), OdDb::kForWrite);
    auto* line = new OdDbLine;
    line->setEndPoint(OdGePoint3d(10, 0, 0));
    space->appendOdDbEntity(line);
    line->close();
    space->close();
    if (withReference) {
      OdDbBlockTable* blocks = nullptr;
      oddbOpenObjectAs(blocks, database.getBlockTableId(), OdDb::kForWrite);
      auto* site = new OdDbBlockTableRecord;
      site->setName(L"Site");
      // No such file is made; the tests need only the block's record.
      site->setPathName(L"site.dwg");
      blocks->add(site);
      site->close();
      blocks->close();
    }
    std::wstring path = root + L"/source.dwg";
    EXPECT_EQ(database.saveAs(path.c_str()), eOk);
    return path;
  }

  std::wstring root;
};

TEST_F(ConverterTest, ConvertsADrawingFileIntoTheProject) {
  // The target name holds a subfolder, which is made beforehand.
  gMkPath((root + L"/work/plans").c_str());
  ConvertOutcome outcome = runConverter({drawingFile(true), root + L"/work/", L"plans/site.dwx"});
  ASSERT_EQ(outcome.status, kConvertDone);
  EXPECT_TRUE(outcome.hasReference);
  IDwx* dwx = IDwx::create();
  // Loading the result back shows that the written file is whole, beyond what the status says.
  EXPECT_EQ(dwx->load((root + L"/work/").c_str(), L"plans/site.dwx"), kDwxDone);
  IDwx::destroy(dwx);
}

TEST_F(ConverterTest, SourceAndTargetFailuresComeBackAsTheirStatus) {
  // Nothing was read, so the flag keeps the 0 the starter wrote.
  ConvertOutcome missing = runConverter({root + L"/missing.dwg", root + L"/work/", L"x.dwx"});
  EXPECT_EQ(missing.status, kConvertReadFailed);
  EXPECT_FALSE(missing.hasReference);

  // The folder above "work" lies in no repository, so the save stops with kDwxFileDamaged, which
  // comes through as the status unchanged.
  ConvertOutcome outside = runConverter({drawingFile(true), root + L"/", L"x.dwx"});
  EXPECT_EQ(outside.status, kDwxFileDamaged);
  EXPECT_TRUE(outside.hasReference) << "the flag is reported even when the save fails";

  // A file that exists but doesn't read as a drawing gets the same status as a missing one.
  std::wstring unreadable = root + L"/unreadable.dwg";
  FILE* file = fopen(std::string(unreadable.begin(), unreadable.end()).c_str(), "w");
  fputs("QVDRAWING1\n garbage", file);
  fclose(file);
  EXPECT_EQ(runConverter({unreadable, root + L"/work/", L"y.dwx"}).status, kConvertReadFailed);
}

TEST_F(ConverterTest, ConverterThatEndsWithoutConvertingIsAFailure) {
  struct Case {
    const char* mode;
  } cases[] = {{"no-block"}, {"crash"}, {"killed"}};
  // "no-block" leaves the starter's first status in place. The other two write success into the
  // block, so only the way the process ended can turn it into a failure.
  for (const Case& c : cases) {
    setenv("QV_FAKECONV", c.mode, 1);
    ConvertOutcome outcome = runConverter({root + L"/a.dwg", root + L"/work/", L"a.dwx"}, programFolder() + L"fakeconv");
    EXPECT_EQ(outcome.status, kConvertNotDone) << c.mode;
    EXPECT_FALSE(outcome.hasReference) << c.mode;
  }
  // No program at this path: the process can't be created and the outcome keeps its defaults.
  ConvertOutcome absent = runConverter({root + L"/a.dwg", root + L"/work/", L"a.dwx"}, root + L"/nothing");
  EXPECT_EQ(absent.status, kConvertNotDone);
}

// Started directly, the converter finds no block under its id, so run returns false and the exit
// code is 1.
TEST_F(ConverterTest, ConverterWithoutABlockEndsAtOnce) {
  std::wstring commandLine = L"\"" + programFolder() + L"sheafconv.exe\"";
  STARTUPINFOW startup{};
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  // The limit of 60 seconds keeps a hanging converter from holding up the test run.
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = STILL_ACTIVE;
  EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
  EXPECT_EQ(code, 1u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

TEST(ConvertMappingTest, NameAndTexts) {
  ASSERT_TRUE(gGlobalInit(nullptr, L""));
  // 6699 is 1A2B in hexadecimal, the form the name uses.
  std::wstring name = convertMappingName(6699);
  EXPECT_EQ(name, std::wstring(gProductName()) + L":1:ConvertMapping:1A2B");
  EXPECT_TRUE(convertMappingName(0).empty());
  gGlobalCleanup();

  ConvertMapping block{};
  // The last character takes two UTF-16 units, so the round trip covers surrogate pairs as well.
  convertTextSet(block.source, L"C:\\图纸\\a.dwg\U0001F600");
  EXPECT_EQ(block.source[0], u'C');
  EXPECT_EQ(convertTextGet(block.source), L"C:\\图纸\\a.dwg\U0001F600");
  // 5000 units are cut to 1023, and the field's last unit holds the terminator.
  convertTextSet(block.targetName, std::wstring(5000, L'x'));
  EXPECT_EQ(convertTextGet(block.targetName).size(), 1023u);
  EXPECT_EQ(block.targetName[1023], 0);
}

}  // namespace
