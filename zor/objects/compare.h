// What the remote takes from a drawing comparison.
#ifndef ZOR_OBJECTS_COMPARE_H
#define ZOR_OBJECTS_COMPARE_H

#include "zor/compare.h"

// The new key of every delta in stored form, in order; NULL for no diff.
gSliceList *xDiffNewKeys(gDwxDiff *diff);

#endif
