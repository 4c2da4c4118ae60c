/*
 * Registers the module's commands with the host and keeps the module its dialogs come from. One
 * static object loads pinnoteres, pinnoteDialogResources hands out its handle, and a
 * CPinnoteResources on the stack makes it current for the length of its scope.
 */
#include "core/CommandTable.h"

#include "align/MLeaderAlignCmd.h"
#include "collect/MLeaderCollectCmd.h"
#include "content/MLeaderContentEditCmd.h"
#include "core/ResText.h"
#include "edit/MLeaderEditCmd.h"
#include "host/CommandStack.h"
#include "host/DocManager.h"
#include "mleader/MLeaderCmd.h"
#include "win/Module.h"

namespace {

struct CommandRow {
  const wchar_t* globalName;
  unsigned localNameId;  // 0: the global name
  int32_t flags;
  QvEdCommandFunction function;
};

// The module's dialogs come from pinnoteres, made the current resource
// module while they show; loaded with the module and freed with it.
struct DialogResources {
  // A failed load leaves the handle null, and the destructor then frees nothing.
  DialogResources() : module(LoadLibraryW(L"pinnoteres.dll")) {}
  ~DialogResources() {
    if (module)
      FreeLibrary(module);
  }
  HINSTANCE module;
};
DialogResources g_dialogResources;

}  // namespace

HINSTANCE pinnoteDialogResources() {
  return g_dialogResources.module;
}

CPinnoteResources::CPinnoteResources() {
  if (QvApDocManager* documents = qvDocManagerPtr())
    documents->pushResourceHandle(pinnoteDialogResources());
}

// Undoes the push of the constructor, so these objects have to be destroyed in reverse order, as
// nested scopes do.
CPinnoteResources::~CPinnoteResources() {
  if (QvApDocManager* documents = qvDocManagerPtr())
    documents->popResourceHandle();
}

void registerMLeaderCommands() {
  // Rows may share a function: mleaderedit and aimleadereditadd both run runMLeaderEditCmd.
  static const CommandRow kRows[] = {
      {L"mleader", 64300, 0, runMLeaderCmd},
      {L"mleaderalign", 64301, 2, runMLeaderAlignCmd},
      {L"mleaderedit", 64302, 2, runMLeaderEditCmd},
      {L"mleadercollect", 64303, 2, runMLeaderCollectCmd},
      {L"aimleadereditadd", 64304, 2, runMLeaderEditCmd},
      {L"aimleadereditremove", 64305, 2, runMLeaderEditRemoveCmd},
      {L"mleadercontentedit", 64307, 2, runMLeaderContentEditCmd},
  };
  for (const CommandRow& row : kRows) {
    OdString local = row.localNameId ? keywordList(row.localNameId, row.globalName) : OdString(row.globalName);
    odedRegCmds()->addCommand(L"MLeaderCmd", row.globalName, local, row.flags, row.function);
  }
}
