// Messages about definitions, naming the definition and where it stands.
#pragma once
#include <string>

#include "loader/TileDefinition.h"
#include "support/DCLMessageList.h"

namespace DCLNamespace {

// Definitions nested or chained deeper than this are refused, so that no
// check recurses without bound.
constexpr size_t kMaxDefinitionDepth = 256;

// Text 50004 with the definition's file, line and name: a definition that
// contains or is built on itself, or that nests too deeply.
void appendDefinitionError(DCLMessageList& messages, const std::wstring& name, const std::string& source,
                           int32_t line);

}  // namespace DCLNamespace
