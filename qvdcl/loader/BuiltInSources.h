// The built-in definitions: resources of type "DCL" in the resource module,
// parsed in this order into one tree under the names "res_50015" and
// "res_50014".
#pragma once
#include "language/DCLAst.h"
#include "support/DCLMessageList.h"
#include "support/DCLSourceStack.h"

namespace DCLNamespace {

constexpr unsigned kBuiltInSources[] = {50015, 50014};

// REQUIRES: tree is a built-in tree. False when the resource module or a
// source is missing (no message) or when the sources gave messages.
bool parseBuiltInSources(DCLAst& tree, DCLSourceStack& sources, DCLMessageList& messages);

}  // namespace DCLNamespace
