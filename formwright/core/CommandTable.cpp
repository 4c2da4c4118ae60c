#include "core/CommandTable.h"

#include "primitives/box/BoxCmd.h"

const std::vector<CommandRow>& modellingCommands() {
  static const std::vector<CommandRow> rows = {
      {L"BOX", 63000, L"BOX", 0, createBoxCmd, boxCmdEntry},
  };
  return rows;
}
