/*
 * Checks the entity and table classes of the drawing library without reading a drawing file:
 * storage, standard contents, iteration, and the values that dimensions, regions and leaders
 * compute. Storage is tested by creating objects from their class names and passing their fields
 * through memory filers. Geometric results are compared with figures that can be worked out by
 * hand. Many entities live on the stack outside any database, while those appended to one are
 * opened and closed by the usual rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "oda/Db2LineAngularDimension.h"
#include "oda/Db3PointAngularDimension.h"
#include "oda/DbAlignedDimension.h"
#include "oda/DbDatabase.h"
#include "oda/DbDiametricDimension.h"
#include "oda/DbDictionary.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbLeader.h"
#include "oda/DbLine.h"
#include "oda/DbMlineStyle.h"
#include "oda/DbOrdinateDimension.h"
#include "oda/DbPolyline.h"
#include "oda/DbRadialDimension.h"
#include "oda/DbRegion.h"
#include "oda/DbRotatedDimension.h"
#include "oda/DbTextStyleTableRecord.h"
#include "oda/RxClass.h"
#include "win/Text.h"

namespace {

// The names files store, for every class the drawing library makes.
const wchar_t* const kStoredClasses[] = {
    L"AcDbBlockTable", L"AcDbLayerTable", L"AcDbLinetypeTable", L"AcDbTextStyleTable", L"AcDbDimStyleTable",
    L"AcDbUCSTable", L"AcDbViewTable", L"AcDbViewportTable", L"AcDbBlockTableRecord", L"AcDbLayerTableRecord",
    L"AcDbLinetypeTableRecord", L"AcDbTextStyleTableRecord", L"AcDbUCSTableRecord", L"AcDbViewTableRecord",
    L"AcDbViewportTableRecord", L"AcDbDimStyleTableRecord", L"AcDbDictionary", L"AcDbMlineStyle",
    L"AcDbRasterImageDef", L"AcDbEllipse", L"AcDbLeader", L"AcDbPolyline", L"AcDbSpline", L"AcDbMline",
    L"AcDb3dPolyline", L"AcDb3dPolylineVertex", L"AcDb2dPolyline", L"AcDb2dVertex", L"AcDbPolyFaceMesh",
    L"AcDbPolyFaceMeshVertex", L"AcDbFaceRecord", L"AcDbPolygonMesh", L"AcDbPolygonMeshVertex", L"AcDbText",
    L"AcDbAttributeDefinition", L"AcDbAttribute", L"AcDbMText", L"AcDbShape", L"AcDbHatch", L"AcDbRasterImage",
    L"AcDbPoint", L"AcDbSolid", L"AcDbTrace", L"AcDbFace", L"AcDb3dSolid", L"AcDbRegion", L"AcDbFcf",
    L"AcDbViewport", L"AcDbLight", L"AcDb2LineAngularDimension", L"AcDb3PointAngularDimension",
    L"AcDbAlignedDimension", L"AcDbRotatedDimension", L"AcDbDiametricDimension", L"AcDbRadialDimension",
    L"AcDbOrdinateDimension", L"AcDbBlockReference", L"AcDbMInsertBlock", L"AcDbProxyEntity", L"AcDbOle2Frame",
    L"AcDbLine", L"AcDbSurface"};

// Compares by writing twice: the object's fields are read into a second object, which is written
// again, and both buffers must match. This needs no comparison for the single classes and catches
// a field that is written but not read back.
TEST(EntityClasses, EveryClassIsKnownByItsStoredNameAndReadsWhatItWrites) {
  OdDbDatabase db;
  for (const wchar_t* name : kStoredClasses) {
    OdRxClass* rxClass = odrxGetClass(name);
    ASSERT_NE(rxClass, nullptr) << qvwin::utf8(name);
    OdRxObjectPtr made = rxClass->create();
    // The smart pointer gives up its reference, so the unique_ptr becomes the sole owner and
    // deletes the object.
    std::unique_ptr<OdDbObject> object(odrxCast<OdDbObject>(made.detach()));
    ASSERT_TRUE(object);
    OdDbMemoryFiler out(OdDbDwgFiler::kFileFiler, &db);
    object->dwgOutFields(&out);
    OdRxObjectPtr other = rxClass->create();
    std::unique_ptr<OdDbObject> copy(odrxCast<OdDbObject>(other.detach()));
    OdDbMemoryFiler in(OdDbDwgFiler::kFileFiler, &db);
    in.setBuffer(out.buffer());
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    // Bytes left over would mean that reading skips something that writing stores, and in a longer
    // stream the next reader would start at the wrong place.
    EXPECT_TRUE(in.atEnd());
    OdDbMemoryFiler again(OdDbDwgFiler::kFileFiler, &db);
    copy->dwgOutFields(&again);
    EXPECT_EQ(again.buffer(), out.buffer());
    // A cut buffer is refused, never completed with made-up fields.
    std::vector<uint8_t> cut(out.buffer().begin(), out.buffer().end() - 1);
    // One missing byte is enough to make the last read run past the end. Cutting it off relies on
    // each class writing at least one byte.
    OdDbMemoryFiler damaged(OdDbDwgFiler::kFileFiler, &db);
    damaged.setBuffer(cut);
    EXPECT_THROW(copy->dwgInFields(&damaged), OdError);
  }
}

TEST(EntityClasses, ANewDrawingHasTheStandardRecordsAndKeepsLowHandlesForThem) {
  OdDbDatabase db;
  OdDbTextStyleTable* styles = nullptr;
  ASSERT_EQ(db.getSymbolTable(styles, OdDb::kForRead), eOk);
  EXPECT_TRUE(styles->has(L"Standard"));
  styles->close();
  OdDbDimStyleTable* dimStyles = nullptr;
  ASSERT_EQ(db.getSymbolTable(dimStyles, OdDb::kForRead), eOk);
  EXPECT_TRUE(dimStyles->has(L"Standard"));
  dimStyles->close();
  OdDbDictionary* mlineStyles = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(mlineStyles, db.getMLStyleDictionaryId(), OdDb::kForRead), eOk);
  // The key is found whatever its case; the iterator test below reads the same entry back as
  // Standard.
  EXPECT_TRUE(mlineStyles->has(L"STANDARD"));
  mlineStyles->close();
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  auto* line = new OdDbLine;
  // This must be the first object added: handles below 0x80 are kept for what the drawing creates
  // itself, so the first one handed out is exactly 0x80.
  EXPECT_EQ(static_cast<uint64_t>(space->appendOdDbEntity(line).getHandle()), 0x80u);
  line->close();
  space->close();
}

TEST(EntityClasses, IteratorsPassOverErasedObjects) {
  OdDbDatabase db;
  OdDbTextStyleTable* styles = nullptr;
  db.getSymbolTable(styles, OdDb::kForWrite);
  std::vector<OdDbObjectId> ids;
  for (const wchar_t* name : {L"A", L"B", L"C"}) {
    auto* record = new OdDbTextStyleTableRecord;
    record->setName(name);
    ids.push_back(styles->add(record));
    record->close();
  }
  // B is erased while the table stays open, and its record is closed before the walk so that
  // getRecord meets no conflicting open.
  OdDbObject* erased = nullptr;
  oddbOpenObject(erased, ids[1], OdDb::kForWrite);
  erased->erase();
  erased->close();
  OdDbSymbolTableIterator* raw = nullptr;
  styles->newIterator(raw);
  std::unique_ptr<OdDbSymbolTableIterator> iterator(raw);
  std::vector<OdString> seen;
  for (; !iterator->done(); iterator->step()) {
    OdDbSymbolTableRecord* record = nullptr;
    ASSERT_EQ(iterator->getRecord(record), eOk);
    seen.push_back(record->getName());
    // getRecord opens the record, so each step has to close it again.
    record->close();
  }
  EXPECT_EQ(seen, (std::vector<OdString>{L"Standard", L"A", L"C"}));
  seen.clear();
  // Asks for erased records too, in start and in step alike, since each takes its own flags.
  // Standard, A, B and C make four. Ids are read instead of records, so the erased B need not be
  // opened.
  for (iterator->start(false, false); !iterator->done(); iterator->step(false, false))
    seen.push_back(OdString(std::to_wstring(static_cast<uint64_t>(iterator->getRecordId().getHandle()))));
  EXPECT_EQ(seen.size(), 4u);
  styles->close();

  OdDbDictionary* styleDictionary = nullptr;
  oddbOpenObjectAs(styleDictionary, db.getMLStyleDictionaryId(), OdDb::kForWrite);
  auto* extra = new OdDbMlineStyle;
  styleDictionary->setAt(L"Extra", extra);
  // Erased after setAt, so the dictionary already holds the entry and the iterator has to pass
  // over it.
  extra->erase();
  extra->close();
  std::unique_ptr<OdDbDictionaryIterator> entries(styleDictionary->newIterator());
  std::vector<OdString> names;
  for (; !entries->done(); entries->next())
    names.push_back(entries->name());
  EXPECT_EQ(names, (std::vector<OdString>{L"Standard"}));
  styleDictionary->close();
}

// Points that are not set stay at the origin, and several expected values rest on that: the
// aligned dimension runs from (0, 0) to (3, 4), giving 5, and the radial one from the origin to
// its chord point, giving 2.5.
TEST(EntityClasses, DimensionsMeasureTheirDefiningPoints) {
  OdDbRotatedDimension rotated;
  rotated.setXLine1Point(OdGePoint3d(0, 0, 0));
  rotated.setXLine2Point(OdGePoint3d(3, 4, 0));
  // Turned a quarter, the dimension measures along y, so the points (0, 0) and (3, 4) are 4 apart
  // and not 5.
  rotated.setRotation(M_PI / 2);
  OdDbAlignedDimension aligned;
  aligned.setXLine2Point(OdGePoint3d(3, 4, 0));
  OdDb2LineAngularDimension twoLine;
  twoLine.setXLine1End(OdGePoint3d(1, 0, 0));
  twoLine.setXLine2End(OdGePoint3d(1, 1, 0));
  OdDb3PointAngularDimension threePoint;
  threePoint.setXLine1Point(OdGePoint3d(1, 0, 0));
  threePoint.setXLine2Point(OdGePoint3d(-1, 0, 0));
  OdDbDiametricDimension diametric;
  diametric.setChordPoint(OdGePoint3d(-2, 0, 0));
  diametric.setFarChordPoint(OdGePoint3d(2, 0, 0));
  OdDbRadialDimension radial;
  radial.setChordPoint(OdGePoint3d(0, 2.5, 0));
  OdDbOrdinateDimension ordinate;
  ordinate.setOrigin(OdGePoint3d(1, 1, 0));
  ordinate.setDefiningPoint(OdGePoint3d(4, 6, 0));
  struct Case {
    const OdDbDimension* dimension;
    double value;
  };
  for (const Case& c : std::vector<Case>{{&rotated, 4}, {&aligned, 5}, {&twoLine, M_PI / 4}, {&threePoint, M_PI},
                                         {&diametric, 4}, {&radial, 2.5}, {&ordinate, 3}}) {
    // Starts at a value none of the cases expects, so a call that reports eOk without writing a
    // result is noticed.
    double value = -1;
    EXPECT_EQ(c.dimension->measurement(value), eOk) << qvwin::utf8(c.dimension->isA()->name().str());
    EXPECT_NEAR(value, c.value, 1e-12);
  }
  // The same points now give 6 - 1 = 5 along y, where the default x reading gave 4 - 1 = 3.
  ordinate.useYAxis();
  double value = 0;
  ordinate.measurement(value);
  EXPECT_NEAR(value, 5, 1e-12);
  // All points coincide, so the two lines have no direction and there is no angle to measure.
  OdDb2LineAngularDimension degenerate;
  EXPECT_EQ(degenerate.measurement(value), eDegenerateGeometry);
}

TEST(EntityClasses, RegionAreaPropertiesComeFromTheModeller) {
  // Edges of the triangle (1, 1), (5, 1), (1, 4) at z = 2. They do not run head to tail, as b and
  // c both start at (1, 4), so the region has to join them by end points whatever their direction.
  OdDbLine a, b, c;
  a.setStartPoint(OdGePoint3d(1, 1, 2));
  a.setEndPoint(OdGePoint3d(5, 1, 2));
  b.setStartPoint(OdGePoint3d(1, 4, 2));
  b.setEndPoint(OdGePoint3d(5, 1, 2));
  c.setStartPoint(OdGePoint3d(1, 4, 2));
  c.setEndPoint(OdGePoint3d(1, 1, 2));
  std::vector<OdDbRegion*> regions;
  ASSERT_EQ(OdDbRegion::createFromCurves({&a, &b, &c}, regions), eOk);
  ASSERT_EQ(regions.size(), 1u);
  // The caller owns the regions that createFromCurves returns.
  std::unique_ptr<OdDbRegion> region(regions[0]);
  OdGeVector3d normal;
  ASSERT_EQ(region->getNormal(normal), eOk);
  // Either side may be the front, as the curves fix no direction, so the sign is ignored.
  EXPECT_NEAR(std::fabs(normal.z), 1, 1e-12);

  double perimeter, area, moments[2], product, principal[2], radii[2];
  OdGePoint2d centroid, low, high;
  OdGeVector2d axes[2];
  // Results are relative to the origin and axes passed in, not to the drawing: the corner (1, 1,
  // 2) becomes (0, 0), which is why low.x is 0 and the centroid is (4/3, 1). The moments come to 9
  // and 16 and the product to 6.
  ASSERT_EQ(region->getAreaProp(OdGePoint3d(1, 1, 2), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), perimeter, area,
                                centroid, moments, product, principal, axes, radii, low, high),
            eOk);
  // A right triangle with legs 4 (x) and 3 (y) at the origin given.
  EXPECT_NEAR(area, 6, 1e-9);
  EXPECT_NEAR(perimeter, 12, 1e-9);
  EXPECT_NEAR(centroid.x, 4.0 / 3, 1e-9);
  EXPECT_NEAR(centroid.y, 1, 1e-9);
  EXPECT_NEAR(moments[0], 4 * 27 / 12.0, 1e-9);  // b h^3 / 12 about the x leg
  EXPECT_NEAR(moments[1], 3 * 64 / 12.0, 1e-9);  // h b^3 / 12 about the y leg
  EXPECT_NEAR(product, 16 * 9 / 24.0, 1e-9);     // b^2 h^2 / 24
  // A radius of gyration is the root of moment over area, here the root of 9 / 6, about 1.22.
  EXPECT_NEAR(radii[0], std::sqrt(moments[0] / area), 1e-9);
  EXPECT_NEAR(low.x, 0, 1e-9);
  EXPECT_NEAR(high.x, 4, 1e-9);
  EXPECT_NEAR(high.y, 3, 1e-9);
  // The second axis points along z, out of the region's plane, so the axes do not span that plane
  // and the call is refused.
  EXPECT_EQ(region->getAreaProp(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), perimeter, area, centroid,
                                moments, product, principal, axes, radii, low, high),
            eInvalidInput);

  OdDbLine open;
  open.setEndPoint(OdGePoint3d(1, 0, 0));
  std::vector<OdDbRegion*> none;
  // A single line encloses nothing; the call fails and adds no region, so there is nothing to
  // delete.
  EXPECT_EQ(OdDbRegion::createFromCurves({&open}, none), eInvalidInput);
  EXPECT_TRUE(none.empty());
}

TEST(EntityClasses, GetDimstyleDataFillsARecordOutsideAnyDatabase) {
  OdDbLeader leader;
  OdDbDimStyleTableRecord record;
  // The leader has no dimension style yet, so there is nothing to fill the record from.
  EXPECT_EQ(leader.getDimstyleData(&record), eNullObjectId);
  OdDbDatabase db;
  leader.setDimensionStyle(db.getDimStyleTableId());
  // Set on the leader itself, so finding 7.5 in the record shows that the leader's own values are
  // carried over.
  leader.setDimasz(7.5);
  ASSERT_EQ(leader.getDimstyleData(&record), eOk);
  EXPECT_EQ(record.dimasz(), 7.5);
  // Filling the record does not add it to the database; it stays a plain local object.
  EXPECT_TRUE(record.objectId().isNull());
}

}  // namespace
