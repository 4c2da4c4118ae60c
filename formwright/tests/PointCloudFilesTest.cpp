// Choosing a point-cloud file and keeping the drawing's definitions: what
// is found, made, reused and erased again.
#include <cstdio>
#include <filesystem>
#include <string>

#include "CommandFixture.h"
#include "host/NavDialog.h"
#include "host/Paths.h"
#include "mfc/DialogDriver.h"
#include "oda/DbDictionary.h"
#include "oda/DbLine.h"
#include "pointcloud/DbPointCloudDefEx.h"
#include "pointcloud/DbPointCloudEx.h"
#include "pointcloud/PointCloudDefinitions.h"
#include "pointcloud/PointCloudFileChoice.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/QvUiTaskDialog.h"
#include "win/Text.h"

namespace {

class PointCloudFiles : public CommandFixture {
protected:
  // Drivers can hold references to locals of the test body, which are gone by now. They are
  // dropped before the base class tears down, so no dialog can call into them.
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }
  // An empty file of that name in the support folder.
  static void supportFile(const std::string& name) {
    const std::string folder = qvwin::localPath(qvutSupportFolder());
    std::filesystem::create_directories(folder);
    // Opening for writing and closing at once leaves a file of zero bytes, enough for tests that
    // ask only whether a name is found.
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    std::fclose(file);
  }
  // Gives the names in the order of the dictionary's iterator, which the tests expect to be the
  // order of adding and not the alphabet: "kept" comes before "busy". The dictionary is closed
  // again so that later code can open it for write.
  static std::vector<OdString> definitionNames() {
    std::vector<OdString> names;
    OdDbDictionary* dictionary = nullptr;
    oddbOpenObjectAs(dictionary, currentPointCloudDictionary(), OdDb::kForRead);
    std::unique_ptr<OdDbDictionaryIterator> entries(dictionary->newIterator());
    for (; !entries->done(); entries->next())
      names.push_back(entries->name());
    dictionary->close();
    return names;
  }
};

// All rows share one drawing and the three files made here. A bare name is tried as .rcs before
// .rcp, and a file that is not there brings up a notice and then the question again.
TEST_F(PointCloudFiles, TypedNamesFindTheScanFirstAndKeepWhatWasTyped) {
  supportFile("hall.rcs");
  supportFile("hall.rcp");
  supportFile("site.RCP");
  std::vector<std::wstring> notices;
  // Stands in for the user at the notice: it keeps the text shown and ends the dialog with 8354,
  // after which the command line asks for another name.
  qvmfc::setDialogDriver(L"CQvUiTaskDialog", [&](CDialog& dialog) {
    wchar_t text[200] = L"";
    ::GetWindowTextW(::GetDlgItem(dialog.m_hWnd, CQvUiTaskDialog::kInstructionId), text, 200);
    notices.push_back(text);
    dialog.EndDialog(8354);
  });
  // The spaces around "hall" are dropped. In the row for a missing scan, site.rcs brings the
  // notice, then "site" finds site.RCP whatever its case, and the path returned carries the
  // extension that was tried, site.rcp. The row without answers leaves the prompt with no input,
  // which counts as a cancel.
  struct Case {
    const char* label;
    std::vector<std::wstring> answers;
    const wchar_t* path;  // null: nothing chosen
    const wchar_t* printedText;
    size_t notices;
  } cases[] = {
      {"no extension: the scan", {L"  hall  "}, L"hall.rcs", nullptr, 0},
      {"upper-case extension kept", {L"site.RCP"}, L"site.RCP", nullptr, 0},
      {"empty, then a name", {L"", L"hall.rcp"}, L"hall.rcp", L"文件名不能为空", 0},
      {"missing, then a name", {L"nowhere", L"hall"}, L"hall.rcs", nullptr, 1},
      {"a missing scan with its extension", {L"site.rcs", L"site"}, L"site.rcp", nullptr, 1},
      {"cancelled", {}, nullptr, L"*取消*", 0},
  };
  for (const Case& c : cases) {
    // The transcript and the notices are shared by all rows, so both are emptied or a message from
    // an earlier row would satisfy this one.
    console().clearTranscript();
    notices.clear();
    for (const std::wstring& answer : c.answers)
      console().pushInput(answer);
    CTvGetPointCloudFile choice;
    OdString path;
    EXPECT_EQ(choice.selectFileOnCommandLine(path), c.path != nullptr) << c.label;
    if (c.path) {
      EXPECT_EQ(path, OdString(c.path)) << c.label;
    }
    if (c.printedText) {
      EXPECT_TRUE(printed(c.printedText)) << c.label;
    }
    // An ASSERT, because notices[0] is read next and would be out of range if no notice came.
    ASSERT_EQ(notices.size(), c.notices) << c.label;
    if (c.notices) {
      EXPECT_EQ(notices[0], L"选定文件不存在或者是一个文件夹。") << c.label;
    }
  }
}

TEST_F(PointCloudFiles, TheDialogOpensWhereTheLastChoiceWasUnderItsFilter) {
  // The last folder and filter are remembered beyond one dialog. Deleting the manager makes the
  // first dialog open with nothing remembered, as the checks for filter 0 and the current folder
  // need.
  delete QvGlobalVarManager::instancePtr();
  setShortVar(L"FILEDIA", 1);
  std::vector<std::wstring> folders, patterns;
  std::vector<int> filters;
  std::wstring name;
  qvmfc::setDialogDriver(L"CQvUiNavDialog", [&](CDialog& dialog) {
    // The cast rests on the driver being registered under this dialog's class name.
    auto& navigation = static_cast<CQvUiNavDialog&>(dialog);
    folders.push_back(navigation.initialFolder());
    filters.push_back(navigation.defaultFilter());
    name = navigation.GetDialogName();
    for (const CNavFilter& filter : navigation.filters())
      patterns.push_back(filter.pattern);
    // Index 1 picks the second filter, *.rcs, so the next dialog has to open with filter 1 and in
    // /survey/2026.
    navigation.chooseFiles({L"/survey/2026/north.rcs"}, 1);
  });
  CTvGetPointCloudFile choice;
  OdString path;
  ASSERT_TRUE(choice.selectFile(path));
  EXPECT_EQ(path, OdString(L"/survey/2026/north.rcs"));
  ASSERT_TRUE(choice.selectFile(path));
  EXPECT_EQ(name, L"PTCloudAttachDialog");
  // The vector collects from both dialogs, hence the same two patterns twice.
  EXPECT_EQ(patterns, (std::vector<std::wstring>{L"*.rcp", L"*.rcs", L"*.rcp", L"*.rcs"}));
  EXPECT_EQ(filters, (std::vector<int>{0, 1}));
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], std::filesystem::current_path().wstring());
  EXPECT_EQ(folders[1], L"/survey/2026");

  qvmfc::setDialogDriver(L"CQvUiNavDialog", [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  EXPECT_FALSE(choice.selectFile(path));
}

// Paths are compared with their case, so SCAN.rcs gets a definition of its own. Dictionary names
// clash regardless of case, so the name taken from the file, SCAN, becomes SCAN(1).
TEST_F(PointCloudFiles, APathKeepsItsDefinitionAndPathsDifferingInCaseMakeTwo) {
  CTvPointCloudAttachBase first, again, otherCase;
  OdDbObjectId firstId, againId, otherId;
  ASSERT_EQ(first.resolveDefinition(L"/survey/scan.rcs", &firstId), 5100);
  EXPECT_TRUE(first.created());
  EXPECT_EQ(first.createdName(), OdString(L"scan"));
  ASSERT_EQ(again.resolveDefinition(L"/survey/scan.rcs", &againId), 5100);
  EXPECT_FALSE(again.created());
  EXPECT_EQ(againId, firstId);
  ASSERT_EQ(otherCase.resolveDefinition(L"/survey/SCAN.rcs", &otherId), 5100);
  EXPECT_TRUE(otherCase.created());
  EXPECT_NE(otherId, firstId);
  EXPECT_EQ(definitionNames(), (std::vector<OdString>{L"scan", L"SCAN(1)"}));
  OdDbPointCloudDefEx* definition = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(definition, otherId, OdDb::kForRead), eOk);
  EXPECT_EQ(definition->sourceFileName(), OdString(L"/survey/SCAN.rcs"));
  definition->close();
}

// The manager notes which definitions exist when it loads. When it goes out of scope it erases
// those made since then that were not reported to it as used: here "new" goes and "used" stays.
TEST_F(PointCloudFiles, AnAttachThatUsesNothingLeavesTheDictionaryAsItWas) {
  OdDbObjectId kept, busy, used;
  CTvPointCloudAttachBase before;
  ASSERT_EQ(before.resolveDefinition(L"/survey/kept.rcs", &kept), 5100);
  ASSERT_EQ(before.resolveDefinition(L"/survey/busy.rcs", &busy), 5100);
  // An entry that cannot be opened when the attach begins still stays.
  OdDbObject* holder = nullptr;
  // Held open for write so that loadDefinitions can't open this entry and has to keep it by other
  // means.
  ASSERT_EQ(oddbOpenObject(holder, busy, OdDb::kForWrite), eOk);
  {
    CPointCloudDefExManager manager;
    manager.loadDefinitions();
    // Closed before the manager ends, so an open object is not what keeps "busy" from being
    // erased.
    holder->close();
    CTvPointCloudAttachBase attach;
    OdDbObjectId made;
    ASSERT_EQ(attach.resolveDefinition(L"/survey/new.rcs", &made), 5100);
    ASSERT_EQ(attach.resolveDefinition(L"/survey/used.rcs", &used), 5100);
    // Reporting the definition is what saves it; "new" is made the same way but not reported.
    manager.addDefinition(used, L"used");
    EXPECT_EQ(definitionNames(), (std::vector<OdString>{L"kept", L"busy", L"new", L"used"}));
  }
  EXPECT_EQ(definitionNames(), (std::vector<OdString>{L"kept", L"busy", L"used"}));
  EXPECT_FALSE(kept.isErased());
  EXPECT_FALSE(busy.isErased());
}

TEST_F(PointCloudFiles, OnlyPointCloudsOpenAsPointClouds) {
  auto* cloud = new OdDbPointCloudEx;
  const OdDbObjectId cloudId = addToModelSpace(cloud);
  const OdDbObjectId lineId = addToModelSpace(new OdDbLine);
  struct Case {
    OdDbObjectId id;
    OdResult result;
  } cases[] = {{OdDbObjectId(), eNullObjectId}, {lineId, eNotThatKindOfClass}, {cloudId, eOk}};
  for (const Case& c : cases) {
    OdDbPointCloudEx* opened = nullptr;
    EXPECT_EQ(openPointCloudEx(opened, c.id), c.result);
    // On a refusal the pointer must stay null, since callers close whatever they got.
    EXPECT_EQ(opened != nullptr, c.result == eOk);
    if (opened)
      opened->close();
  }
  OdDbObject* line = nullptr;
  // Opening for write succeeds only if the refused attempt on the line did not leave it open.
  ASSERT_EQ(oddbOpenObject(line, lineId, OdDb::kForWrite), eOk);
  line->close();
}

}  // namespace
