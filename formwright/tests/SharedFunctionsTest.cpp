/*
 * Looks up object ids and points in arrays and boxes a 64-bit integer into a reference-counted
 * variant, with the edge inputs of each: empty arrays, duplicates, a null id and the smallest
 * integer.
 */
#include <gtest/gtest.h>

#include "core/SharedFunctions.h"
#include "oda/DbDatabase.h"

namespace {

TEST(SharedFunctions, IdLookUpFindsTheFirstMatchIncludingTheNullId) {
  OdDbDatabase db;
  OdDbObjectId a = db.getModelSpaceId(), b = db.getLayerTableId();
  OdArray<OdDbObjectId> ids{a, OdDbObjectId(), b, a, OdDbObjectId()};
  EXPECT_EQ(indexOfObjectId(ids, a), 0);
  EXPECT_EQ(indexOfObjectId(ids, b), 2);
  EXPECT_EQ(indexOfObjectId(ids, OdDbObjectId()), 1);
  EXPECT_EQ(indexOfObjectId(ids, db.getBlockTableId()), -1);
  EXPECT_EQ(indexOfObjectId(OdArray<OdDbObjectId>(), a), -1);
}

TEST(SharedFunctions, PointLookUpUsesTheGlobalTolerance) {
  OdArray<OdGePoint3d> points{OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6), OdGePoint3d(4, 5, 6)};
  // A z that is off by 1e-11 still counts as equal and one off by 1e-6 does not. The twin at index
  // 2 shows that the lower index wins.
  EXPECT_EQ(indexOfPoint(points, OdGePoint3d(4, 5, 6 + 1e-11)), 1);
  EXPECT_EQ(indexOfPoint(points, OdGePoint3d(4, 5, 6 + 1e-6)), -1);
  EXPECT_EQ(indexOfPoint(OdArray<OdGePoint3d>(), OdGePoint3d()), -1);
}

TEST(SharedFunctions, ServiceVariantHoldsTheValueWithOneReference) {
  OdRxVariantPtr variant = createServiceVariant(0);
  ASSERT_FALSE(variant.isNull());
  EXPECT_EQ(variant->type(), OdRxVariant::kInt64);
  EXPECT_EQ(variant->getInt64(), 0);
  EXPECT_EQ(variant->numRefs(), 1);
  EXPECT_EQ(createServiceVariant(INT64_MIN)->getInt64(), INT64_MIN);
}

}  // namespace
