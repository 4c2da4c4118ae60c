/*
 * Asks the command manager for its current command, tolerating a missing manager.
 */
#include "core/RunningCommand.h"

#include "verbhub3d/RxCmdManager.h"

RxCommand* runningCommand() {
  RxCmdManager* manager = RxCmdManager::instancePtr();
  return manager ? manager->curCmdInstance() : nullptr;
}
