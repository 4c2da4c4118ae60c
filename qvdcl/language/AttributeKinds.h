// The value kinds each attribute word accepts when a source is parsed at
// audit level 2 or more.
#pragma once
#include <string>

#include "language/DCLAst.h"

namespace DCLNamespace {

// REQUIRES: word is one of the 35 attribute words.
bool acceptsValue(const std::string& word, AttributeValueKind kind, const std::string& value);

}  // namespace DCLNamespace
