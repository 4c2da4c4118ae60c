// Turns a parse tree into the definitions of a dialog file.
#pragma once
#include "language/DCLAst.h"
#include "loader/TileDefinition.h"
#include "support/DCLMessageList.h"

namespace DCLNamespace {

// Converts every tile of the tree, and the built-in definitions it reaches
// by reference or prototype, into the table. On failure the table is emptied
// and the reasons are in the messages.
bool convertTree(const DCLAst& tree, TileDefTable& table, DCLMessageList& messages);

}  // namespace DCLNamespace
