// The modelling commands the plug-in registers, in registration order.
#pragma once
#include <vector>

#include "verbhub3d/RxCmdManager.h"

struct CommandRow {
  const wchar_t* globalName;
  unsigned localNameId;  // in the host keyword module
  const wchar_t* defaultLocalName;
  int flags;
  RxCommandCreateFunc create;
  RxCommandEntryFunc entry;
};

const std::vector<CommandRow>& modellingCommands();
