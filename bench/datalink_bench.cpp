// A linked range of 1,000 x 50 cells of an .xlsx: made into a table through
// the spreadsheet automation stand-in, refreshed after 1,000 of the table's
// cells changed, and 1,000 edited cells written back into the workbook;
// against reading the same sheet with minizip and libxml2 into a plain
// array and setting the table's cells directly, and rewriting the sheet
// part directly (the other parts copied raw).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FixtureWorkbooks.h"
#include "datalink/DataLinkInfo.h"
#include "datalink/ExcelAutomation.h"
#include "host/Host.h"
#include "mfc/DialogDriver.h"
#include "oda/DbDatabase.h"
#include "oda/DbTable.h"

namespace {

// With as many changes as rows, editCells touches exactly one cell in each row.
constexpr int kRows = 1000, kColumns = 50, kChanges = 1000;

// The constructor's order matters: QV_HOME is set before the host starts, and the dialog driver is
// in place before any table is made. mkdtemp writes the folder's name into made.
struct Fixture {
  std::string folder;
  std::string workbook;
  Fixture() {
    char made[] = "/tmp/qv-datalink-bench-XXXXXX";
    folder = mkdtemp(made) ? made : "/tmp";
    setenv("QV_HOME", folder.c_str(), 1);
    QvHost::instance().startUp();
    // Ranges of more than 2,000 cells are made without asking.
    qvmfc::setDialogDriver("CQvUiTaskDialog", [](CDialog& dialog) { dialog.EndDialog(IDYES); });
    workbook = folder + "/grid.xlsx";
    qvcom::fixtures::makeGridWorkbook(workbook, kRows, kColumns);
  }
};

// One workbook serves all the benchmarks, and the write-back ones change it. They are registered
// last, so in the default order the others read the grid as it was made.
Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// The call to fixture() also starts the host and makes the workbook on first use. loadSheetInfo
// comes last, when path, sheet and adapter are filled in.
SDataLinkInfo linkRecord() {
  SDataLinkInfo info;
  info.name = L"Grid";
  info.filePath = OdString(std::filesystem::path(fixture().workbook).wstring().c_str());
  info.sheetName = L"Sheet1";
  info.adapterId = kExcelAdapterId;
  info.loadSheetInfo();
  return info;
}

// Both corners are inclusive and 0-based: rows 0 to 999 and columns 0 to 49.
OdCellRange wholeRange() {
  return OdCellRange{0, 0, kRows - 1, kColumns - 1};
}

// The linked table, made outside the drawing as the preview makes it.
std::unique_ptr<OdDbTable> linkedTable(const SDataLinkInfo& info) {
  // The session lives only for this call, so its opening and closing are part of the time wherever
  // this is measured. The table comes back through the reference and is owned by the caller.
  CExcelAutomation session(oddbHostApplicationServices()->workingDatabase());
  OdDbTable* table = nullptr;
  session.createTable(info, table);
  return std::unique_ptr<OdDbTable>(table);
}

// The row follows i and the column moves on by 7, wrapping at 50: change 8 goes to row 8, column
// 6. No cell is hit twice as long as kChanges does not exceed kRows.
void editCells(OdDbTable* table, const wchar_t* prefix) {
  for (int i = 0; i < kChanges; ++i)
    table->setValue(i % kRows, (i * 7) % kColumns, 0, OdString(prefix) + OdString().format(L"%d", i),
                    OdValue::kParseOptionNone);
}

// The whole entry of a package, uncompressed.
std::string readPart(unzFile zip, const char* name) {
  // Stays empty when the part is missing or cannot be opened. The name is matched with its case.
  std::string data;
  if (unzLocateFile(zip, name, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
    return data;
  char buffer[65536];
  for (int read; (read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
    data.append(buffer, static_cast<size_t>(read));
  unzCloseCurrentFile(zip);
  return data;
}

// xmlNodeGetContent joins the text of all descendants, so a shared string split into several runs
// comes out whole. Its copy has to be freed with xmlFree. A null node, as for a cell without a
// value, gives an empty string.
std::string text(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string result = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return result;
}

// "B12" as 0-based row and column.
void cellPosition(const char* reference, int& row, int& column) {
  // Letters count in base 26 with A as 1, and 1 is taken off at the end. "B12" gives column 1 and
  // row 11; "AA1" gives 26 + 1 - 1 = column 26 and row 0.
  column = 0;
  for (; *reference >= 'A' && *reference <= 'Z'; ++reference)
    column = column * 26 + (*reference - 'A' + 1);
  --column;
  row = std::atoi(reference) - 1;
}

// Accepts a null node, so lookups can be nested without a test at each level. Only the first match
// is returned; callers go on through next.
xmlNode* child(xmlNode* node, const char* name) {
  for (xmlNode* c = node ? node->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0)
      return c;
  return nullptr;
}

using Cells = std::vector<std::vector<std::string>>;

// The sheet's cells as texts, shared strings looked up; the parsed sheet
// is handed back for a rewrite.
Cells readSheetDirectly(const std::string& path, xmlDoc** keptSheet = nullptr) {
  // Has its full size from the start, so a cell that the sheet leaves out stays an empty string.
  Cells cells(kRows, std::vector<std::string>(kColumns));
  unzFile zip = unzOpen64(path.c_str());
  const std::string strings = readPart(zip, "xl/sharedStrings.xml");
  const std::string sheet = readPart(zip, "xl/worksheets/sheet1.xml");
  unzClose(zip);
  std::vector<std::string> shared;
  if (xmlDoc* doc = xmlReadMemory(strings.data(), static_cast<int>(strings.size()), nullptr, nullptr, XML_PARSE_NONET)) {
    // A cell refers to a shared string by its position, so each si element must add one entry,
    // even an empty one. Whitespace between elements is skipped, or it would shift the indexes.
    for (xmlNode* si = xmlDocGetRootElement(doc)->children; si; si = si->next)
      if (si->type == XML_ELEMENT_NODE)
        shared.push_back(text(si));
    xmlFreeDoc(doc);
  }
  xmlDoc* doc = xmlReadMemory(sheet.data(), static_cast<int>(sheet.size()), nullptr, nullptr, XML_PARSE_NONET);
  for (xmlNode* row = child(child(xmlDocGetRootElement(doc), "sheetData"), "row"); row; row = row->next)
    for (xmlNode* c = row->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE)
        continue;
      xmlChar* reference = xmlGetProp(c, BAD_CAST "r");
      xmlChar* type = xmlGetProp(c, BAD_CAST "t");
      int r = 0, col = 0;
      cellPosition(reinterpret_cast<const char*>(reference), r, col);
      std::string value = text(child(c, "v"));
      // Type "s" means the value is an index: "3" stands for the fourth shared string. Other
      // values are taken as they are written.
      if (type && xmlStrcmp(type, BAD_CAST "s") == 0)
        value = shared[static_cast<size_t>(std::atoi(value.c_str()))];
      if (r >= 0 && r < kRows && col >= 0 && col < kColumns)
        cells[static_cast<size_t>(r)][static_cast<size_t>(col)] = value;
      xmlFree(reference);
      xmlFree(type);
    }
  // A caller that passes keptSheet takes over the document and has to free it; otherwise it ends
  // here.
  if (keptSheet)
    *keptSheet = doc;
  else
    xmlFreeDoc(doc);
  return cells;
}

// Sets all 50,000 cells, changed or not. Each byte is widened to one character, which is exact for
// ASCII text.
void setCellsDirectly(OdDbTable* table, const Cells& cells) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      table->setValue(r, c, 0, OdString(std::wstring(cells[r][c].begin(), cells[r][c].end()).c_str()),
                      OdValue::kParseOptionNone);
}

// The table's cells put into the parsed sheet as inline strings, the
// sheet part written anew and every other part copied raw.
void rewriteSheetDirectly(const std::string& path, const OdDbTable* table) {
  // Called for the parsed sheet alone; the returned texts are dropped, but reading them is part of
  // the measured write-back.
  xmlDoc* doc = nullptr;
  readSheetDirectly(path, &doc);
  for (xmlNode* row = child(child(xmlDocGetRootElement(doc), "sheetData"), "row"); row; row = row->next)
    for (xmlNode* c = row->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE)
        continue;
      xmlChar* reference = xmlGetProp(c, BAD_CAST "r");
      int r = 0, col = 0;
      cellPosition(reinterpret_cast<const char*>(reference), r, col);
      xmlFree(reference);
      OdString shown;
      table->value(r, col).get(shown);
      const std::string value(shown.str().begin(), shown.str().end());
      // The old value is removed before the type changes. Left in place, a shared string's index
      // would remain beside the new inline text.
      xmlNodeSetContent(c, nullptr);
      xmlSetProp(c, BAD_CAST "t", BAD_CAST "inlineStr");
      // xmlNewTextChild escapes characters such as & and <, so a cell's text cannot break the
      // markup. Both new elements take the namespace of their parent.
      xmlNewTextChild(xmlNewChild(c, nullptr, BAD_CAST "is", nullptr), nullptr, BAD_CAST "t", BAD_CAST value.c_str());
    }
  xmlChar* written = nullptr;
  int size = 0;
  xmlDocDumpMemory(doc, &written, &size);
  xmlFreeDoc(doc);

  // The new package is built beside the workbook, because the untouched parts are still being read
  // from the old one. It is renamed over it only after both are closed.
  const std::string temporary = path + ".new";
  unzFile source = unzOpen64(path.c_str());
  zipFile target = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
  for (int more = unzGoToFirstFile(source); more == UNZ_OK; more = unzGoToNextFile(source)) {
    unz_file_info info;
    char name[512];
    unzGetCurrentFileInfo(source, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    zip_fileinfo fileInfo = {};
    fileInfo.dosDate = info.dosDate;
    if (std::strcmp(name, "xl/worksheets/sheet1.xml") == 0) {
      zipOpenNewFileInZip(target, name, &fileInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
      zipWriteInFileInZip(target, written, static_cast<unsigned>(size));
      zipCloseFileInZip(target);
      continue;
    }
    // The final 1 opens the entry raw: its bytes are copied still compressed, with method and
    // level passed on. minizip never sees the plain data, so the size and checksum from the
    // source's directory must be given when the entry is closed.
    int method = 0, level = 0;
    unzOpenCurrentFile2(source, &method, &level, 1);
    zipOpenNewFileInZip2(target, name, &fileInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1);
    char buffer[65536];
    for (int read; (read = unzReadCurrentFile(source, buffer, sizeof buffer)) > 0;)
      zipWriteInFileInZip(target, buffer, static_cast<unsigned>(read));
    unzCloseCurrentFile(source);
    zipCloseFileInZipRaw(target, info.uncompressed_size, info.crc);
  }
  unzClose(source);
  zipClose(target, nullptr);
  xmlFree(written);
  std::filesystem::rename(temporary, path);
}

void BM_TableThroughAutomation(benchmark::State& state) {
  const SDataLinkInfo info = linkRecord();
  for (auto _ : state)
    benchmark::DoNotOptimize(linkedTable(info));
}
BENCHMARK(BM_TableThroughAutomation)->Unit(benchmark::kMillisecond);

void BM_TableDirectly(benchmark::State& state) {
  // Makes the workbook and starts the host before the loop; otherwise the first iteration would
  // pay for both.
  fixture();
  for (auto _ : state) {
    auto table = std::make_unique<OdDbTable>();
    table->setSize(kRows, kColumns);
    setCellsDirectly(table.get(), readSheetDirectly(fixture().workbook));
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_TableDirectly)->Unit(benchmark::kMillisecond);

void BM_RefreshThroughAutomation(benchmark::State& state) {
  SDataLinkInfo info = linkRecord();
  std::unique_ptr<OdDbTable> table = linkedTable(info);
  for (auto _ : state) {
    state.PauseTiming();
    // Changes 1,000 cells again before each refresh, outside the timing. Without it, from the
    // second pass on, the table would already match the sheet.
    editCells(table.get(), L"changed ");
    state.ResumeTiming();
    CExcelAutomation session(oddbHostApplicationServices()->workingDatabase());
    benchmark::DoNotOptimize(session.updateTableRange(info, wholeRange(), table.get()));
  }
}
BENCHMARK(BM_RefreshThroughAutomation)->Unit(benchmark::kMillisecond);

void BM_RefreshDirectly(benchmark::State& state) {
  std::unique_ptr<OdDbTable> table = linkedTable(linkRecord());
  for (auto _ : state) {
    state.PauseTiming();
    editCells(table.get(), L"changed ");
    state.ResumeTiming();
    setCellsDirectly(table.get(), readSheetDirectly(fixture().workbook));
  }
}
BENCHMARK(BM_RefreshDirectly)->Unit(benchmark::kMillisecond);

void BM_WriteBackThroughAutomation(benchmark::State& state) {
  SDataLinkInfo info = linkRecord();
  std::unique_ptr<OdDbTable> table = linkedTable(info);
  // Flips on each pass, so the cells read "odd 8" on one and "even 8" on the next. With a fixed
  // prefix, later passes would write back what the workbook already holds.
  bool odd = false;
  for (auto _ : state) {
    state.PauseTiming();
    editCells(table.get(), (odd = !odd) ? L"odd " : L"even ");
    state.ResumeTiming();
    benchmark::DoNotOptimize(info.writeRangeToExcel(table.get(), wholeRange(), false));
  }
}
BENCHMARK(BM_WriteBackThroughAutomation)->Unit(benchmark::kMillisecond);

void BM_WriteBackDirectly(benchmark::State& state) {
  std::unique_ptr<OdDbTable> table = linkedTable(linkRecord());
  bool odd = false;
  for (auto _ : state) {
    state.PauseTiming();
    editCells(table.get(), (odd = !odd) ? L"odd " : L"even ");
    state.ResumeTiming();
    // Rewrites the text of every cell in the sheet and not just the 1,000 edited ones; reading,
    // parsing and repacking are all in the time.
    rewriteSheetDirectly(fixture().workbook, table.get());
  }
}
BENCHMARK(BM_WriteBackDirectly)->Unit(benchmark::kMillisecond);

}  // namespace
