// A fresh host session with the table module loaded, for running table
// commands from scripted input and looking at the tables they make.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Console.h"
#include "oda/DbTable.h"

class TableFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  static QvHostConsole& console() { return QvHostConsole::instance(); }
  static void run(const std::vector<std::wstring>& lines);
  static bool printed(const std::wstring& text) { return console().transcript().find(text) != std::wstring::npos; }
  // The tables of model space, in drawing order.
  static std::vector<OdDbObjectId> tables();
  // A new table of the size at (0, 0) in model space (rows of height 10,
  // columns 40 wide, the drawing's style), closed.
  static OdDbObjectId addTable(int rows, int columns, const OdGePoint3d& at = OdGePoint3d());
  // What a cell shows, its value's type, and its format.
  static std::wstring cellText(const OdDbObjectId& table, int row, int column, int content = 0);
  static OdValue cellValue(const OdDbObjectId& table, int row, int column, int content = 0);
  static std::wstring cellFormat(const OdDbObjectId& table, int row, int column, int content = 0);
  static void setShortVar(const wchar_t* name, short value);

private:
  std::string m_home;
};

// Opens for read or write and closes on leaving the scope.
class OpenedTable {
public:
  OpenedTable(const OdDbObjectId& id, OdDb::OpenMode mode);
  ~OpenedTable();
  OdDbTable* operator->() const { return m_table; }
  OdDbTable* get() const { return m_table; }

private:
  OdDbTable* m_table = nullptr;
};
