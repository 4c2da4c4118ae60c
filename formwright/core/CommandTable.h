// The modelling commands the plug-in registers, in registration order.
#pragma once
#include <new>
#include <vector>

#include "verbhub3d/RxCmdManager.h"
#include "verbhub3d/RxCommand.h"

struct CommandRow {
  const wchar_t* globalName;
  unsigned localNameId;  // in the host keyword module
  const wchar_t* defaultLocalName;
  int flags;
  RxCommandCreateFunc create;
  RxCommandEntryFunc entry;
};

const std::vector<CommandRow>& modellingCommands();

// The create and entry functions of a command class: one object per run,
// allocated in the drawing library's heap (null when that fails).
template <class T>
RxCommand* createCommand() {
  return new (std::nothrow) T;
}

template <class T>
void commandEntry() {
  RxCmdManager::cmdEntryPoint(createCommand<T>);
}
