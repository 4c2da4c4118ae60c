// What the generated parser's actions and context need.
#pragma once
#include "language/TreeBuilder.h"

namespace DCLNamespace {
class TParser;
}  // namespace DCLNamespace
