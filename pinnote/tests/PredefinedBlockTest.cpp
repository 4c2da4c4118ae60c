/*
 * Checks the geometry, attributes and naming of the predefined tag and callout blocks by turning
 * each block's entities into short strings and comparing them with a table. Each row runs in a
 * restarted session with its measurement setting made before the block is requested. A second test
 * covers a definition already in the drawing and types that have no block.
 */
#include <cmath>

#include "PinnoteFixture.h"
#include "core/SharedFunctions.h"
#include "host/Host.h"
#include "blocks/PredefinedBlocks.h"
#include "oda/DbArc.h"
#include "oda/DbAttributeDefinition.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/RxClass.h"

namespace {

// What a block holds, one word per entity: "circle r", "line", "arc r",
// "polyline n", "attdef TAG h (x,y)" (the alignment point).
std::vector<std::wstring> contentsOf(const OdDbObjectId& block, bool byBlock = true) {
  // Entities are listed in the order the record holds them, so the expected lists fix the order of
  // creation too. A block that cannot be opened gives an empty list.
  std::vector<std::wstring> found;
  OdDbBlockTableRecord* record = nullptr;
  if (oddbOpenObjectAs(record, block, OdDb::kForRead) != eOk)
    return found;
  wchar_t text[160];
  for (const OdDbObjectId& id : record->entityIds()) {
    OdDbEntity* entity = nullptr;
    oddbOpenObjectAs(entity, id, OdDb::kForRead);
    // Colour index 0 is ByBlock: the entity takes the colour of the block's insertion. Callers
    // pass false for blocks whose entities were not made that way.
    if (byBlock) {
      EXPECT_EQ(entity->colorIndex(), 0);
    }
    if (auto* definition = OdDbAttributeDefinition::cast(entity).get()) {
      // The %g format keeps six significant digits, so expected values are written rounded the
      // same way: 1/48 reads 0.0208333.
      swprintf(text, 160, L"attdef %ls %g (%g,%g) centred %d", definition->tagConst(),
               definition->height(), definition->alignmentPoint().x, definition->alignmentPoint().y,
               definition->horizontalMode() == OdDb::kTextCenter);
    } else if (auto* circle = OdDbCircle::cast(entity).get()) {
      swprintf(text, 160, L"circle %g", circle->radius());
    } else if (auto* arc = OdDbArc::cast(entity).get()) {
      // Angles are turned from radians into whole degrees, so rounding noise in a value such as
      // 270 cannot change the text.
      swprintf(text, 160, L"arc %g (%g,%g) %g-%g", arc->radius(), arc->center().x, arc->center().y,
               std::round(arc->startAngle() * 180 / 3.14159265358979323846),
               std::round(arc->endAngle() * 180 / 3.14159265358979323846));
    } else if (auto* line = OdDbLine::cast(entity).get()) {
      swprintf(text, 160, L"line (%g,%g)-(%g,%g)", line->startPoint().x, line->startPoint().y,
               line->endPoint().x, line->endPoint().y);
    } else if (auto* polyline = OdDbPolyline::cast(entity).get()) {
      OdGePoint2d first;
      polyline->getPointAt(0, first);
      swprintf(text, 160, L"polyline %u closed %d from (%g,%g)", polyline->numVerts(), polyline->isClosed(),
               first.x, first.y);
    } else {
      // Any other kind of entity appears under its class name, so an unexpected one shows up in
      // the comparison instead of being dropped.
      swprintf(text, 160, L"%ls", entity->isA()->name().c_str());
    }
    entity->close();
    found.push_back(text);
  }
  record->close();
  return found;
}

class PredefinedBlockTest : public PinnoteFixture {};

// The two measurement settings differ by a factor of 32: the tag circle's radius 4 becomes 0.125,
// its text height 3 becomes 0.09375 and the offset -1.5 becomes -0.046875. The offset is half the
// text height, below the centre. The hexagon's first corner lies at 0.125 / cos 30° = 0.144338.
TEST_F(PredefinedBlockTest, EachBlockIsMadeInTheDrawingsUnits) {
  struct Case {
    int type;
    int measurement;
    const wchar_t* name;
    std::vector<std::wstring> contents;
  } cases[] = {
      {kTagCircle, 1, L"_TagCircle", {L"circle 4", L"attdef TAGNUMBER 3 (0,-1.5) centred 1"}},
      {kTagCircle, 0, L"_TagCircle", {L"circle 0.125", L"attdef TAGNUMBER 0.09375 (0,-0.046875) centred 1"}},
      {kDetailCallout, 0, L"_DetailCallout",
       {L"circle 0.25", L"line (0.25,0)-(-0.25,0)", L"attdef 视图编号 0.09375 (0,0.0208333) centred 1",
        L"attdef 图纸编号 0.09375 (0,-0.15625) centred 1"}},
      {kTagSlot, 1, L"_TagSlot",
       {L"arc 4 (-4,0) 90-270", L"arc 4 (4,0) 270-90", L"line (-4,4)-(4,4)", L"line (-4,-4)-(4,-4)",
        L"attdef TAGNUMBER 3 (0,-1.5) centred 1"}},
      {kTagBox, 1, L"_TagBox", {L"polyline 4 closed 1 from (-4,4)", L"attdef TAGNUMBER 3 (0,-1.5) centred 1"}},
      {kTagHexagon, 0, L"_TagHexagon",
       {L"polyline 6 closed 1 from (-0.144338,0)", L"attdef TAGNUMBER 0.09375 (0,-0.046875) centred 1"}},
      {kTagTriangle, 1, L"_TagTriangle",
       {L"polyline 3 closed 1 from (-6.9282,-4)", L"attdef TAGNUMBER 3 (0,-1.5) centred 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " in measurement " << c.measurement);
    // A block already in the drawing is reused, so without a restart the second _TagCircle row
    // would get the first row's block with radius 4 instead of 0.125.
    QvHost::instance().shutDown();
    QvHost::instance().startUp();
    database()->setMEASUREMENT(static_cast<int16_t>(c.measurement));
    const OdDbObjectId block = getPredefinedBlock(c.type);
    ASSERT_FALSE(block.isNull());
    EXPECT_EQ(getBlockRecordName(block), OdString(c.name));
    EXPECT_EQ(contentsOf(block), c.contents);
    EXPECT_EQ(getPredefinedBlock(c.type), block) << "made once";
  }
}

TEST_F(PredefinedBlockTest, AnExistingDefinitionIsKeptAndUnknownTypesGiveNothing) {
  // Takes the predefined name with different contents, a single circle of radius 1. Getting the
  // same id and contents back shows that an existing definition is neither replaced nor added to.
  const OdDbObjectId own = addBlock(L"_TagBox");
  EXPECT_EQ(getPredefinedBlock(kTagBox), own);
  EXPECT_EQ(contentsOf(own, false), std::vector<std::wstring>{L"circle 1"});
  EXPECT_TRUE(getPredefinedBlock(6).isNull());
  EXPECT_TRUE(getPredefinedBlock(-1).isNull());
  // Asking for _TagBox and for unknown types must not create other predefined blocks along the
  // way.
  EXPECT_FALSE(blockTableHasName(L"_TagTriangle", database()));
  // Without a database the answer is false, even though the working drawing does hold a _TagBox.
  EXPECT_FALSE(blockTableHasName(L"_TagBox", nullptr));
}

}  // namespace
