// XEDGES: every edge of a selected object posted once as a curve on the
// current layer (duplicates suppressed within an object, never across
// objects), picked sub-entities posted as they are, the pick-first count,
// and selections that post nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "host/Selection.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"

namespace {

using test_entities::line;

// The square x0..x0+1, y 0..1 as a region.
OdDbRegion* square(double x0) {
  // The sides run head to tail round the square, so they close into a single loop and give one
  // region.
  std::vector<OdDbEntity*> sides = {line({x0, 0, 0}, {x0 + 1, 0, 0}), line({x0 + 1, 0, 0}, {x0 + 1, 1, 0}),
                                    line({x0 + 1, 1, 0}, {x0, 1, 0}), line({x0, 1, 0}, {x0, 0, 0})};
  std::vector<OdDbRegion*> regions;
  EXPECT_EQ(OdDbRegion::createFromCurves(sides, regions), eOk);
  // The region doesn't take over the curves it is made from, so they are deleted here.
  for (OdDbEntity* side : sides)
    delete side;
  // The region isn't in a drawing yet; the caller has to add it. Null comes back when no region
  // could be made.
  return regions.empty() ? nullptr : regions[0];
}

class XEdges : public CommandFixture {
protected:
  static OdDbObjectId addBox(double z = 0) {
    auto* box = new OdDb3dSolid;
    box->createBox(2, 2, 2);
    OdGeMatrix3d move;
    move.setToTranslation(OdGeVector3d(0, 0, z));
    box->transformBy(move);
    return addToModelSpace(box);
  }

  static OdDbObjectId addMesh(int divisions) {
    auto* mesh = new OdDbSubDMesh;
    // The mesh is cut into the same number of divisions along each side of the cube. Its 6n² faces
    // have four edges, each shared by two faces, which makes 12n² edges: 12 for one division, 48
    // for two.
    mesh->setBox(1, 1, 1, divisions, divisions, divisions, 0);
    return addToModelSpace(mesh);
  }

  // A planar surface of two unit squares side by side, sharing the edge
  // at x = 1.
  static OdDbObjectId addTwoFaceSurface() {
    OdDbSurface* surface = nullptr;
    std::vector<OdDbEntity*> sides = {line({0, 0, 0}, {2, 0, 0}), line({2, 0, 0}, {2, 1, 0}),
                                      line({2, 1, 0}, {0, 1, 0}), line({0, 1, 0}, {0, 0, 0})};
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves(sides, regions), eOk);
    EXPECT_EQ(OdDbSurface::createFrom(regions[0], surface), eOk);
    std::unique_ptr<OdDbEntity> cut(line({1, 0, 0}, {1, 1, 0}));
    // The imprint splits the single face at x = 1. It also splits the two long sides, so the
    // surface has six outer edges and the shared one, seven in all.
    EXPECT_EQ(surface->imprintEntity(cut.get()), eOk);
    for (OdDbEntity* side : sides)
      delete side;
    // The surface stands on its own once it is made, so the region goes; the cutting line goes
    // with its unique_ptr.
    delete regions[0];
    return addToModelSpace(surface);
  }

  static std::wstring pick(const OdDbObjectId& id, const std::wstring& subent = L"") {
    std::wstring at = pickAt(id, L"0,0,0");
    // Keeps the part of the pick text before the '@', so the pick names the object without a
    // point. A sub-entity such as "/E3" can then be put straight behind it.
    return at.substr(0, at.find(L'@')) + subent;
  }

  // All input is queued before the script runs. The empty line at the end closes the selection, so
  // the command doesn't wait for more.
  static void xedges(const std::vector<std::wstring>& picks) {
    console().pushInput(L"XEDGES");
    for (const std::wstring& input : picks)
      console().pushInput(input);
    console().pushInput(L"");
    QvHost::instance().runScript();
  }
};

TEST_F(XEdges, EveryEdgeOfAnObjectIsPostedOnceAndSharedEdgesOfTwoObjectsTwice) {
  struct Case {
    const char* name;
    // A function and not a list of ids, because the objects must be made after the SetUp of their
    // own case.
    std::function<std::vector<OdDbObjectId>()> add;
    size_t lines;
    size_t polylines;
  };
  const std::vector<Case> cases = {
      {"box", [] { return std::vector<OdDbObjectId>{addBox()}; }, 12, 0},
      // A mesh edge shared by two faces comes once.
      {"mesh of one division", [] { return std::vector<OdDbObjectId>{addMesh(1)}; }, 0, 12},
      {"mesh of two divisions", [] { return std::vector<OdDbObjectId>{addMesh(2)}; }, 0, 48},
      {"region", [] { return std::vector<OdDbObjectId>{addToModelSpace(square(0))}; }, 4, 0},
      // The faces' shared edge, met in opposite directions, comes once.
      {"surface of two faces", [] { return std::vector<OdDbObjectId>{addTwoFaceSurface()}; }, 7, 0},
      {"two adjacent regions",
       [] {
         // The squares touch along x = 1, yet both post that side: 4 + 4 = 8 lines, not 7.
         return std::vector<OdDbObjectId>{addToModelSpace(square(0)), addToModelSpace(square(1))};
       },
       8, 0},
      {"two boxes on top of each other",
       [] {
         // Both boxes stand in the same place, so all 12 edges coincide in pairs and still 24
         // lines are posted.
         return std::vector<OdDbObjectId>{addBox(), addBox()};
       },
       24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : c.add())
      picks.push_back(pick(id));
    xedges(picks);
    EXPECT_EQ(idsOf<OdDbLine>().size(), c.lines);
    EXPECT_EQ(idsOf<OdDb3dPolyline>().size(), c.polylines);
    // A mesh edge comes as a 3D polyline of its two end points, and not as one longer chain
    // through several edges.
    for (const OdDbObjectId& id : idsOf<OdDb3dPolyline>()) {
      OdDb3dPolyline* polyline = nullptr;
      ASSERT_EQ(oddbOpenObjectAs(polyline, id, OdDb::kForRead), eOk);
      EXPECT_EQ(polyline->vertexIds().size(), 2u);
      polyline->close();
    }
    EXPECT_FALSE(printed(L"does not have any edges"));
    TearDown();
  }
}

TEST_F(XEdges, PostedCurvesTakeTheCurrentLayer) {
  const OdDbObjectId box = addBox();
  OdDb3dSolid* solid = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(solid, box, OdDb::kForWrite), eOk);
  // A colour of its own on the box, so that the check below can tell a line with the current
  // settings from one that copied its source.
  solid->setColorIndex(1);
  solid->close();
  xedges({pick(box)});
  const std::vector<OdDbObjectId> lines = idsOf<OdDbLine>();
  ASSERT_FALSE(lines.empty());
  OdDbLine* made = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(made, lines[0], OdDb::kForRead), eOk);
  EXPECT_EQ(made->layerId(), oddbHostApplicationServices()->workingDatabase()->getCLAYER());
  EXPECT_NE(made->colorIndex(), 1);
  made->close();
}

TEST_F(XEdges, PickedSubentitiesArePostedAsTheyAreAndFacesGiveNothing) {
  const OdDbObjectId box = addBox();
  // The same edge picked twice in one selection gives one line.
  xedges({pick(box, L"/E3"), pick(box, L"/E3")});
  EXPECT_EQ(idsOf<OdDbLine>().size(), 1u);
  xedges({pick(box, L"/F2")});
  // Still the line from the edge pick above: the face adds nothing, not even its border.
  EXPECT_EQ(idsOf<OdDbLine>().size(), 1u);
  EXPECT_FALSE(printed(L"does not have any edges"));
}

TEST_F(XEdges, ThePickFirstSetIsCountedAndUsedWhole) {
  std::vector<OdDbObjectId> boxes;
  // The boxes are 2 high and placed 3 apart, so they don't touch.
  for (int i = 0; i < 3; ++i)
    boxes.push_back(addBox(3.0 * i));
  // An edge picked in an earlier selection does not stick to the box.
  xedges({pick(boxes[0], L"/E3")});
  for (const OdDbObjectId& box : boxes)
    qvhostAddToPickFirst(box);
  // No picks follow the command name; the pick-first set has to serve as the whole selection.
  run({L"XEDGES"});
  EXPECT_TRUE(printed(L"\n3 found"));
  // One line from the earlier edge pick and 3 · 12 from the boxes. If the picked edge stuck to the
  // first box, that box would give fewer than its 12.
  EXPECT_EQ(idsOf<OdDbLine>().size(), 1u + 36u);
}

TEST_F(XEdges, SelectionsWithoutEdgeSourcesOrCancelledPostNothing) {
  const OdDbObjectId lone = addToModelSpace(line({0, 0, 0}, {1, 0, 0}));
  xedges({pick(lone)});
  // The single line is the one added by the test itself, so a count of 1 means nothing was posted.
  EXPECT_EQ(idsOf<OdDbLine>().size(), 1u);
  EXPECT_FALSE(printed(L"does not have any edges"));

  const OdDbObjectId box = addBox();
  // The box is already picked when the cancel comes, and its edges must still not be posted.
  run({L"XEDGES", pick(box).c_str(), L"^C"});
  EXPECT_EQ(idsOf<OdDbLine>().size(), 1u);
}

}  // namespace
