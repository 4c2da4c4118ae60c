// Small functions that several command families share.
#pragma once
#include <cstdint>

#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "oda/OdArray.h"
#include "oda/RxVariant.h"

// Index of the first element equal to the id, -1 when none.
int32_t indexOfObjectId(const OdArray<OdDbObjectId>& ids, const OdDbObjectId& id);
// Index of the first element equal to the point within the global
// tolerance, -1 when none.
int32_t indexOfPoint(const OdArray<OdGePoint3d>& points, const OdGePoint3d& point);
// A new Int64 variant holding the value, as services are published in the
// host's dictionaries (a function address, for one). The pointer holds the
// only reference.
OdRxVariantPtr createServiceVariant(int64_t value);
