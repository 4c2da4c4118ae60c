/*
 * Lists the module's commands in one table and registers them through a manager it creates. The
 * host's entry functions take no arguments, so each command has its own small function that passes
 * the matching create function to cmdEntryPoint. A new command needs such a function and a row
 * naming both.
 */
#include "core/CommandTable.h"

#include <new>

#include "core/ResText.h"
#include "datalink/DataLinkCmd.h"
#include "datalink/DataLinkUpdateCmd.h"
#include "tablecmds/SubTableCmd.h"
#include "tablecmds/TableditCmd.h"

namespace {

void tableditEntry() {
  RxCmdManager::cmdEntryPoint(createTableditCmd);
}

void dataLinkEntry() {
  RxCmdManager::cmdEntryPoint(createDataLinkCmd);
}

void dataLinkUpdateEntry() {
  RxCmdManager::cmdEntryPoint(createDataLinkUpdateCmd);
}

void subTableEntry() {
  RxCmdManager::cmdEntryPoint(createSubTableCmd);
}

}  // namespace

const std::vector<STableCommandRow>& tableCommands() {
  static const std::vector<STableCommandRow> rows = {
      {L"TABLEDIT", 64654, L"Tabledit", 0, createTableditCmd, tableditEntry},
      {L"-TABLE", 64658, L"-Table", 0, createSubTableCmd, subTableEntry},
      {L"DATALINK", 64405, L"DataLink", 0, createDataLinkCmd, dataLinkEntry},
      {L"DATALINKUPDATE", 64406, L"DataLinkUpdate", 0, createDataLinkUpdateCmd, dataLinkUpdateEntry},
  };
  return rows;
}

bool registerTableCommands() {
  // The pointer is not stored here: the constructor makes the manager available through current(),
  // where releaseTableCommands finds it.
  RxCmdManager* manager = new (std::nothrow) RxCmdManager;
  if (!manager)
    return false;
  for (const STableCommandRow& row : tableCommands()) {
    STableResText local(row.localNameId, row.defaultLocalName);
    manager->registerCmd2(row.create, row.entry, row.globalName, loadKwlResText(local), row.flags);
  }
  return true;
}

// Deleting null does nothing, so this may also be called when registration failed or was never
// made.
void releaseTableCommands() {
  delete RxCmdManager::current();
}
