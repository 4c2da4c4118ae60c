// REVOLVE: profiles turned into solids of the volume Pappus gives or into
// revolved surfaces, the axis by points, object and UCS letter, the angle
// rules, the refusals and their counts, DELOBJ, and cancels and failures
// that must leave the drawing as it was.
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "oda/DbFace.h"
#include "oda/DbRegion.h"
#include "oda/DbRevolvedSurface.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"
#include "host/Ucs.h"

namespace {

using test_entities::circle;
using test_entities::line;
using test_entities::polyline;

// The rectangle x 2..4, y 0..3: area 6 whose centroid lies 3 from the Y
// axis, so a whole turn about Y makes 2 pi 3 6 = 36 pi.
OdDbEntity* rectangle() {
  return polyline({{2, 0}, {4, 0}, {4, 3}, {2, 3}}, true);
}

OdDbEntity* face(const std::vector<OdGePoint3d>& corners) {
  auto* made = new OdDbFace;
  for (int i = 0; i < 4; ++i)
    made->setVertexAt(i, corners[static_cast<size_t>(i)]);
  return made;
}

// The rectangle's corners as a 2D solid or trace (corners 0, 1, 3, 2 go
// round its outline).
template <class T>
OdDbEntity* quad() {
  auto* made = new T;
  made->setPointAt(0, {2, 0, 0});
  made->setPointAt(1, {4, 0, 0});
  made->setPointAt(2, {2, 3, 0});
  made->setPointAt(3, {4, 3, 0});
  return made;
}

struct Made {
  std::vector<MadeSolid> solids;
  std::vector<double> surfaceAreas;
};

class Revolve : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    setShortVar(L"DELOBJ", 0);
  }

  // Revolves the entity (added to model space) by the script that follows
  // the pick.
  OdDbObjectId revolve(OdDbEntity* profile, std::vector<const wchar_t*> tail) {
    const OdDbObjectId id = addToModelSpace(profile);
    pick = pickAt(id, L"0,0,0");
    std::vector<const wchar_t*> lines = {L"REVOLVE", pick.c_str(), L""};
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
    return id;
  }

  static Made made() {
    Made result;
    result.solids = solids();
    result.surfaceAreas = areasOf<OdDbRevolvedSurface>();
    return result;
  }

  static bool erased(const OdDbObjectId& id) { return id.isErased(); }

  std::wstring pick;
};

struct ProfileCase {
  const char* name;
  std::function<OdDbEntity*()> profile;
  std::vector<const wchar_t*> tail;  // after the pick and Enter
  double volume;                     // of the one solid; negative: a surface instead
  double surfaceArea;
  // The revolution and start angles the solid records; not looked at
  // when both are 0.
  double revolution = 0, start = 0;
};

TEST_F(Revolve, ProfilesTurnIntoSolidsByPappusOrIntoRevolvedSurfaces) {
  const double pi = M_PI;
  const std::vector<ProfileCase> cases = {
      {"circle about Y", [] { return circle({3, 0, 0}, 1); }, {L"Y", L""}, 2 * pi * 3 * pi, 0},
      {"rectangle about Y", rectangle, {L"Y", L""}, 36 * pi, 0},
      {"rectangle about two points", rectangle, {L"0,0", L"0,5", L""}, 36 * pi, 0},
      {"rectangle a quarter turn", rectangle, {L"Y", L"90"}, 9 * pi, 0, pi / 2, 0},
      {"rectangle with a start angle", rectangle, {L"Y", L"ST", L"45", L"180"}, 18 * pi, 0, pi, pi / 4},
      {"angle 0 is a whole turn", rectangle, {L"Y", L"0"}, 36 * pi, 0, 2 * pi, 0},
      {"angle 400 is a whole turn", rectangle, {L"Y", L"400"}, 36 * pi, 0, 2 * pi, 0},
      {"a tiny negative angle is a whole turn", rectangle, {L"Y", L"-0.000001"}, 36 * pi, 0, -2 * pi, 0},
      {"a start angle of 0 is a whole turn", rectangle, {L"Y", L"ST", L"0", L""}, 36 * pi, 0, 2 * pi, 2 * pi},
      {"Enter at the start angle is 0", rectangle, {L"Y", L"ST", L"", L""}, 36 * pi, 0, 2 * pi, 0},
      {"circle about X", [] { return circle({0, 3, 0}, 1); }, {L"X", L""}, 2 * pi * 3 * pi, 0},
      // Open, both ends on the axis: closed along it into a cylinder.
      {"open polyline ending on the axis",
       [] { return polyline({{0, 0}, {2, 0}, {2, 3}, {0, 3}}, false); },
       {L"Y", L""},
       12 * pi,
       0},
      {"region of the rectangle", [] {
         std::vector<OdDbEntity*> curves = {rectangle()};
         std::vector<OdDbRegion*> regions;
         OdDbRegion::createFromCurves(curves, regions);
         delete curves[0];
         return static_cast<OdDbEntity*>(regions.at(0));
       },
       {L"Y", L""}, 36 * pi, 0},
      {"3D face", [] { return face({{2, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 3, 0}}); }, {L"Y", L""}, 36 * pi, 0},
      {"2D solid", quad<OdDbSolid>, {L"Y", L""}, 36 * pi, 0},
      {"trace", quad<OdDbTrace>, {L"Y", L""}, 36 * pi, 0},
      // Its outline only: the sides of a tube 3 from the axis.
      {"3D face in Surface mode", [] { return face({{2, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 3, 0}}); },
       {L"MO", L"SU", L"Y", L""}, -1, 2 * pi * 3 * 10},
      // Open off the axis: a surface in either mode.
      {"line off the axis", [] { return line({2, 0, 0}, {2, 3, 0}); }, {L"Y", L""}, -1, 2 * pi * 2 * 3},
      {"circle in Surface mode", [] { return circle({3, 0, 0}, 1); }, {L"MO", L"SU", L"Y", L""}, -1, 4 * pi * pi * 3},
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.name);
    clearDrawing();
    const OdDbObjectId id = addToModelSpace(c.profile());
    pick = pickAt(id, L"0,0,0");
    // The mode keyword comes before the pick.
    std::vector<const wchar_t*> lines = {L"REVOLVE"};
    auto tail = c.tail;
    if (std::wstring(tail[0]) == L"MO") {
      lines.insert(lines.end(), tail.begin(), tail.begin() + 2);
      tail.erase(tail.begin(), tail.begin() + 2);
    }
    lines.push_back(pick.c_str());
    lines.push_back(L"");
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
    const Made result = made();
    if (c.volume >= 0) {
      ASSERT_EQ(result.solids.size(), 1u);
      EXPECT_NEAR(result.solids[0].volume, c.volume, 1e-6 * c.volume);
      EXPECT_TRUE(result.solids[0].valid);
      EXPECT_EQ(result.solids[0].record.className, OdString(L"AcDbShRevolve"));
      if (c.revolution != 0 || c.start != 0) {
        EXPECT_NEAR(result.solids[0].record.numbers[0], c.revolution, 1e-12);
        EXPECT_NEAR(result.solids[0].record.numbers[1], c.start, 1e-12);
      }
      EXPECT_TRUE(result.surfaceAreas.empty());
    } else {
      EXPECT_TRUE(result.solids.empty());
      ASSERT_EQ(result.surfaceAreas.size(), 1u);
      EXPECT_NEAR(result.surfaceAreas[0], c.surfaceArea, 1e-6 * c.surfaceArea);
    }
    EXPECT_FALSE(erased(id));
    // Back to Solid mode for the next case.
    run({L"REVOLVE", L"MO", L"SO", L"^C"});
  }
}

TEST_F(Revolve, AnAxisObjectRunsAwayFromTheEndPickedNear) {
  // A quarter turn about +Y carries the rectangle to negative Z, about -Y
  // to positive Z.
  for (bool nearStart : {true, false}) {
    SCOPED_TRACE(nearStart ? "picked near the start" : "picked near the end");
    clearDrawing();
    const OdDbObjectId axis = addToModelSpace(line({0, 0, 0}, {0, 5, 0}));
    const std::wstring axisPick = pickAt(axis, nearStart ? L"0,0.5" : L"0,4.5");
    revolve(rectangle(), {L"O", axisPick.c_str(), L"90"});
    std::vector<MadeSolid> found = solids();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].min.z, nearStart ? -4 : 0, 1e-6);
    EXPECT_NEAR(found[0].max.z, nearStart ? 0 : 4, 1e-6);
    // Enter chooses Object too; Reverse turns the axis over.
    run({L"REVOLVE", pick.c_str(), L"", L"", axisPick.c_str(), L"R", L"90"});
    found = solids();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[1].min.z, nearStart ? 0 : -4, 1e-6);
  }
}

TEST_F(Revolve, RefusedProfilesAndAxesAreCountedAndSaidSo) {
  // A circle across the axis can't turn: alone 4023, with another 4024.
  revolve(circle({0.5, 0, 0}, 1), {L"Y", L""});
  EXPECT_TRUE(printed(L"\n无法旋转选定的对象。"));
  EXPECT_TRUE(solids().empty());

  console().clearTranscript();
  const OdDbObjectId good = addToModelSpace(circle({3, 0, 0}, 1));
  const OdDbObjectId bad = addToModelSpace(circle({-0.5, 0, 0}, 1));
  const std::wstring goodPick = pickAt(good, L"3,1"), badPick = pickAt(bad, L"0,1");
  run({L"REVOLVE", goodPick.c_str(), badPick.c_str(), L"", L"Y", L""});
  EXPECT_TRUE(printed(L"\n无法旋转 1 个选定的对象。"));
  EXPECT_EQ(solids().size(), 1u);

  // Square to the axis, a closed profile sweeps nothing.
  console().clearTranscript();
  revolve(circle({3, 0, 0}, 1), {L"Z", L""});
  EXPECT_TRUE(printed(L"\n无法旋转选定的对象。"));
  EXPECT_EQ(solids().size(), 1u);

  // A 3D face whose corners are in no plane is refused before the axis.
  console().clearTranscript();
  revolve(face({{2, 0, 0}, {4, 0, 0}, {4, 3, 1}, {2, 3, 0}}), {L"^C"});
  EXPECT_TRUE(printed(L"\n不能旋转非平面图元。"));
  EXPECT_EQ(solids().size(), 1u);

  const int before = liveEntities();
  console().clearTranscript();
  revolve(rectangle(), {L"0,0", L"0,0"});
  EXPECT_TRUE(printed(L"\n不允许零长度轴。"));
  const OdDbObjectId closed = addToModelSpace(circle({10, 10, 0}, 1));
  const std::wstring closedPick = pickAt(closed, L"10,11");
  run({L"REVOLVE", pick.c_str(), L"", L"O", closedPick.c_str()});
  EXPECT_TRUE(printed(L"\n不能从闭合曲线或边中获取轴方向。"));
  EXPECT_EQ(liveEntities(), before + 2);
}

// A face of a box picked as #H/F1 (its side at x = -1, 3 x 4) turns about
// a line in its plane 3 from its middle; the box stays whatever DELOBJ
// says.
TEST_F(Revolve, AFaceOfASolidRevolvesAndTheSolidStays) {
  setShortVar(L"DELOBJ", 1);
  auto* box = new OdDb3dSolid;
  ASSERT_EQ(box->createBox(2, 3, 4), eOk);
  const OdDbObjectId boxId = addToModelSpace(box);
  std::wstring facePick = pickAt(boxId, L"0,0,0");
  facePick = facePick.substr(0, facePick.find(L'@')) + L"/F1";
  run({L"REVOLVE", facePick.c_str(), L"", L"-1,0,3", L"-1,1,3", L""});
  const std::vector<MadeSolid> found = solids();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(found[1].volume, 2 * M_PI * 3 * 12, 1e-6);
  EXPECT_TRUE(found[1].valid);
  EXPECT_FALSE(erased(boxId));
}

TEST_F(Revolve, CancelAnywhereOrAFailedPostLeavesTheDrawingAsItWas) {
  setShortVar(L"DELOBJ", 1);
  const OdDbObjectId profile = addToModelSpace(rectangle());
  const OdDbObjectId axis = addToModelSpace(line({0, 0, 0}, {0, 5, 0}));
  const std::wstring p = pickAt(profile, L"2,1"), a = pickAt(axis, L"0,1");
  OdGeMatrix3d ucsBefore;
  qvedGetCurrentUCS(ucsBefore);
  setShortVar(L"SURFACEASSOCIATIVITY", 1);
  for (const std::vector<const wchar_t*>& script : std::vector<std::vector<const wchar_t*>>{
           {L"REVOLVE", L"^C"},
           {L"REVOLVE", L"MO", L"^C"},
           {L"REVOLVE", p.c_str(), L"", L"^C"},
           {L"REVOLVE", p.c_str(), L"", L"0,0", L"^C"},
           {L"REVOLVE", p.c_str(), L"", L"O", L"^C"},
           {L"REVOLVE", p.c_str(), L"", L"O", a.c_str(), L"^C"},
           {L"REVOLVE", p.c_str(), L"", L"Y", L"^C"},
           {L"REVOLVE", p.c_str(), L"", L"Y", L"R", L"^C"},
           {L"REVOLVE", p.c_str(), L"", L"Y", L"ST", L"^C"},
           {L"REVOLVE", p.c_str(), L"", L"Y", L"ST", L"10", L"^C"},
       }) {
    run(script);
    EXPECT_EQ(liveEntities(), 2) << label(script);
    EXPECT_FALSE(erased(profile)) << label(script);
    OdDbEntity* entity = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(entity, profile, OdDb::kForRead), eOk);
    EXPECT_EQ(entity->visibility(), OdDb::kVisible) << label(script);
    entity->close();
    OdGeMatrix3d ucs;
    qvedGetCurrentUCS(ucs);
    EXPECT_TRUE(ucs.isEqualTo(ucsBefore)) << label(script);
  }

  // Model space held open for read: nothing can be posted, the profile is
  // counted as failed and stays.
  console().clearTranscript();
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForRead);
  run({L"REVOLVE", p.c_str(), L"", L"Y", L""});
  space->close();
  EXPECT_TRUE(printed(L"\n无法旋转选定的对象。"));
  EXPECT_EQ(liveEntities(), 2);
  EXPECT_FALSE(erased(profile));
}

}  // namespace
