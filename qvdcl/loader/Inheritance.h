// Prototype inheritance and the checks a loaded file must pass.
#pragma once
#include "loader/TileDefinition.h"
#include "support/DCLMessageList.h"

namespace DCLNamespace {

// Applies inheritance to every definition that needs it and checks them, in
// name order. False when one fails; the reasons are in the messages.
bool checkTable(TileDefTable& table, DCLMessageList& messages);

// False when a definition contains itself through its children, or nests
// deeper than kMaxDefinitionDepth; the messages name it.
bool checkStructure(const TileDefTable& table, DCLMessageList& messages);

}  // namespace DCLNamespace
