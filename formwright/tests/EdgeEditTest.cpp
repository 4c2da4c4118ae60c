// CHAMFEREDGE and FILLETEDGE driven from the command line: edges of boxes
// and cylinders picked one by one or by face loops, the solids' volumes
// against closed forms, refused picks, previews, and failed edits that
// leave the solid and the remembered sizes alone.
#include <cmath>
#include <functional>
#include <memory>

#include "CommandFixture.h"
#include "oda/DbCircle.h"
#include "oda/DbFiler.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/DbSweptSurface.h"
#include "oda/GeMatrix3d.h"
#include "oda/ModellerFaults.h"
#include "sharedkit/tvutads.h"

namespace {

class EdgeEdits : public CommandFixture {
protected:
  void TearDown() override {
    console().setSink(nullptr);
    CommandFixture::TearDown();
  }

  static OdDbObjectId addSolid(const std::function<OdResult(OdDb3dSolid&)>& make,
                               const OdGeVector3d& at = OdGeVector3d()) {
    auto* solid = new OdDb3dSolid;
    EXPECT_EQ(make(*solid), eOk);
    solid->transformBy(OdGeMatrix3d::translation(at));
    const OdDbObjectId id = addToModelSpace(solid);
    // The history node a pick reads is made now, so that the images taken
    // before a command already hold it.
    OdDb3dSolid* added = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(added, id, OdDb::kForRead), eOk);
    qvdbGetSolidShHistoryNode(added);
    added->close();
    return id;
  }
  // A 2 x 3 x 4 box centred on the point.
  static OdDbObjectId addBox(const OdGeVector3d& at = OdGeVector3d()) {
    return addSolid([](OdDb3dSolid& s) { return s.createBox(2, 3, 4); }, at);
  }
  // A cylinder of radius 2 from z = -2 to z = 2.
  static OdDbObjectId addCylinder() {
    return addSolid([](OdDb3dSolid& s) { return s.createFrustum(4, 2, 2, 2); });
  }

  // The number of the solid's edge that the test finds by its curve.
  static int edgeWhere(const OdDbObjectId& id, const std::function<bool(const OdDbEntity*)>& fits) {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, id, OdDb::kForRead), eOk);
    int found = 0;
    for (int i = 1; i <= solid->numEdges() && !found; ++i) {
      std::unique_ptr<OdDbEntity> curve(
          solid->subentPtr(OdDbFullSubentPath(id, OdDbSubentId(OdDb::kEdgeSubentType, i))));
      if (curve && fits(curve.get()))
        found = i;
    }
    solid->close();
    EXPECT_NE(found, 0);
    return found;
  }
  static int lineEdge(const OdDbObjectId& id, const OdGePoint3d& a, const OdGePoint3d& b) {
    return edgeWhere(id, [&](const OdDbEntity* e) {
      auto* line = odrxCast<OdDbLine>(e);
      return line && ((line->startPoint().isEqualTo(a) && line->endPoint().isEqualTo(b)) ||
                      (line->startPoint().isEqualTo(b) && line->endPoint().isEqualTo(a)));
    });
  }
  static int circleEdgeAt(const OdDbObjectId& id, double z) {
    return edgeWhere(id, [&](const OdDbEntity* e) {
      auto* circle = odrxCast<OdDbCircle>(e);
      return circle && std::fabs(circle->center().z - z) < 1e-9;
    });
  }
  // "#H/E7@x,y,z": that edge picked at the point.
  static std::wstring edgePick(const OdDbObjectId& id, int edge, const wchar_t* at) {
    std::wstring pick = pickAt(id, at);
    return pick.substr(0, pick.find(L'@')) + L"/E" + std::to_wstring(edge) + pick.substr(pick.find(L'@'));
  }
  // The edge of the 2 x 3 x 4 box along X at that side (y) and height (z).
  static std::wstring boxEdgePick(const OdDbObjectId& id, double y, double z, const wchar_t* at) {
    return edgePick(id, lineEdge(id, OdGePoint3d(-1, y, z), OdGePoint3d(1, y, z)), at);
  }

  static void runLines(const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines)
      console().pushInput(line);
    QvHost::instance().runScript();
  }
  static double volumeOf(const OdDbObjectId& id) {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, id, OdDb::kForRead), eOk);
    double volume = 0, moments[3], products[3], principal[3], radii[3];
    OdGePoint3d centroid;
    OdGeVector3d axes[3];
    OdGeExtents3d extents;
    solid->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
    solid->close();
    return volume;
  }
  static std::vector<uint8_t> filerImage(const OdDbObjectId& id) {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, id, OdDb::kForRead), eOk);
    OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, nullptr);
    solid->dwgOutFields(&filer);
    solid->close();
    return filer.buffer();
  }
  // The area of the planar face at the top of the box (z = 2).
  static double areaOfFaceAtTop(const OdDbObjectId& id) {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, id, OdDb::kForRead), eOk);
    double area = 0;
    for (int i = 1; i <= solid->numFaces(); ++i) {
      std::unique_ptr<OdDbEntity> face(
          solid->subentPtr(OdDbFullSubentPath(id, OdDbSubentId(OdDb::kFaceSubentType, i))));
      auto* region = odrxCast<OdDbRegion>(face.get());
      OdGeExtents3d extents;
      if (region && region->getGeomExtents(extents) == eOk && std::fabs(extents.minPoint().z - 2) < 1e-9 &&
          std::fabs(extents.maxPoint().z - 2) < 1e-9)
        region->getArea(area);
    }
    solid->close();
    return area;
  }
  static double realVar(const wchar_t* name) {
    double value = -1;
    tvutads::getVar(name, value);
    return value;
  }
};

constexpr double kBoxVolume = 24;
constexpr double kCylinderVolume = M_PI * 4 * 4;
// The cross-section a fillet of radius r takes off a right-angled edge,
// and how far its centroid lies from the edge's faces.
double filletSection(double r) {
  return (1 - M_PI / 4) * r * r;
}
double filletCentroidDepth(double r) {
  return r * (10 - 3 * M_PI) / (12 - 3 * M_PI);
}

TEST_F(EdgeEdits, EdgesOfBoxesAndCylindersLoseClosedFormVolumes) {
  struct Case {
    const char* label;
    bool cylinder;
    std::vector<const wchar_t*> before;  // after the command name
    double removed;
    const wchar_t* variable;
    double remembered;
  };
  const double r = 0.5, d1 = 0.5, d2 = 0.3;
  const std::vector<Case> cases = {
      {"fillet of a box edge", false, {L"FILLETEDGE", L"Radius", L"0.5"}, filletSection(r) * 2, L"FILLETRAD", r},
      {"fillet of a box edge picked after Chain", false, {L"FILLETEDGE", L"Radius", L"0.5", L"Chain"},
       filletSection(r) * 2, L"FILLETRAD", r},
      {"chamfer of a box edge", false, {L"CHAMFEREDGE", L"Distance", L"0.5", L"0.3"}, d1 * d2 / 2 * 2, L"CHAMFERB",
       d2},
      // NaN and infinity are asked again.
      {"fillet radius after NaN", false, {L"FILLETEDGE", L"Radius", L"nan", L"-inf", L"0.5"}, filletSection(r) * 2,
       L"FILLETRAD", r},
      {"chamfer distances after NaN", false, {L"CHAMFEREDGE", L"Distance", L"NaN", L"0.5", L"1e999", L"0.3"},
       d1 * d2 / 2 * 2, L"CHAMFERB", d2},
      {"fillet of a cylinder's top", true, {L"FILLETEDGE", L"Radius", L"0.5"},
       2 * M_PI * (2 - filletCentroidDepth(r)) * filletSection(r), L"FILLETRAD", r},
      {"chamfer of a cylinder's top", true, {L"CHAMFEREDGE", L"Distance", L"0.5", L"0.5"},
       2 * M_PI * (2 - d1 / 3) * d1 * d1 / 2, L"CHAMFERA", d1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    const OdDbObjectId solid = c.cylinder ? addCylinder() : addBox();
    std::vector<std::wstring> lines(c.before.begin(), c.before.end());
    lines.push_back(c.cylinder ? edgePick(solid, circleEdgeAt(solid, 2), L"2,0,2")
                               : boxEdgePick(solid, -1.5, 2, L"0,-1.5,2"));
    lines.insert(lines.end(), {L"", L""});
    runLines(lines);
    EXPECT_NEAR(volumeOf(solid), (c.cylinder ? kCylinderVolume : kBoxVolume) - c.removed, 1e-4);
    EXPECT_DOUBLE_EQ(realVar(c.variable), c.remembered);
    EXPECT_EQ(idsOf<OdDb3dSolid>().size(), 1u) << "the temporary copy is gone";
    TearDown();
  }
}

TEST_F(EdgeEdits, ChamferTakesTheFaceTheEdgesShareAsItsFirstSide) {
  // Two edges of the top face: the top loses 0.4 on each long side, the
  // side faces only 0.1 of their height.
  tvutads::setVar(L"CHAMFERA", 0.4);
  tvutads::setVar(L"CHAMFERB", 0.1);
  const OdDbObjectId box = addBox(), other = addBox(OdGeVector3d(0, 10, 0));
  runLines({L"CHAMFEREDGE", boxEdgePick(box, -1.5, 2, L"0,-1.5,1.99"), boxEdgePick(box, 1.5, 2, L"0,1.5,2"), L"",
            L""});
  EXPECT_TRUE(printed(L"距离 1 = 0.4，距离 2 = 0.1"));
  EXPECT_NEAR(volumeOf(box), kBoxVolume - 2 * (0.4 * 0.1 / 2 * 2), 1e-6);
  EXPECT_NEAR(areaOfFaceAtTop(box), 2 * (3 - 2 * 0.4), 1e-6);
  // On the other box, a third edge that does not bound the face the first
  // two share is refused.
  const std::vector<uint8_t> image = filerImage(other);
  runLines({L"CHAMFEREDGE", boxEdgePick(other, 8.5, -2, L"0,8.5,-2"),
            edgePick(other, lineEdge(other, OdGePoint3d(1, 8.5, -2), OdGePoint3d(1, 11.5, -2)), L"1,10,-2"),
            edgePick(other, lineEdge(other, OdGePoint3d(-1, 8.5, -2), OdGePoint3d(-1, 8.5, 2)), L"-1,8.5,0"), L"",
            L"^C"});
  EXPECT_TRUE(printed(L"各条边必须属于同一个面。"));
  EXPECT_EQ(filerImage(other), image);
}

TEST_F(EdgeEdits, LoopPicksTakeTheFaceShownWhenAccepted) {
  // The face nearer the pick comes first; Next turns to the other one.
  struct Case {
    const char* label;
    const wchar_t* pick;
    std::vector<const wchar_t*> answers;
    double a, b;  // sides of the face whose loop is chamfered
  };
  const wchar_t* onFront = L"0,-1.5,1.9";
  const wchar_t* onTop = L"0,-1.4,2";
  const std::vector<Case> cases = {
      {"front face", onFront, {L""}, 2, 4},
      {"top face after Next", onFront, {L"Next", L"Accept"}, 2, 3},
      {"front face after Next twice", onFront, {L"Next", L"Next", L""}, 2, 4},
      {"top face", onTop, {L""}, 2, 3},
      {"front face after Next", onTop, {L"Next", L""}, 2, 4},
  };
  const double d = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    tvutads::setVar(L"CHAMFERA", d);
    tvutads::setVar(L"CHAMFERB", d);
    const OdDbObjectId box = addBox();
    std::vector<std::wstring> lines = {L"CHAMFEREDGE", L"Loop", boxEdgePick(box, -1.5, 2, c.pick)};
    lines.insert(lines.end(), c.answers.begin(), c.answers.end());
    lines.insert(lines.end(), {L"", L""});
    runLines(lines);
    // The loop's chamfers meet in mitres: a frustum's rim comes off.
    EXPECT_NEAR(volumeOf(box), kBoxVolume - (d * d * (c.a + c.b) - 4 * d * d * d / 3), 1e-6);
    TearDown();
  }
}

TEST_F(EdgeEdits, FilletLoopsAddToTheEdgesPickedBefore) {
  const OdDbObjectId box = addBox();
  runLines({L"FILLETEDGE", L"Radius", L"0.25", boxEdgePick(box, -1.5, -2, L"0,-1.5,-2"), L"Loop",
            boxEdgePick(box, 1.5, 2, L"0,1.5,2"), L"Next", L"", L"", L""});
  EXPECT_TRUE(printed(L"已选定 5 个边用于圆角。"));
  EXPECT_LT(volumeOf(box), kBoxVolume - filletSection(0.25) * 2 * 3);
  EXPECT_TRUE(odGsHighlightedPaths(box).isEmpty());
}

TEST_F(EdgeEdits, PicksOnSpheresAndSecondSolidsAreRefused) {
  struct Case {
    const wchar_t* command;
    const wchar_t* severalBodies;
  };
  for (const Case& c : {Case{L"FILLETEDGE", L"无法圆角多个主体。"}, Case{L"CHAMFEREDGE", L"不允许对多个体进行倒角。"}}) {
    SCOPED_TRACE(std::string(c.command, c.command + wcslen(c.command)));
    SetUp();
    const OdDbObjectId sphere = addSolid([](OdDb3dSolid& s) { return s.createSphere(1); }, OdGeVector3d(10, 0, 0));
    const OdDbObjectId first = addBox(), second = addBox(OdGeVector3d(0, 10, 0));
    const int sphereEdge = edgeWhere(sphere, [](const OdDbEntity*) { return true; });
    const std::vector<uint8_t> sphereImage = filerImage(sphere), secondImage = filerImage(second);
    runLines({c.command, edgePick(sphere, sphereEdge, L"10,0,1"), boxEdgePick(first, -1.5, 2, L"0,-1.5,2"),
              boxEdgePick(second, 8.5, 2, L"0,8.5,2"), L"", L""});
    EXPECT_TRUE(printed(c.severalBodies));
    EXPECT_FALSE(printed(L"边选择无效。")) << "the sphere pick is ignored silently";
    EXPECT_LT(volumeOf(first), kBoxVolume);
    EXPECT_EQ(filerImage(second), secondImage);
    EXPECT_EQ(filerImage(sphere), sphereImage);
    TearDown();
  }
}

TEST_F(EdgeEdits, CancelErasesThePreviewsAndKeepsTheSolid) {
  struct Case {
    const char* label;
    const wchar_t* command;
    bool cylinder;
    bool loop;  // cancelled at the Accept/Next question, before any preview
    const wchar_t* nothingDone;
  };
  const std::vector<Case> cases = {
      {"fillet, box", L"FILLETEDGE", false, false, L"没有要计算的圆角。"},
      {"chamfer, box", L"CHAMFEREDGE", false, false, L"没有要倒角的边。"},
      {"fillet, cylinder", L"FILLETEDGE", true, false, L"没有要计算的圆角。"},
      {"chamfer, cylinder", L"CHAMFEREDGE", true, false, L"没有要倒角的边。"},
      {"fillet, loop question", L"FILLETEDGE", false, true, L"没有要计算的圆角。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    const OdDbObjectId solid = c.cylinder ? addCylinder() : addBox();
    const std::vector<uint8_t> image = filerImage(solid);
    size_t mostPreviews = 0;
    console().setSink([&](const std::wstring&) { mostPreviews = std::max(mostPreviews, idsOf<OdDbSweptSurface>().size()); });
    std::vector<std::wstring> lines = {c.command};
    if (c.loop)
      lines.push_back(L"Loop");
    lines.push_back(c.cylinder ? edgePick(solid, circleEdgeAt(solid, -2), L"2,0,-2")
                               : boxEdgePick(solid, 1.5, -2, L"0,1.5,-2"));
    lines.push_back(L"^C");
    runLines(lines);
    console().setSink(nullptr);
    EXPECT_EQ(mostPreviews, c.loop ? 0u : 1u);
    EXPECT_TRUE(idsOf<OdDbSweptSurface>().empty());
    EXPECT_TRUE(printed(c.nothingDone));
    EXPECT_EQ(filerImage(solid), image);
    EXPECT_TRUE(odGsHighlightedPaths(solid).isEmpty());
    TearDown();
  }
}

TEST_F(EdgeEdits, FailedEditsLeaveTheSolidAndTheRememberedSizes) {
  // A modeller that gives up at the final edit, after the accepted copy was
  // made; and a radius larger than the box allows, refused on the copy.
  struct Case {
    const char* label;
    std::vector<const wchar_t*> before;
    std::vector<const wchar_t*> after;  // after the pick
    bool failFinalStep;
    const wchar_t* message;
    const wchar_t* variable;
  };
  const std::vector<Case> cases = {
      {"chamfer, final step fails", {L"CHAMFEREDGE"}, {L"", L""}, true, L"未能倒角。", L"CHAMFERA"},
      {"fillet, final step fails", {L"FILLETEDGE"}, {L"", L""}, true, L"圆角失败。", L"FILLETRAD"},
      {"fillet, radius too large", {L"FILLETEDGE", L"Radius", L"5"}, {L""}, false, L"圆角失败。", L"FILLETRAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    const OdDbObjectId box = addBox();
    const std::vector<uint8_t> image = filerImage(box);
    if (c.failFinalStep)
      console().setSink([](const std::wstring& text) {
        if (text.find(L"按 Enter 键接受") != std::wstring::npos)
          odFailNextModellerStep();
      });
    std::vector<std::wstring> lines(c.before.begin(), c.before.end());
    lines.push_back(boxEdgePick(box, -1.5, 2, L"0,-1.5,2"));
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    runLines(lines);
    console().setSink(nullptr);
    EXPECT_TRUE(printed(c.message));
    EXPECT_EQ(filerImage(box), image);
    EXPECT_EQ(realVar(c.variable), 0.0);
    EXPECT_EQ(idsOf<OdDb3dSolid>().size(), 1u);
    TearDown();
  }
}

}  // namespace
