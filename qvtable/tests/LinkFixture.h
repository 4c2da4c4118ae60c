// A drawing session with workbooks made for the test in a folder of its
// own, and data-link records and tables made from them.
#pragma once
#include <filesystem>
#include <memory>

#include "FixtureWorkbooks.h"
#include "TableFixture.h"
#include "com/SpreadsheetServer.h"
#include "datalink/DataLinkInfo.h"
#include "datalink/ExcelAutomation.h"
#include "oda/DbDatabase.h"

class ExcelLinks : public TableFixture {
protected:
  void SetUp() override {
    TableFixture::SetUp();
    qvcom::resetSpreadsheetServer();
    // Sizes in spreadsheet units; the metric case sets its own.
    setShortVar(L"MEASUREMENT", 0);
    char made[] = "/tmp/qv-excel-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    m_folder = made;
    ASSERT_TRUE(qvcom::fixtures::makeLinkWorkbook(path("link.xlsx")));
  }
  void TearDown() override {
    std::filesystem::remove_all(m_folder);
    qvcom::resetSpreadsheetServer();
    TableFixture::TearDown();
  }
  std::string path(const char* name) const { return (m_folder / name).string(); }
  OdString wpath(const char* name) const { return OdString((m_folder / name).wstring().c_str()); }

  // A ready record of the sheet: whole sheet, or the range text given.
  SDataLinkInfo record(const char* file, const wchar_t* sheet, const wchar_t* range = nullptr) {
    SDataLinkInfo info;
    info.name = L"Link";
    info.filePath = wpath(file);
    info.sheetName = sheet;
    info.adapterId = kExcelAdapterId;
    if (range) {
      info.linkType = SDataLinkInfo::kCellRange;
      info.rangeText = range;
    }
    EXPECT_TRUE(info.loadSheetInfo());
    return info;
  }

  // The record saved as a link of the drawing, with its id.
  SDataLinkInfo savedRecord(const char* file, const wchar_t* sheet, const wchar_t* range = nullptr) {
    CDataLinkInfoList list;
    list.append(record(file, sheet, range));
    EXPECT_TRUE(list.saveToDrawing());
    EXPECT_TRUE(list.loadFromDrawing(false));
    SDataLinkInfo saved;
    EXPECT_TRUE(list.findByName(L"Link", saved));
    EXPECT_TRUE(saved.loadSheetInfo());
    return saved;
  }

  static OdString stored(const OdDbTable* table, int row, int column) {
    OdString text;
    table->value(row, column).get(text);
    return text;
  }

  static std::unique_ptr<OdDbTable> made(const SDataLinkInfo& info) {
    CExcelAutomation session(oddbHostApplicationServices()->workingDatabase());
    OdDbTable* table = nullptr;
    EXPECT_EQ(session.createTable(info, table), 1);
    return std::unique_ptr<OdDbTable>(table);
  }

  std::filesystem::path m_folder;
};
