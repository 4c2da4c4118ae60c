// The drag container: copies move, entities that refuse copying are drawn
// moved, and entities handed over by pointer stay the caller's.
#include <gtest/gtest.h>

#include <vector>

#include "core/PakEntity.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/GiWorldDraw.h"

namespace {

// A line that a drag must draw in place of copying.
class FixedLine : public OdDbLine {
public:
  // Makes the container hold this very object, where a plain line would be copied.
  bool cloneMeForDragging() const override { return false; }
};

// Records each entity drawn and the model transform it was drawn under.
class Recorder : public OdGiWorldDraw, public OdGiGeometry {
public:
  // The recorder is its own geometry. The base declares the method const but returns a changeable
  // reference, hence the cast.
  OdGiGeometry& rawGeometry() const override { return const_cast<Recorder&>(*this); }
  bool regenAbort() const override { return false; }
  // Multiplies onto the transform already in force, so nested pushes add up and each pop returns
  // to the one before.
  void pushModelTransform(const OdGeMatrix3d& transform) override { m_stack.push_back(current() * transform); }
  void popModelTransform() override { m_stack.pop_back(); }
  bool draw(const OdDbEntity* entity) override {
    // Keeps the pointer and not a copy, so the entity must still exist when the record is checked.
    drawn.push_back({entity, current()});
    return true;
  }
  struct Drawn {
    const OdDbEntity* entity;
    OdGeMatrix3d transform;
  };
  std::vector<Drawn> drawn;

private:
  // With nothing pushed, entities are drawn where they are, under the identity.
  OdGeMatrix3d current() const { return m_stack.empty() ? OdGeMatrix3d() : m_stack.back(); }
  std::vector<OdGeMatrix3d> m_stack;
};

OdGePoint3d endOf(const OdDbEntity* entity) {
  return static_cast<const OdDbLine*>(entity)->endPoint();
}

TEST(PakEntity, EntitiesHandedByPointerAreNeverDeletedAndOnlyCopiesMove) {
  OdDbLine moving;
  moving.setEndPoint({1, 0, 0});
  FixedLine fixed;
  fixed.setEndPoint({0, 1, 0});
  OdGeMatrix3d shift = OdGeMatrix3d::translation({5, 0, 0});
  {
    // The inner block destroys the container before the last checks. Both lines live on the stack,
    // so it must not delete them, and their end points must read as they were set.
    PakEntity pak;
    // The null entry is skipped, so three pointers give two entities.
    ASSERT_TRUE(pak.setEntities(OdArray<OdDbEntity*>{&moving, nullptr, &fixed}));
    ASSERT_EQ(pak.entities().size(), 2u);
    EXPECT_EQ(pak.cloneFlags()[0], 1);
    EXPECT_EQ(pak.entities()[1], &fixed);
    EXPECT_EQ(pak.transformBy(OdGeMatrix3d::kIdentity), eOk);
    EXPECT_TRUE(pak.accumulatedTransform().isEqualTo(OdGeMatrix3d::kIdentity));
    pak.transformBy(shift);
    pak.transformBy(shift);
    // The copy moved twice from x = 1: 1 + 5 + 5 = 11.
    EXPECT_TRUE(endOf(pak.entities()[0]).isEqualTo({11, 0, 0}));
    Recorder recorder;
    pak.worldDraw(&recorder);
    ASSERT_EQ(recorder.drawn.size(), 2u);
    EXPECT_TRUE(recorder.drawn[0].transform.isEqualTo(OdGeMatrix3d::kIdentity));
    EXPECT_EQ(recorder.drawn[1].entity, &fixed);
    // The copy already carries its movement and is drawn under the identity, whereas the held line
    // has not moved and needs the accumulated shift of 10 when drawn.
    EXPECT_TRUE(recorder.drawn[1].transform.isEqualTo(shift * shift));
    ASSERT_TRUE(pak.resetEntities());
    EXPECT_TRUE(endOf(pak.entities()[0]).isEqualTo({1, 0, 0})) << "a fresh copy";
    EXPECT_TRUE(pak.accumulatedTransform().isEqualTo(OdGeMatrix3d::kIdentity));
    EXPECT_FALSE(pak.setEntities(OdArray<OdDbEntity*>()));
  }
  EXPECT_TRUE(moving.endPoint().isEqualTo({1, 0, 0}));
  EXPECT_TRUE(fixed.endPoint().isEqualTo({0, 1, 0}));
}

TEST(PakEntity, FromIdsInReverseOrderHoldingOpenWhatRefusesCopying) {
  QvHost::instance().startUp();
  OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForWrite), eOk);
  auto* first = new OdDbLine;
  first->setEndPoint({1, 0, 0});
  first->setVisibility(OdDb::kInvisible);
  auto* second = new FixedLine;
  OdDbObjectId a = space->appendOdDbEntity(first), b = space->appendOdDbEntity(second);
  first->close();
  second->close();
  space->close();
  {
    // The ids are taken from the last to the first, so b, which refuses copying, comes at index 0
    // and the copy of a at index 1.
    PakEntity pak(OdArray<OdDbObjectId>{a, b});
    ASSERT_EQ(pak.entities().size(), 2u);
    EXPECT_EQ(pak.entities()[0]->objectId(), b) << "held itself, last first";
    EXPECT_TRUE(pak.entities()[0]->isReadEnabled());
    EXPECT_EQ(pak.entities()[1]->visibility(), OdDb::kInvisible) << "ids keep the invisibility";
    OdDbEntity* writer = nullptr;
    // The container holds b open for reading, which blocks opening it for writing until the
    // container lets go.
    EXPECT_EQ(oddbOpenObjectAs(writer, b, OdDb::kForWrite), eWasOpenForRead);

    ads_name nameA, set;
    oddbGetAdsName(nameA, a);
    qvedSSAdd(nameA, nullptr, set);
    // Replaces the entities held before. Unlike the ids above, a selection gives the copy of the
    // invisible line as visible.
    ASSERT_TRUE(pak.setEntities(set));
    EXPECT_EQ(pak.entities()[0]->visibility(), OdDb::kVisible) << "a selection is previewed visible";
    qvedSSFree(set);
  }
  OdDbEntity* writer = nullptr;
  // Succeeds because the container has been destroyed by now. The line is then erased to show
  // below that an erased id yields no entity.
  ASSERT_EQ(oddbOpenObjectAs(writer, b, OdDb::kForWrite), eOk) << "closed when let go";
  writer->erase();
  writer->close();
  PakEntity none(OdArray<OdDbObjectId>{b});
  EXPECT_TRUE(none.entities().isEmpty());
  QvHost::instance().shutDown();
}

}  // namespace
