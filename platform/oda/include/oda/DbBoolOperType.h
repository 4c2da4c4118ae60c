// The Boolean operations that solids and regions combine with.
#pragma once

namespace OdDb {
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
}  // namespace OdDb
