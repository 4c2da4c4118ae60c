// The table module's commands, in the order they are registered: global
// name, local name (from the host keyword module, with its default), flags
// and the command class's create function. Only the commands that exist are
// listed; the others of the table module join as they are built.
#pragma once
#include <vector>

#include "core/CmdManager.h"

struct STableCommandRow {
  const wchar_t* globalName;
  unsigned localNameId;
  const wchar_t* defaultLocalName;
  int flags;
  RxCommandCreateFunc create;
  RxCommandEntryFunc entry;
};

const std::vector<STableCommandRow>& tableCommands();

// Makes the module's command manager and registers the commands in order;
// a command the host refuses is left out. False when the manager cannot be
// made (nothing is registered then).
bool registerTableCommands();
// Deletes the manager, which takes its commands out of the host.
void releaseTableCommands();
