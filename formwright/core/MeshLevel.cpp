/*
 * Reads the mesh settings and turns the stored smoothing level into a short without overflow.
 */
#include "core/MeshLevel.h"

#include <cmath>
#include <limits>

#include "core/RememberedKeys.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"

double storedMeshSmoothLevel() {
  double level = 0;
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance())
    store->get(g_KeyMeshSmoothApp, level);
  return level;
}

short meshSmoothLevel(double level) {
  // NaN needs its own test because it fails both comparisons. So 3.9 gives 3, 40000 gives 32767
  // and -40000 gives -1.
  if (std::isnan(level) || level < std::numeric_limits<short>::min())
    return -1;
  if (level > std::numeric_limits<short>::max())
    return std::numeric_limits<short>::max();
  return static_cast<short>(std::trunc(level));
}

short divisionCount(const wchar_t* variable) {
  short count = 0;
  tvutads::getVar(variable, count);
  return count;
}
