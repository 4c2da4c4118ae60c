/*
 * Wraps the shared content edit in the dialog resources and returns 1 or 0.
 */
#include "core/ContentEditService.h"

#include "content/MLeaderContentEditCmd.h"
#include "core/CommandTable.h"

int CMLeaderEditInteractive::editContent(OdDbMLeader* leader) {
  CPinnoteResources resources;
  return editMLeaderContent(leader) ? 1 : 0;
}
