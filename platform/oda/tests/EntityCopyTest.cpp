// Copies of entities, properties taken from another entity, and block
// placement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "oda/Db3dPolyline.h"
#include "oda/DbBlockReference.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"

namespace {

// Leaves the entity open, so the caller can go on using it and has to close it.
OdDbObjectId append(const OdDbObjectId& block, OdDbEntity* entity) {
  OdDbBlockTableRecord* owner = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(owner, block, OdDb::kForWrite), eOk);
  OdDbObjectId id = owner->appendOdDbEntity(entity);
  owner->close();
  return id;
}

TEST(EntityCopies, ACloneTakesTheFieldsButNotTheOwnedObjectsOrThePlace) {
  OdDbDatabase db;
  auto* line = new OdDbLine;
  line->setEndPoint({3, 4, 0});
  line->setLineWeight(OdDb::kLnWt050);
  append(db.getModelSpaceId(), line);
  // A clone belongs to the caller and to no database, so it is deleted here instead of closed.
  std::unique_ptr<OdDbObject> copy(line->clone());
  line->close();
  auto* copied = odrxCast<OdDbLine>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->isDBRO());
  EXPECT_TRUE(copied->ownerId().isNull());
  EXPECT_TRUE(copied->endPoint().isEqualTo({3, 4, 0}));
  EXPECT_EQ(copied->lineWeight(), OdDb::kLnWt050);

  auto* polyline = new OdDb3dPolyline;
  append(db.getModelSpaceId(), polyline);
  OdDbObjectId vertexId;
  auto* vertex = new OdDb3dPolylineVertex({1, 1, 1});
  polyline->appendVertex(vertexId, vertex);
  vertex->close();
  std::unique_ptr<OdDbObject> bare(polyline->clone());
  polyline->close();
  // Vertices are objects of their own, owned by the polyline, and the copy starts without them.
  EXPECT_TRUE(static_cast<OdDb3dPolyline*>(bare.get())->vertexIds().empty());
}

TEST(EntityCopies, PropertiesComeFromTheOtherEntity) {
  OdDbDatabase db;
  OdDbLine source;
  source.setDatabaseDefaults(&db);
  // The values are set explicitly on the source, so reading them from the target shows that they
  // were taken over.
  source.setColorIndex(3);
  source.setLinetype(db.getLinetypeContinuousId());
  source.setLinetypeScale(2);
  source.setLineWeight(OdDb::kLnWt030);
  source.setVisibility(OdDb::kInvisible);
  OdDbLine target;
  target.setPropertiesFrom(&source);
  EXPECT_EQ(target.layerId(), db.getCLAYER());
  EXPECT_EQ(target.colorIndex(), 3);
  EXPECT_EQ(target.linetypeId(), db.getLinetypeContinuousId());
  EXPECT_EQ(target.linetypeScale(), 2);
  EXPECT_EQ(target.lineWeight(), OdDb::kLnWt030);
  EXPECT_EQ(target.visibility(), OdDb::kInvisible);
}

TEST(EntityCopies, ABlockReferencePlacesItsBlockFromTheBasePoint) {
  OdDbDatabase db;
  OdDbBlockTable* blocks = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(blocks, db.getBlockTableId(), OdDb::kForWrite), eOk);
  auto* block = new OdDbBlockTableRecord;
  block->setName(L"PART");
  block->setOrigin({1, 0, 0});
  OdDbObjectId blockId = blocks->add(block);
  // Closed before the line is appended, because append opens the block for write itself.
  block->close();
  blocks->close();
  auto* line = new OdDbLine;
  line->setStartPoint({1, 0, 0});
  line->setEndPoint({3, 0, 0});
  append(blockId, line);
  line->close();

  OdDbBlockReference reference;
  reference.setBlockTableRecord(blockId);
  reference.setPosition({10, 10, 0});
  reference.setRotation(M_PI / 2);
  reference.setScaleFactors(OdGeScale3d(2));
  OdGePoint3d end(3, 0, 0);
  // Trace of the end point: less the base point (1, 0) it is (2, 0), scaled by 2 it is (4, 0),
  // turned a quarter it is (0, 4), and moved to the position it is (10, 14).
  EXPECT_TRUE(end.transformBy(reference.blockTransform()).isEqualTo({10, 14, 0}));
  OdGeExtents3d extents;
  ASSERT_EQ(reference.getGeomExtents(extents), eOk);
  // The line starts at the block's base point, which lands exactly on the reference's position.
  EXPECT_TRUE(extents.minPoint().isEqualTo({10, 10, 0}));
  EXPECT_TRUE(extents.maxPoint().isEqualTo({10, 14, 0}));
}

}  // namespace
