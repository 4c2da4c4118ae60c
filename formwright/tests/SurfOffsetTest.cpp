// SURFOFFSET: offsets to one side or both, solids, the remembered signed
// distance, the messages, NURBS modelling, and the arrows preview.
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "host/CommandContext.h"
#include "host/Graphics.h"
#include "host/Views.h"
#include "host/TvSystem.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"
#include "oda/ModellerFaults.h"
#include "sharedkit/GlobalVarManager.h"
#include "surfoffset/SurfOffsetArrows.h"

namespace {

// Fixture that plays SURFOFFSET as a typed script through offset() and then judges it by what the
// drawing holds, through madeAreas() and remembered(), together with the printed messages.
class SurfOffset : public CommandFixture {
protected:
  static OdDbObjectId addRegion(double size) {
    std::unique_ptr<OdDbPolyline> outline(test_entities::rectangle(0, 0, size, size));
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves({outline.get()}, regions), eOk);
    return addToModelSpace(regions.at(0));
  }

  // Builds the plane surface by way of a region. The region is never added to the drawing, so it
  // has to be deleted here; in addRegion the region itself becomes the drawing's entity.
  static OdDbObjectId addSquare(double size) {
    std::unique_ptr<OdDbPolyline> outline(test_entities::rectangle(0, 0, size, size));
    std::vector<OdDbRegion*> regions;
    OdDbRegion::createFromCurves({outline.get()}, regions);
    auto* surface = new OdDbPlaneSurface;
    EXPECT_EQ(surface->createFromRegion(regions.at(0)), eOk);
    delete regions[0];
    return addToModelSpace(surface);
  }

  // The wall of a cylinder of radius r and height h about Z.
  static OdDbObjectId addWall(double r, double h) {
    std::unique_ptr<OdDbCircle> circle(test_entities::circle(OdGePoint3d(), r));
    auto* wall = new OdDbExtrudedSurface;
    OdDbSweepOptions options;
    EXPECT_EQ(wall->createExtrudedSurface(circle.get(), OdGeVector3d(0, 0, h), options), eOk);
    return addToModelSpace(wall);
  }

  static void offset(const std::vector<OdDbObjectId>& ids, const std::vector<const wchar_t*>& answers) {
    // All pick strings are finished before any pointer to them is taken: lines holds only c_str()
    // pointers, and a later push_back into picks could move the strings. Both vectors must live
    // until run returns.
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    std::vector<const wchar_t*> lines = {L"SURFOFFSET"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    // The empty line ends the selection, so whatever follows it answers the distance prompt.
    lines.push_back(L"");
    lines.insert(lines.end(), answers.begin(), answers.end());
    run(lines);
  }


  static double remembered() {
    // -99 is a marker for "nothing stored"; the solid row below expects to read it back unchanged.
    double value = -99;
    QvGlobalVarManager::instance()->get(L"g_KeyDefaultSurfOffsetDist", value);
    return value;
  }

  // The surfaces made by the command: all but the source.
  static std::vector<double> madeAreas(const OdDbObjectId& source) {
    // Areas come in the order the drawing is walked, so a caller expecting several sorts them
    // first. The cast check comes before the static_cast, which keeps other kinds of entity out of
    // getArea.
    std::vector<double> areas;
    forEachEntity([&](const OdDbObjectId& id, OdDbEntity* entity) {
      double area = 0;
      if (id != source && odrxCast<OdDbSurface>(entity) && static_cast<OdDbSurface*>(entity)->getArea(area) == eOk)
        areas.push_back(area);
    });
    return areas;
  }
};

TEST_F(SurfOffset, AWallOffsetsToTheSideItsArrowsShow) {
  const double r = 2, h = 3, d = 0.5;
  const OdDbObjectId wall = addWall(r, h);
  OdGePoint3dArray points;
  OdArray<OdGeVector3d> normals;
  OdDbSurface* surface = nullptr;
  oddbOpenObjectAs(surface, wall, OdDb::kForRead);
  oddbSurfOffsetMarkers(surface, points, normals);
  surface->close();
  // The test does not assume which way the wall's normals point. It takes the radial part of the
  // first marker's position and its dot product with the normal: positive means outward, and the
  // radius should grow to 2.5, otherwise it should shrink to 1.5.
  const double outward = OdGeVector3d(points[0].x, points[0].y, 0).dotProduct(normals[0]) > 0 ? 1 : -1;
  offset({wall}, {L"0.5"});
  std::vector<double> areas = madeAreas(wall);
  ASSERT_EQ(areas.size(), 1u);
  // Only the side wall counts, with no end caps: 2π · 2.5 · 3 ≈ 47.12 outward or 2π · 1.5 · 3 ≈
  // 28.27 inward.
  EXPECT_NEAR(areas[0], 2 * M_PI * (r + outward * d) * h, 1e-6);
  EXPECT_TRUE(printed(L"1 object(s) to offset."));
  EXPECT_TRUE(printed(L"1 offset operation(s) successful."));
  // Both sides make one surface each way.
  clearDrawing();
  const OdDbObjectId again = addWall(r, h);
  offset({again}, {L"B", L"0.5"});
  areas = madeAreas(again);
  // Sorting puts the inner surface first, whatever order the command made the two in.
  std::sort(areas.begin(), areas.end());
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], 2 * M_PI * (r - d) * h, 1e-6);
  EXPECT_NEAR(areas[1], 2 * M_PI * (r + d) * h, 1e-6);
  EXPECT_TRUE(printed(L"2 offset operation(s) successful."));
}

// The sign of the remembered number is the side: F negates it, a second F restores it, and a typed
// minus sign does the same as one flip.
TEST_F(SurfOffset, TheDistanceIsRememberedWithItsSide) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> answers;
    double remembered;
    std::vector<const wchar_t*> printed;
  };
  // After B a flip has no side to change, so 5 is stored without a sign. With nothing remembered,
  // Enter offers a zero distance, which is refused with a message before 3 is taken. Making a
  // solid leaves the remembered distance untouched.
  const Case cases[] = {
      {"plain", {L"5"}, 5, {}},
      {"flipped", {L"F", L"5"}, -5, {}},
      {"flipped twice", {L"F", L"F", L"5"}, 5, {}},
      {"flip after both", {L"B", L"F", L"5"}, 5, {L"2 offset surfaces per selection will be created."}},
      {"negative typed", {L"-4"}, -4, {}},
      {"Enter with nothing remembered", {L"", L"3"}, 3, {L"指定的偏移距离不能为零。"}},
      {"solid", {L"S", L"5"}, -99, {L"A solid will be created."}},
  };
  for (const Case& c : cases) {
    // Each row gets its own SetUp and TearDown so that a distance remembered by one row cannot
    // become the default of the next. The first SetUp comes on top of the one the test framework
    // already ran, so the fixture must bear being set up again.
    SetUp();
    setShortVar(L"DELOBJ", 0);
    offset({addSquare(1)}, c.answers);
    EXPECT_DOUBLE_EQ(remembered(), c.remembered) << c.label;
    for (const wchar_t* text : c.printed)
      EXPECT_TRUE(printed(text)) << c.label;
    TearDown();
  }
  // The next run offers the remembered distance.
  SetUp();
  // The first run stores -5 and the second accepts it with Enter, so the prompt must show the
  // signed value and the value must survive being accepted. The framework's own TearDown closes
  // this last SetUp.
  offset({addSquare(1)}, {L"F", L"5"});
  offset({addSquare(2)}, {L""});
  EXPECT_TRUE(printed(L"<-5>: "));
  EXPECT_DOUBLE_EQ(remembered(), -5);
}

TEST_F(SurfOffset, SolidsThickenAndDelobjDecidesOnTheirSources) {
  struct Case {
    short delobj;
    std::vector<const wchar_t*> answers;
    bool sourceKept;
    size_t solids;
  };
  // DELOBJ 0 keeps the source and 1 erases it. With -1 there is one more answer to give, and
  // cancelling there must leave the source in place and no solid behind.
  const Case cases[] = {
      {0, {L"S", L"2"}, true, 1},
      {1, {L"S", L"2"}, false, 1},
      {-1, {L"S", L"2", L"^C"}, true, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    setShortVar(L"DELOBJ", c.delobj);
    const OdDbObjectId square = addSquare(1);
    offset({square}, c.answers);
    const std::vector<MadeSolid> made = solids();
    ASSERT_EQ(made.size(), c.solids) << c.delobj;
    if (!made.empty()) {
      // A 1 by 1 square thickened by 2 has volume 2.
      EXPECT_NEAR(made[0].volume, 2, 1e-9) << c.delobj;
    }
    EXPECT_EQ(!square.isErased(), c.sourceKept) << c.delobj;
    TearDown();
  }
  // Plain offsets never take their sources.
  SetUp();
  setShortVar(L"DELOBJ", 1);
  const OdDbObjectId region = addRegion(1);
  offset({region}, {L"1"});
  EXPECT_FALSE(region.isErased());
  EXPECT_EQ(madeAreas(region).size(), 1u);
}

TEST_F(SurfOffset, OnlySurfacesAndRegionsAreTaken) {
  const OdDbObjectId line = addToModelSpace(test_entities::line(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  // With nothing valid picked the command goes on asking, so the script has to cancel it.
  offset({line}, {L"^C"});
  EXPECT_TRUE(printed(L"\n对象类型无效。"));
  const OdDbObjectId region = addRegion(1);
  // In a mixed selection the line is only counted out; the region is still offset.
  offset({line, region}, {L"1"});
  EXPECT_TRUE(printed(L"1 个未选定，对象类型无效。"));
  EXPECT_EQ(madeAreas(region).size(), 1u);
}

TEST_F(SurfOffset, NurbsModellingKeepsTheOffsetWhenItsConversionFails) {
  // Mode 1 with associativity off asks for plain NURBS results. The source is an extruded surface,
  // so the single NURBS surface found can only be the converted offset.
  setShortVar(L"SURFACEMODELINGMODE", 1);
  setShortVar(L"SURFACEASSOCIATIVITY", 0);
  const OdDbObjectId wall = addWall(2, 3);
  offset({wall}, {L"0.5"});
  EXPECT_EQ(idsOf<OdDbNurbSurface>().size(), 1u);
  clearDrawing();
  const OdDbObjectId again = addWall(2, 3);
  // The offset runs, the conversion after it fails.
  odFailModellerStepAfter(1);
  offset({again}, {L"0.5"});
  // The fault setting outlives the command, so it is switched off before anything else uses the
  // modeller.
  odFailModellerStepAfter(-1);
  EXPECT_TRUE(idsOf<OdDbNurbSurface>().empty());
  // The unconverted offset stays in the drawing and still counts as a success.
  EXPECT_EQ(madeAreas(again).size(), 1u);
  EXPECT_TRUE(printed(L"1 offset operation(s) successful."));
}

TEST_F(SurfOffset, AFailedOffsetMakesNothingAndIsCounted) {
  struct Case {
    const char* label;
    std::function<OdDbObjectId()> add;
    std::vector<const wchar_t*> answers;
  };
  // The last row asks for both sides and a solid together, yet expects one failure: the solid
  // across both sides is a single operation.
  const Case cases[] = {
      {"square", [] { return addSquare(1); }, {L"1"}},
      {"wall", [] { return addWall(2, 3); }, {L"0.5"}},
      {"region into a solid", [] { return addRegion(1); }, {L"S", L"1"}},
      {"square into a solid on both sides", [] { return addSquare(1); }, {L"B", L"S", L"1"}},
  };
  for (const Case& c : cases) {
    OdDbObjectId source;
    std::vector<uint8_t> before;
    int entities = 0;
    // The first callback makes the source and records its image and the entity count, the second
    // runs the command, and the third compares. A failure at any modeller step must therefore
    // leave the drawing as it was just before the command, source included.
    const int steps = failEachModellerStep(
        [&] {
          source = c.add();
          before = imageOf(source);
          entities = liveEntities();
        },
        [&] { offset({source}, c.answers); },
        [&](int step) {
          EXPECT_EQ(liveEntities(), entities) << c.label << ", step " << step;
          EXPECT_EQ(imageOf(source), before) << c.label << ", step " << step;
          EXPECT_TRUE(printed(L"1 offset operation(s) failed.")) << c.label << ", step " << step;
          EXPECT_TRUE(printed(L"0 offset operation(s) successful.")) << c.label << ", step " << step;
        });
    // Without this a run that met no modeller step would pass, since the checks above would never
    // be reached.
    EXPECT_GT(steps, 0) << c.label;
  }
}

TEST_F(SurfOffset, ArrowsKeepTheirSizeOnScreenAndFlip) {
  const OdDbObjectId square = addSquare(2);
  std::unique_ptr<CQvSurfOffsetArrowsEntity> arrows;
  ASSERT_TRUE(CQvSurfOffsetArrowsEntity::buildFor(arrows, {square}));
  ASSERT_TRUE(arrows);
  // Returns every entity primitive, head lines as well as shafts. Within each arrow the shaft
  // comes first, so index 0 is the first shaft.
  auto shafts = [] {
    std::vector<QvDrawnPrimitive> found;
    for (const QvDrawnPrimitive& drawn : qvhostDrawnPrimitives())
      if (drawn.kind == QvDrawnPrimitive::kEntity)
        found.push_back(drawn);
    return found;
  };
  qvhostClearDrawnPrimitives();
  qvhostDrawEntity(arrows.get());
  std::vector<QvDrawnPrimitive> drawn = shafts();
  ASSERT_EQ(drawn.size(), 3u) << "shaft and two head lines";
  EXPECT_NEAR(drawn[0].points[0].distanceTo(drawn[0].points[1]), 10, 1e-9) << "a tenth of VIEWSIZE 100";
  // The arrow stands at the middle of the 2 by 2 square.
  EXPECT_TRUE(drawn[0].points[0].isEqualTo(OdGePoint3d(1, 1, 0)));
  // Zooming in by 2 halves the view height from 100 to 50, so a tenth of it falls from 10 to 5.
  qvhostZoom(2);
  qvhostClearDrawnPrimitives();
  qvhostDrawEntity(arrows.get());
  drawn = shafts();
  EXPECT_NEAR(drawn[0].points[0].distanceTo(drawn[0].points[1]), 5, 1e-9);
  // Both: every marker twice, from the same point the two ways.
  CTvSystem::instance()->commandContextManager()->defaultEntry().context.transientManager()->addTransient(
      arrows.get());
  // Once the entity is a registered transient, setMode redraws it without a draw call from here.
  // The list is not cleared either, so six primitives rather than nine mean that the redraw
  // replaced the earlier three.
  ASSERT_TRUE(arrows->setMode(CQvSurfOffsetArrowsEntity::kBoth));
  drawn = shafts();
  ASSERT_EQ(drawn.size(), 6u);
  EXPECT_TRUE(drawn[3].points[0].isEqualTo(drawn[0].points[0]));
  const OdGeVector3d up = drawn[0].points[1] - drawn[0].points[0], down = drawn[3].points[1] - drawn[3].points[0];
  EXPECT_NEAR(up.normal().dotProduct(down.normal()), -1, 1e-9);
  // The manager was handed a raw pointer while the unique_ptr keeps ownership, so the entity must
  // be taken out before arrows goes out of scope and destroys it.
  CTvSystem::instance()->commandContextManager()->defaultEntry().context.transientManager()->eraseTransient(
      arrows.get());
}

}  // namespace
