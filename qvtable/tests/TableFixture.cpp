/*
 * Runs a test inside its own host session with a throwaway home folder, and gives it helpers to
 * feed commands and read tables back. A test makes a table with addTable, queues a command and its
 * answers with run, then reads the result through OpenedTable. The host, its console and its table
 * services are shared instances, so SetUp clears what an earlier test may have left in them.
 */
#include "TableFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "host/Host.h"
#include "host/SysVars.h"
#include "host/TvSystem.h"
#include "mfc/DialogDriver.h"
#include "oda/DbDatabase.h"
#include "oda/RxClass.h"

void TableFixture::SetUp() {
  // mkdtemp writes the unique name over the six X, so this has to be a writable array.
  char folder[] = "/tmp/qv-table-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  m_home = folder;
  setenv("QV_HOME", folder, 1);
  QvHost::instance().startUp();
  console().clearInputs();
  console().clearTranscript();
  // An old driver may hold references to locals of a finished test; without one, the editor takes
  // its text from the scripted input.
  CTvSystem::instance()->inPlaceTextEditor()->setDriver(nullptr);
  CTvSystem::instance()->tableCellSelection()->clearSelection();
  CTvSystem::instance()->tableCellSelection()->clearCalls();
  ASSERT_TRUE(QvHost::instance().loadModule(L"qvtable.qmx"));
}

void TableFixture::TearDown() {
  qvmfc::clearDialogDrivers();
  QvHost::instance().unloadModule(L"qvtable.qmx");
  QvHost::instance().shutDown();
  // The folder goes after the host has shut down, and the error code keeps a failed removal from
  // throwing.
  std::error_code ignored;
  std::filesystem::remove_all(m_home, ignored);
  unsetenv("QV_HOME");
}

void TableFixture::run(const std::vector<std::wstring>& lines) {
  for (const std::wstring& line : lines)
    console().pushInput(line);
  QvHost::instance().runScript();
}

std::vector<OdDbObjectId> TableFixture::tables() {
  std::vector<OdDbObjectId> found;
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForRead);
  for (const OdDbObjectId& id : space->entityIds())
    if (!id.isErased() && id.objectClass()->isDerivedFrom(OdDbTable::desc()))
      found.push_back(id);
  space->close();
  return found;
}

OdDbObjectId TableFixture::addTable(int rows, int columns, const OdGePoint3d& at) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  auto* table = new OdDbTable;
  table->setDatabaseDefaults(database);
  table->setSize(rows, columns);
  table->setRowHeight(10);
  table->setColumnWidth(40);
  table->setPosition(at);
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, database->getModelSpaceId(), OdDb::kForWrite);
  OdDbObjectId id = space->appendOdDbEntity(table);
  space->close();
  table->close();
  return id;
}

std::wstring TableFixture::cellText(const OdDbObjectId& table, int row, int column, int content) {
  // The temporary keeps the table open until the text has been copied into the result.
  return OpenedTable(table, OdDb::kForRead)->textString(row, column, content).str();
}

OdValue TableFixture::cellValue(const OdDbObjectId& table, int row, int column, int content) {
  return OpenedTable(table, OdDb::kForRead)->value(row, column, content);
}

std::wstring TableFixture::cellFormat(const OdDbObjectId& table, int row, int column, int content) {
  return OpenedTable(table, OdDb::kForRead)->dataFormat(row, column, content).str();
}

void TableFixture::setShortVar(const wchar_t* name, short value) {
  qvedSetVarI(name, value);
}

OpenedTable::OpenedTable(const OdDbObjectId& id, OdDb::OpenMode mode) {
  // ASSERT_EQ would need to return, which a constructor cannot do with a value, so a failed open
  // is recorded and the test goes on.
  EXPECT_EQ(oddbOpenObjectAs(m_table, id, mode), eOk);
}

OpenedTable::~OpenedTable() {
  if (m_table)
    m_table->close();
}
