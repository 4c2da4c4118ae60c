// A table of 1,000 (or 10,000) rows of 50 numbers typed as texts, a Sum
// formula at the end of every row and under every column, evaluated once
// in full and again after one cell changes; against gnumeric's ssconvert
// recalculating the same workbook (its time with --recalc less its time
// without), when ssconvert is installed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "cells/CellContents.h"
#include "cells/FormulaText.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"
#include "oda/DbMText.h"
#include "oda/DbSymbolTable.h"
#include "util/CellValues.h"

namespace {

constexpr int kColumns = 50;

// "A".."Z", "AA".. as the table names columns.
std::wstring columnName(int column) {
  std::wstring name;
  for (++column; column > 0; column = (column - 1) / 26)
    name.insert(name.begin(), static_cast<wchar_t>(L'A' + (column - 1) % 26));
  return name;
}

std::wstring number(int row, int column) {
  return std::to_wstring((row * 7 + column * 13) % 1000) + L"." + std::to_wstring(column % 10);
}

struct Host {
  Host() {
    char folder[] = "/tmp/qv-table-bench-XXXXXX";
    if (mkdtemp(folder))
      setenv("QV_HOME", folder, 1);
    QvHost::instance().startUp();
  }
};

void startHost() {
  static Host host;
}

// The table of the size in model space, open for write: rows of numbers,
// one more row and column for the sums.
OdDbTable* newTable(int rows) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  auto* table = new OdDbTable;
  table->setDatabaseDefaults(database);
  table->setSize(rows + 1, kColumns + 1);
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, database->getModelSpaceId(), OdDb::kForWrite);
  space->appendOdDbEntity(table);
  space->close();
  return table;
}

void typeNumbers(OdDbTable* table, int rows) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      std::wstring text = number(r, c);
      TableCmdUtil::setCellValueFromText(table, r, c, 0, text.c_str(), text.c_str());
    }
}

// The formula's field as TABLEDIT makes it (a text field around the
// expression), evaluated once. Typed through the editor, each formula also
// redraws the whole table's block, which would measure the block and not
// the formulas.
void typeFormula(OdDbTable* table, int row, int column, const std::wstring& formula) {
  OdString code;
  OdDbObjectIdArray objects;
  TableCellUtil::buildFormulaFieldCode(formula.substr(1), OdDbObjectIdArray(), code, objects);
  auto* field = new OdDbField;
  field->setEvaluationOption(OdDbField::kAutomatic);
  field->setFieldCode(code, OdDbField::kFieldCode);
  OdDbObjectId wrapper = TableCellUtil::makeTextFieldWrapper(field, OdString());
  if (table->numContents(row, column) == 0)
    table->createContent(row, column, -1);
  table->setFieldId(row, column, 0, wrapper, 0);
  OdDbField* child = nullptr;
  if (oddbOpenObjectAs(child, field->objectId(), OdDb::kForWrite) == eOk) {
    child->evaluate(OdDbField::kDemand, table->database());
    child->close();
  }
}

// One formula typed as TABLEDIT writes it: the field, then the table's
// block drawn again.
void typeFormulaInEditor(OdDbTable* table, int row, int column, const std::wstring& formula) {
  OdDbMText mtext;
  mtext.setContents(formula);
  TableCellUtil::setCellFromMText(table, row, column, &mtext);
}

// 1,050 for 1,000 rows: each row's sum, each column's sum.
void typeSums(OdDbTable* table, int rows) {
  const std::wstring last = columnName(kColumns - 1);
  for (int r = 0; r < rows; ++r)
    typeFormula(table, r, kColumns, L"=Sum(A" + std::to_wstring(r + 1) + L":" + last + std::to_wstring(r + 1) + L")");
  for (int c = 0; c < kColumns; ++c) {
    const std::wstring name = columnName(c);
    typeFormula(table, rows, c, L"=Sum(" + name + L"1:" + name + std::to_wstring(rows) + L")");
  }
}

void erase(OdDbTable* table) {
  table->erase();
  table->close();
}

void BM_TypeNumbers(benchmark::State& state) {
  startHost();
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    OdDbTable* table = newTable(rows);
    typeNumbers(table, rows);
    state.PauseTiming();
    erase(table);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows * kColumns);
}
BENCHMARK(BM_TypeNumbers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TypeSums(benchmark::State& state) {
  startHost();
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    OdDbTable* table = newTable(rows);
    typeNumbers(table, rows);
    state.ResumeTiming();
    typeSums(table, rows);
    state.PauseTiming();
    erase(table);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeSums)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every sum evaluated again; then one number changed and the sums again.
void BM_Reevaluate(benchmark::State& state) {
  startHost();
  const int rows = static_cast<int>(state.range(0));
  OdDbTable* table = newTable(rows);
  typeNumbers(table, rows);
  typeSums(table, rows);
  for (auto _ : state)
    TableCellUtil::evaluateTableFields(table);
  erase(table);
}
BENCHMARK(BM_Reevaluate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EditAndReevaluate(benchmark::State& state) {
  startHost();
  const int rows = static_cast<int>(state.range(0));
  OdDbTable* table = newTable(rows);
  typeNumbers(table, rows);
  typeSums(table, rows);
  int turn = 0;
  for (auto _ : state) {
    std::wstring text = std::to_wstring(++turn);
    TableCmdUtil::setCellValueFromText(table, rows / 2, 7, 0, text.c_str(), text.c_str());
    TableCellUtil::evaluateTableFields(table);
  }
  erase(table);
}
BENCHMARK(BM_EditAndReevaluate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One more formula typed in the editor: its field and the whole block.
void BM_TypeFormulaInEditor(benchmark::State& state) {
  startHost();
  const int rows = static_cast<int>(state.range(0));
  OdDbTable* table = newTable(rows);
  typeNumbers(table, rows);
  typeSums(table, rows);
  for (auto _ : state)
    typeFormulaInEditor(table, rows, kColumns, L"=Sum(A1:B2)");
  erase(table);
}
BENCHMARK(BM_TypeFormulaInEditor)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same workbook for gnumeric: the numbers and the sums, in its XML.
std::string writeWorkbook(int rows) {
  std::string path = "/tmp/qv-table-bench-" + std::to_string(rows) + ".gnumeric";
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\"><gnm:SheetNameIndex>"
         "<gnm:SheetName>Sheet1</gnm:SheetName></gnm:SheetNameIndex><gnm:Sheets><gnm:Sheet>"
         "<gnm:Name>Sheet1</gnm:Name><gnm:MaxCol>"
      << kColumns << "</gnm:MaxCol><gnm:MaxRow>" << rows << "</gnm:MaxRow><gnm:Cells>\n";
  auto narrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
  const std::string last = narrow(columnName(kColumns - 1));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kColumns; ++c)
      out << "<gnm:Cell Row=\"" << r << "\" Col=\"" << c << "\" ValueType=\"40\">" << narrow(number(r, c))
          << "</gnm:Cell>";
    out << "<gnm:Cell Row=\"" << r << "\" Col=\"" << kColumns << "\">=SUM(A" << r + 1 << ":" << last << r + 1
        << ")</gnm:Cell>\n";
  }
  for (int c = 0; c < kColumns; ++c) {
    const std::string name = narrow(columnName(c));
    out << "<gnm:Cell Row=\"" << rows << "\" Col=\"" << c << "\">=SUM(" << name << "1:" << name << rows
        << ")</gnm:Cell>";
  }
  out << "\n</gnm:Cells></gnm:Sheet></gnm:Sheets></gnm:Workbook>\n";
  return path;
}

double secondsOf(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  auto end = std::chrono::steady_clock::now();
  return status == 0 ? std::chrono::duration<double>(end - start).count() : -1;
}

// ssconvert's recalculation: a conversion with --recalc less one without.
void BM_PeerSsconvertRecalc(benchmark::State& state) {
  if (std::system("command -v ssconvert >/dev/null 2>&1") != 0) {
    state.SkipWithError("ssconvert is not installed (scripts/setup.sh bench)");
    return;
  }
  const int rows = static_cast<int>(state.range(0));
  const std::string workbook = writeWorkbook(rows);
  const std::string out = workbook + ".csv";
  for (auto _ : state) {
    double with = secondsOf("ssconvert --recalc " + workbook + " " + out + " >/dev/null 2>&1");
    double without = secondsOf("ssconvert " + workbook + " " + out + " >/dev/null 2>&1");
    if (with < 0 || without < 0) {
      state.SkipWithError("ssconvert failed");
      break;
    }
    state.SetIterationTime(with > without ? with - without : 0);
  }
  std::remove(workbook.c_str());
  std::remove(out.c_str());
}
BENCHMARK(BM_PeerSsconvertRecalc)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
