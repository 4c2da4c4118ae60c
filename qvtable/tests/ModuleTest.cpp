// The module's life (its commands come and go with it), its shared
// vocabulary, its message box, and the settings it keeps in the profile,
// the drawing and the global store.
#include "TableFixture.h"
#include "cells/TableSettings.h"
#include "core/MessageDlg.h"
#include "core/TableStrings.h"
#include "host/CommandStack.h"
#include "host/Host.h"
#include "mfc/DialogDriver.h"
#include "oda/DbDatabase.h"
#include "oda/DbMText.h"
#include "oda/DbSymbolTable.h"
#include "sharedkit/GlobalVarManager.h"
#include "util/TextTools.h"

namespace {

using namespace TableCellUtil;

class Module : public TableFixture {};

TEST_F(Module, TheCommandsComeAndGoWithTheModule) {
  for (const wchar_t* name : {L"TABLEDIT", L"-TABLE"}) {
    const QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->group, OdString(L"QVAD_COMMAND_GROUP"));
    EXPECT_EQ(command->flags, 0);
  }
  // The local name is compared without regard to case, so its exact spelling is left open.
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"TABLEDIT")->localName.iCompare(L"Tabledit"), 0);
  // Unloading must take both commands out of the registry, otherwise they would point into a
  // module that is gone. Loading again puts them back, and running -TABLE shows that the new
  // registration works and is not merely listed.
  QvHost::instance().unloadModule(L"qvtable.qmx");
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"TABLEDIT"), nullptr);
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"-TABLE"), nullptr);
  ASSERT_TRUE(QvHost::instance().loadModule(L"qvtable.qmx"));
  run({L"-TABLE", L"2", L"1", L"0,0"});
  EXPECT_EQ(tables().size(), 1u);
}

TEST_F(Module, TheVocabularyHasItsDefaultsAndItsListsMatch) {
  // A null argument gives the default names. Callers pick entries by position, so the order
  // matters as much as the text: alignment 4 is the middle of the nine.
  STableNames names = STableNames::build(nullptr);
  ASSERT_EQ(names.alignments.size(), 9u);
  EXPECT_EQ(names.alignments[4], OdString(L"正中"));
  ASSERT_EQ(names.dataTypes.size(), 9u);
  EXPECT_EQ(names.dataTypes[0], OdString(L"百分比"));
  EXPECT_EQ(names.dataTypes[8], OdString(L"整数"));
  // Each stored date pattern has the text it is shown as.
  EXPECT_EQ(names.dateFormats.size(), names.dateFormatTexts.size());
  EXPECT_EQ(names.cellStyles[1].first, OdString(L"_HEADER"));
  // The lookup goes from the Chinese name to the built-in style name. A name it does not know,
  // such as a user's own style, comes back unchanged.
  EXPECT_EQ(getCellStyleDisplayName(L"表头"), OdString(L"_HEADER"));
  EXPECT_EQ(getCellStyleDisplayName(L"Mine"), OdString(L"Mine"));
}

TEST_F(Module, TheMessageBoxOffersOnlyCloseForBadNames) {
  int shown = 0;
  UINT returnPresses = 0;
  std::wstring firstLine;
  // The driver runs in place of the user and must end the dialog itself. The cast holds because it
  // is registered under this dialog's own template id.
  qvmfc::setDialogDriver(CQvMessageDlg::kTemplateId, [&](CDialog& dialog) {
    auto& box = static_cast<CQvMessageDlg&>(dialog);
    ++shown;
    returnPresses = box.defaultButton();
    firstLine = box.lines.empty() ? std::wstring() : box.lines[0].text;
    dialog.EndDialog(IDCANCEL);
  });
  // True means the name is bad and the user has been told; false means it may be used. An empty
  // name counts as bad, so the two bad names show two boxes and the good one shows none.
  EXPECT_FALSE(TableCmdUtil::checkNameChars(L"Parts list", L"Table style"));
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(TableCmdUtil::checkNameChars(L"a,b", L"Table style"));
  EXPECT_TRUE(TableCmdUtil::checkNameChars(L"", L"Table style"));
  EXPECT_EQ(shown, 2);
  // Both boxes write to this variable, so the text seen here is from the last one: an empty name
  // gets the same message as one with a comma.
  EXPECT_EQ(firstLine, L"Name contains unsupported characters.");
  // With OK hidden, Return closes.
  EXPECT_EQ(returnPresses, static_cast<UINT>(IDCANCEL));
}

TEST_F(Module, ProfileDrawingAndStoreSettingsAreReadBack) {
  double width = 0, rows = 0, absent = 7;
  // Despite the function's name it stores other settings too, and only ColumnWidth keeps its
  // fraction. Rows drops it without rounding: 12.75 comes back as 12, not 13. A name that was not
  // saved leaves the caller's value alone, so callers set their default first.
  saveColumnWidth(L"ColumnWidth", 25.5);
  saveColumnWidth(L"Rows", 12.75);
  loadColumnWidth(L"ColumnWidth", width);
  loadColumnWidth(L"Rows", rows);
  loadColumnWidth(L"NotKept", absent);
  EXPECT_DOUBLE_EQ(width, 25.5);
  EXPECT_DOUBLE_EQ(rows, 12);  // other names are whole numbers
  EXPECT_DOUBLE_EQ(absent, 7);

  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  TableStyleNameMap styles;
  styles.load();
  EXPECT_EQ(styles.findByName(L"STANDARD"), database->tablestyle());
  EXPECT_TRUE(styles.findByName(L"Other").isNull());
  EXPECT_EQ(getCurTableStyleName(), OdString(L"Standard"));
  // The text metrics are loaded apart from the style names and must be there before a size is
  // estimated.
  styles.loadCellStyleMetrics();
  // A line takes 4/3 of the text height, here 4.5 x 4 / 3 = 6. Two lines and 3 for the margins
  // make 15. A style that is not found gives 15 as well and does not fail.
  EXPECT_DOUBLE_EQ(estimateTextSize(styles, L"_DATA", 2), 4.5 * 4 / 3 * 2 + 3);
  EXPECT_DOUBLE_EQ(estimateTextSize(styles, L"_NONE", 2), 15);

  QvGlobalVarManager::instance();
  EXPECT_EQ(getGlobalVarIndex(L"IOPMPropertyExpand_nIndex"), -1);
  // A name that is not in the store reads as 1, not 0. Once registered and then set, the stored
  // value is returned.
  EXPECT_EQ(getGlobalVarIndex(L"TableNotKept"), 1);
  QvGlobalVarManager::instance()->reg(2, L"TableKept");
  QvGlobalVarManager::instance()->set(L"TableKept", static_cast<short>(5));
  EXPECT_EQ(getGlobalVarIndex(L"TableKept"), 5);
}

TEST_F(Module, AnObjectsDescriptionFitsTheCallersBuffer) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  auto* mtext = new OdDbMText;
  // 400 characters are meant to overrun the name buffer and force a cut.
  mtext->setContents(OdString(std::wstring(400, L'x')));
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, database->getModelSpaceId(), OdDb::kForWrite), eOk);
  OdDbObjectId id = space->appendOdDbEntity(mtext);
  // The drawing owns the text once it is appended, so it is closed and not deleted. Both objects
  // are closed before the description is asked for, since an object open for write cannot be
  // opened for reading.
  space->close();
  mtext->close();
  // Guard characters after the buffer stay untouched.
  std::vector<wchar_t> buffer(kObjectComNameSize + 8, L'#');
  ASSERT_TRUE(getObjectComName(id, buffer.data()));
  // The text is cut to one less than the size so that the ending null still fits inside the
  // buffer.
  EXPECT_EQ(std::wcslen(buffer.data()), kObjectComNameSize - 1);
  EXPECT_EQ(buffer[kObjectComNameSize], L'#');
  // A table is described by its class name. A null id returns false.
  ASSERT_TRUE(getObjectComName(addTable(1, 1), buffer.data()));
  EXPECT_STREQ(buffer.data(), L"AcDbTable");
  EXPECT_FALSE(getObjectComName(OdDbObjectId(), buffer.data()));
}

}  // namespace
