// The command running now, for the callbacks the host calls back into
// during a prompt.
#pragma once
#include "verbhub3d/RxCommand.h"

// Null when no command runs.
RxCommand* runningCommand();

// The running command when it is a Command; null otherwise.
template <class Command>
Command* runningCommandOf() {
  RxCommand* running = runningCommand();
  return running && running->IsKindOf(Command::CmdDesc()) ? static_cast<Command*>(running) : nullptr;
}
