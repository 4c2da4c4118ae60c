// The module's commands and their functions.
#pragma once
#include "win/Types.h"

// Adds the nine commands to the host's command stack in the group
// "MLeaderCmd", under their local names (the global ones when qvadkwlres
// has none).
void registerMLeaderCommands();
// The dialog resource module (null when pinnoteres is missing).
HINSTANCE pinnoteDialogResources();

// Makes pinnoteres the current resource module for the scope's dialogs.
class CPinnoteResources {
public:
  CPinnoteResources();
  ~CPinnoteResources();
  CPinnoteResources(const CPinnoteResources&) = delete;
  CPinnoteResources& operator=(const CPinnoteResources&) = delete;
};
