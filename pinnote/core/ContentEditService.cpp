#include "core/ContentEditService.h"

#include "core/CommandTable.h"

int CMLeaderEditInteractive::editContent(OdDbMLeader* leader) {
  CPinnoteResources resources;
  return leader ? 1 : 0;
}
