// SWEEP: profiles swept along lines and helices into solids of the
// expected volume or into swept surfaces; the start end chosen by the
// pick, Scale (and Reference), Twist and Bank; refusals and their counts;
// DELOBJ with sources that were only partly swept; modeller failures and
// cancels that leave the drawing as it was.
#include <cmath>
#include <functional>

#include "CommandFixture.h"
#include "oda/DbCircle.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbFace.h"
#include "oda/DbFiler.h"
#include "oda/DbHelix.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSolid.h"
#include "oda/DbSweptSurface.h"
#include "oda/ModellerFaults.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

// Shared by every expected value below, so the areas, volumes and the helix length are all worked
// out from one figure.
const double kPi = M_PI;

// Like the other builders here, it returns a new entity outside any database. The caller owns it
// until addToModelSpace takes it, or hands it to regionOf, which deletes it.
OdDbEntity* circle(double x, double y, double radius) {
  auto* made = new OdDbCircle;
  made->setCenter({x, y, 0});
  made->setRadius(radius);
  return made;
}

// Vertices go in at index i, so the outline runs in the order of the list. Closed outlines leave
// out the repeated first point, because setClosed adds the last edge.
OdDbPolyline* polyline(const std::vector<OdGePoint2d>& points, bool closed) {
  auto* made = new OdDbPolyline;
  for (unsigned i = 0; i < points.size(); ++i)
    made->addVertexAt(i, points[i]);
  made->setClosed(closed);
  return made;
}

// Centred on the origin, so a twist about the centre moves the corners evenly. Side 2 puts them at
// (1, 1) and its mirror images, each sqrt 2 from the centre, which is the reach the twist test
// expects.
OdDbEntity* square(double side) {
  const double h = side / 2;
  return polyline({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true);
}

OdDbEntity* line(const OdGePoint3d& a, const OdGePoint3d& b) {
  auto* made = new OdDbLine;
  made->setStartPoint(a);
  made->setEndPoint(b);
  return made;
}

// The path of most cases: 10 along X, away from the profiles at the origin.
OdDbEntity* straightPath() {
  // The path lies in the XY plane, the plane the flat profiles are drawn in. Most cases therefore
  // need the sweep to turn the profile across the path, and the refusal with A and N depends on
  // this layout: moving the path out of the plane would take the reason for the refusal away.
  return line({20, 0, 0}, {30, 0, 0});
}

// One turn of radius 5 rising 10: 2 pi 5 across and 10 up.
OdDbEntity* helixPath() {
  // Equal base and top radii make the helix cylindrical, so its length has the simple closed form
  // used for kHelixLength. The turn count is the constrained quantity, so one turn spans the whole
  // height of 10.
  auto* helix = new OdDbHelix;
  helix->setAxisPoint({20, 0, 0});
  helix->setBaseRadius(5);
  helix->setTopRadius(5);
  helix->setConstrain(OdDbHelix::kTurns);
  helix->setTurns(1);
  helix->setHeight(10);
  return helix;
}
// Unrolled, one turn is the hypotenuse of a right triangle: sqrt(31.416^2 + 10^2) is about 32.97.
// A circle of radius 0.5 swept along it should hold about 0.785 * 32.97 = 25.9.
const double kHelixLength = std::sqrt(std::pow(2 * kPi * 5, 2) + 100);

// Takes over the curves and deletes them once the region is made, so callers can pass freshly
// built entities inline. The caller owns the region that comes back.
OdDbRegion* regionOf(std::vector<OdDbEntity*> curves) {
  std::vector<OdDbRegion*> regions;
  EXPECT_EQ(OdDbRegion::createFromCurves(curves, regions), eOk);
  for (OdDbEntity* curve : curves)
    delete curve;
  // Only the first region is handed back. The others have no owner but this function and would
  // leak.
  for (size_t i = 1; i < regions.size(); ++i)
    delete regions[i];
  // at() throws on an empty list, so a failed creation ends the test here and not with a read past
  // the end.
  return regions.at(0);
}

// A region of two separate areas: the two faces of an extruded L read
// back as one region.
OdDbEntity* twoAreaRegion() {
  // The open L has two legs of length 2. Extruded 3 up they become two 2 x 3 faces at right
  // angles, one in the plane y = 0 and one in x = 2, so no single plane holds both areas.
  std::unique_ptr<OdDbEntity> corner(polyline({{0, 0}, {2, 0}, {2, 2}}, false));
  OdDbExtrudedSurface surface;
  OdDbSweepOptions options;
  EXPECT_EQ(surface.createExtrudedSurface(corner.get(), {0, 0, 3}, options), eOk);
  // The surface's fields are written to memory and read back into a region object, which gives the
  // region the surface's two faces. The filer gets its own buffer again between writing and
  // reading.
  OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, nullptr);
  surface.dwgOutFields(&filer);
  auto* region = new OdDbRegion;
  filer.setBuffer(filer.buffer());
  EXPECT_EQ(region->dwgInFields(&filer), eOk);
  // Exploding proves the fixture before a test relies on it: with one area, the case where only
  // one of two is swept could not arise. The pieces are new entities owned here, so they are
  // deleted.
  std::vector<OdDbEntity*> pieces;
  EXPECT_EQ(region->explode(pieces), eOk);
  EXPECT_EQ(pieces.size(), 2u) << "the fixture is a region of two areas";
  for (OdDbEntity* piece : pieces)
    delete piece;
  return region;
}

// A copy of one solid's figures, taken while it is open, so tests can check them after it has been
// closed or the drawing has been cleared.
struct Measured {
  double volume = 0;
  OdGePoint3d centroid;
  OdGeExtents3d extents;
  bool valid = false;
};

class Sweep : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // Sources stay in the drawing unless a test sets another value. Tests that count solids rely
    // on this: a box whose face is swept is still there afterwards.
    setShortVar(L"DELOBJ", 0);
  }

  // Sweeps the profile along the path, both added to model space, picking
  // the profile (or its face) and then the path at pathAt after the
  // options.
  void sweep(OdDbEntity* profile, OdDbEntity* path, std::vector<const wchar_t*> options = {},
             const wchar_t* pathAt = L"21,0,0", const wchar_t* face = nullptr, std::vector<const wchar_t*> tail = {}) {
    // The ids are kept in members so that a test can ask after the run whether the profile or the
    // path was erased.
    profileId = addToModelSpace(profile);
    pathId = addToModelSpace(path);
    profilePick = pickAt(profileId, L"0,0,0");
    if (face)
      profilePick.insert(profilePick.find(L'@'), face);
    // pathAt decides which end of the path the sweep starts from. The profile's pick point has no
    // such role here and stays at the origin.
    pathPick = pickAt(pathId, pathAt);
    // The order is that of the prompts: profile, empty line to end the selection, options, path,
    // then answers to whatever follows the path. The pointers come from the member strings and are
    // taken only after the face has been inserted, since changing a string can move its text.
    std::vector<const wchar_t*> lines = {L"SWEEP", profilePick.c_str(), L""};
    lines.insert(lines.end(), options.begin(), options.end());
    lines.push_back(pathPick.c_str());
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
  }

  // Solids come in the order idsOf gives them. Where a box was drawn before the sweep, tests take
  // back() as the new solid.
  static std::vector<Measured> measuredSolids() {
    std::vector<Measured> found;
    for (const OdDbObjectId& id : idsOf<OdDb3dSolid>()) {
      OdDb3dSolid* solid = nullptr;
      oddbOpenObjectAs(solid, id, OdDb::kForRead);
      Measured m;
      // getMassProp fills all of these at once. Only the volume, centroid and extents are kept,
      // and the rest exist to satisfy the call.
      double moments[3], products[3], principal[3], radii[3];
      OdGeVector3d axes[3];
      solid->getMassProp(m.volume, m.centroid, moments, products, principal, axes, radii, m.extents);
      m.valid = solid->isValid();
      solid->close();
      found.push_back(m);
    }
    return found;
  }

  // One area for each swept surface, so the size of the list also tells how many were made.
  static std::vector<double> surfaceAreas() {
    std::vector<double> areas;
    for (const OdDbObjectId& id : idsOf<OdDbSweptSurface>()) {
      OdDbSweptSurface* surface = nullptr;
      oddbOpenObjectAs(surface, id, OdDb::kForRead);
      double area = 0;
      surface->getArea(area);
      areas.push_back(area);
      surface->close();
    }
    return areas;
  }

  // Skips erased ids, which the block's list can still hold. A result of 2 therefore means that
  // just a profile and a path are left, with nothing added.
  static int liveEntities() {
    int count = 0;
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForRead);
    for (const OdDbObjectId& id : space->entityIds())
      count += !id.isErased();
    space->close();
    return count;
  }

  // Erases the entities of model space and nothing else. Remembered command settings, such as the
  // sweep mode or the Bank default, live on into the next run.
  static void clearDrawing() {
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForRead);
    const auto ids = space->entityIds();
    // The block is closed before its entities are opened for write, so it is not held open while
    // they are erased.
    space->close();
    for (const OdDbObjectId& id : ids) {
      OdDbEntity* entity = nullptr;
      // Ids already erased, for instance by a DELOBJ case, are passed over, and one that will not
      // open is left as it is.
      if (!id.isErased() && oddbOpenObjectAs(entity, id, OdDb::kForWrite) == eOk) {
        entity->erase();
        entity->close();
      }
    }
  }

  // These describe the latest sweep() only. Each call overwrites them, so a test that sweeps twice
  // has to check the first result before the second call.
  OdDbObjectId profileId, pathId;
  std::wstring profilePick, pathPick;
};

// Relative to the expected value b, but never finer than for 1, so small or zero values get an
// absolute tolerance. With 1e-6, an expected 80 allows 8e-5 and an expected 0.5 allows 1e-6.
bool near(double a, double b, double relative) {
  return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b));
}

// The profile is a function and not an entity, because it has to be built after the drawing is
// cleared and its ownership passes to the database with each sweep.
struct ProfileCase {
  const char* name;
  std::function<OdDbEntity*()> profile;
  bool alongHelix;
  std::vector<const wchar_t*> options;
  double volume;       // of the one solid; negative: one swept surface instead
  double surfaceArea;  // of that surface
  // When set, the profile is a solid and this names the face to sweep. The solid itself stays, so
  // one more solid is expected in the drawing.
  const wchar_t* face = nullptr;
  // The helix cases loosen this to 1e-3, about 0.026 on their volume of 25.9.
  double tolerance = 1e-6;
};

TEST_F(Sweep, ProfilesSweepIntoSolidsOfTheirAreaTimesThePathOrIntoSurfaces) {
  // Each path along X is 10 long, so the volume is ten times the profile's area: the 2 x 4
  // rectangle gives 80, and the square with a hole (16 - pi) * 10, about 128.6. The open line of
  // length 2 sweeps an area of 20.
  const std::vector<ProfileCase> cases = {
      {"circle along a line", [] { return circle(0, 0, 1); }, false, {}, 10 * kPi, 0},
      {"rectangle along a line", [] { return polyline({{0, 0}, {2, 0}, {2, 4}, {0, 4}}, true); }, false, {},
       80, 0},
      {"region with a hole",
       [] { return regionOf({polyline({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, true), circle(0, 0, 1)}); },
       false, {}, (16 - kPi) * 10, 0},
      {"3D face with two equal corners is a triangle",
       [] {
         // Corners 2 and 3 coincide at (0, 3), leaving a right triangle with legs of 3: area 4.5,
         // volume 45.
         auto* face = new OdDbFace;
         for (int i = 0; i < 4; ++i)
           face->setVertexAt(i, i == 0 ? OdGePoint3d(0, 0, 0) : i == 1 ? OdGePoint3d(3, 0, 0) : OdGePoint3d(0, 3, 0));
         return face;
       },
       false, {}, 45, 0},
      {"2D solid of zigzag points is a square",
       [] {
         // A 2D solid takes its third and fourth points across from the first and second, so this
         // order describes a plain 2 x 2 square and not a bow tie: area 4, volume 40.
         auto* solid = new OdDbSolid;
         const OdGePoint3d points[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
         for (int i = 0; i < 4; ++i)
           solid->setPointAt(i, points[i]);
         return solid;
       },
       false, {}, 40, 0},
      {"face of a box",
       [] {
         // With equal sides it does not matter which face F1 is: each has area 4, so the sweep
         // holds 40.
         auto* box = new OdDb3dSolid;
         box->createBox(2, 2, 2);
         return box;
       },
       false, {}, 40, 0, L"/F1"},
      {"circle along a helix", [] { return circle(0, 0, 0.5); }, true, {}, 0.25 * kPi * kHelixLength, 0, nullptr,
       1e-3},
      {"banked circle along a helix", [] { return circle(0, 0, 0.5); }, true, {L"T", L"B"},
       0.25 * kPi * kHelixLength, 0, nullptr, 1e-3},
      {"open line makes a surface", [] { return line({0, 0, 0}, {0, 2, 0}); }, false, {}, -1, 20},
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one drawing, so it is emptied first and the counts below belong to this case
    // alone.
    clearDrawing();
    const size_t solidsBefore = c.face ? 1 : 0;
    sweep(c.profile(), c.alongHelix ? helixPath() : straightPath(), c.options, L"21,0,0", c.face);
    const std::vector<Measured> made = measuredSolids();
    // A negative volume marks the surface case: no solid may have been added, and the area is
    // checked in place of the volume.
    if (c.volume < 0) {
      EXPECT_EQ(made.size(), solidsBefore);
      ASSERT_EQ(surfaceAreas().size(), 1u);
      EXPECT_TRUE(near(surfaceAreas()[0], c.surfaceArea, c.tolerance)) << surfaceAreas()[0];
      continue;
    }
    ASSERT_EQ(made.size(), solidsBefore + 1);
    // A box used as the source comes first in the list, so the last entry is the swept solid.
    const Measured& solid = made.back();
    EXPECT_TRUE(solid.valid);
    EXPECT_TRUE(near(solid.volume, c.volume, c.tolerance)) << solid.volume << " expected " << c.volume;
    // The profile was drawn at x = 0. Extents from 20 to 30 show that it was carried to the path,
    // and not the path to the profile. The helix has no such simple bounds.
    if (!c.alongHelix) {
      EXPECT_TRUE(near(solid.extents.minPoint().x, 20, 1e-6));
      EXPECT_TRUE(near(solid.extents.maxPoint().x, 30, 1e-6));
    }
  }
  // Surface mode makes a closed profile a tube.
  clearDrawing();
  // The mode is set and the command then cancelled, yet the choice holds for the next run. This
  // comes after the table because those cases need solid mode.
  run({L"SWEEP", L"MO", L"SU", L"^C"});
  sweep(circle(0, 0, 1), straightPath());
  EXPECT_TRUE(measuredSolids().empty());
  ASSERT_EQ(surfaceAreas().size(), 1u);
  // The tube has no end caps: circumference 2 pi times length 10, about 62.8.
  EXPECT_TRUE(near(surfaceAreas()[0], 2 * kPi * 10, 1e-6));
}

TEST_F(Sweep, ThePickedEndStartsTheSweepAndScaleShrinksTowardsTheOther) {
  // A circle of radius 1 scaled to 0.5: a frustum whose centroid lies
  // 10 * 2.75 / 7 from its big end.
  const double frustum = kPi * 10 / 3 * (1 + 0.5 + 0.25), fromBigEnd = 10 * 2.75 / 7;
  struct Case {
    const char* name;
    std::vector<const wchar_t*> options;
    const wchar_t* pathAt;
    // The x of the end where the unscaled circle should sit: 20 is the path's start and 30 its
    // end.
    double bigEnd;
  };
  // A pick at the exact middle counts as the start. Reference divides the first length by the
  // second, so 2 then 4 gives the same 0.5 as typing it.
  for (const Case& c : std::vector<Case>{
           {"picked near the start", {L"S", L"0.5"}, L"21,0,0", 20},
           {"picked near the end", {L"S", L"0.5"}, L"29,0,0", 30},
           {"picked halfway starts at the start", {L"S", L"0.5"}, L"25,0,0", 20},
           {"Reference 2 then 4 is 0.5", {L"S", L"R", L"2", L"4"}, L"21,0,0", 20},
       }) {
    SCOPED_TRACE(c.name);
    clearDrawing();
    sweep(circle(0, 0, 1), straightPath(), c.options, c.pathAt);
    const std::vector<Measured> made = measuredSolids();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(near(made[0].volume, frustum, 1e-6)) << made[0].volume;
    // The volume, about 18.33, is the same whichever end is big, so only the centroid tells the
    // direction. It lies about 3.93 from the big end: at 23.93 when the sweep starts at 20, at
    // 26.07 when it starts at 30.
    const double expected = c.bigEnd == 20 ? 20 + fromBigEnd : 30 - fromBigEnd;
    EXPECT_TRUE(near(made[0].centroid.x, expected, 1e-6)) << made[0].centroid.x << " expected " << expected;
  }
}

TEST_F(Sweep, TwistTurnsTheFarEndAndBankIsRememberedForTheNextRun) {
  // A 2 x 2 square twisted by 45 degrees keeps its volume, and its far end
  // reaches out to sqrt 2 across the path.
  sweep(square(2), straightPath(), {L"T", L"45"});
  std::vector<Measured> made = measuredSolids();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0].valid);
  EXPECT_TRUE(near(made[0].volume, 40, 1e-3)) << made[0].volume;
  EXPECT_TRUE(near(made[0].extents.maxPoint().y, std::sqrt(2.0), 1e-3)) << made[0].extents.maxPoint().y;
  EXPECT_TRUE(near(made[0].extents.maxPoint().z, std::sqrt(2.0), 1e-3)) << made[0].extents.maxPoint().z;
  clearDrawing();
  // A run without T must give a straight prism again, reaching only to 1: the 45 degrees are not
  // carried over, unlike Bank below.
  sweep(square(2), straightPath());
  made = measuredSolids();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(near(made[0].extents.maxPoint().y, 1, 1e-6)) << "untwisted";

  // Starts at a value that is neither on nor off, so a variable that was never stored can't pass
  // for either.
  short bank = -1;
  const auto remembered = [&bank] {
    QvGlobalVarManager::instance()->get(L"g_KeyDefaultSweepIsBank", bank);
    return bank;
  };
  clearDrawing();
  sweep(circle(0, 0, 0.5), helixPath(), {L"T", L"B"});
  EXPECT_EQ(remembered(), 1);
  // The next run offers Bank as the default; a twist angle turns it off.
  console().clearTranscript();
  // The drawing is not cleared before this run, as only the prompt and the stored flag are
  // checked. The prompt is printed before 30 is read, so it still shows the default left by the
  // run before.
  sweep(circle(0, 0, 0.5), helixPath(), {L"T", L"30"});
  EXPECT_TRUE(printed(L"[倾斜(B)] <倾斜>: "));
  EXPECT_EQ(remembered(), 0);
}

TEST_F(Sweep, ABasePointIsThePointOfTheProfileBroughtToThePath) {
  // The circle's rim point (1, 0) goes onto the path: its axis runs 1 off
  // the path.
  sweep(circle(0, 0, 1), straightPath(), {L"B", L"1,0"});
  const std::vector<Measured> made = measuredSolids();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(near(made[0].volume, 10 * kPi, 1e-6));
  // The path runs along y = z = 0, so this is the distance between the solid's axis and the path.
  // Taking the distance keeps the check independent of the side to which the profile is turned.
  EXPECT_TRUE(near(std::hypot(made[0].centroid.y, made[0].centroid.z), 1, 1e-6))
      << made[0].centroid.y << ", " << made[0].centroid.z;
}

// Uses DELOBJ 2, which erases a path that is an entity of its own. Here the path is an edge, and
// erasing it would mean erasing the whole box.
TEST_F(Sweep, AnEdgeOfASolidIsAPathThatDelobjNeverErases) {
  setShortVar(L"DELOBJ", 2);
  auto* box = new OdDb3dSolid;
  box->createBox(4, 4, 4);
  const OdDbObjectId boxId = addToModelSpace(box);
  // The circle stands well away from the box, so the two source entities do not overlap.
  const OdDbObjectId profile = addToModelSpace(circle(20, 0, 0.5));
  const std::wstring profilePick = pickAt(profile, L"20.5,0,0");
  std::wstring edgePick = pickAt(boxId, L"0,0,0");
  // The edge name goes in front of the '@' that precedes the point, as sweep() does with a face. A
  // cube's edges are all 4 long, so the expected volume, 0.25 pi * 4, holds for whichever one E1
  // is.
  edgePick.insert(edgePick.find(L'@'), L"/E1");
  run({L"SWEEP", profilePick.c_str(), L"", edgePick.c_str()});
  const std::vector<Measured> made = measuredSolids();
  // Two solids: the box, still there, and the swept one after it.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(near(made.back().volume, 0.25 * kPi * 4, 1e-6)) << made.back().volume;
  EXPECT_TRUE(profile.isErased());
  EXPECT_FALSE(boxId.isErased());
}

TEST_F(Sweep, RefusedProfilesAndPathsAreSaidAndCounted) {
  // A profile picked as the path is refused and the path asked again.
  const OdDbObjectId profile = addToModelSpace(circle(0, 0, 1));
  const std::wstring pick = pickAt(profile, L"1,0,0");
  // The same pick answers both prompts. The last empty line ends the command at the path prompt
  // that is asked again after the refusal.
  run({L"SWEEP", pick.c_str(), L"", pick.c_str(), L""});
  EXPECT_TRUE(printed(L"\n不能选择轮廓曲线作为路径曲线。"));
  EXPECT_TRUE(measuredSolids().empty());

  // Without alignment a path that starts in the profile's plane is refused.
  console().clearTranscript();
  sweep(circle(0, 0, 1), straightPath(), {L"A", L"N"});
  EXPECT_TRUE(printed(L"\n路径曲线与轮廓曲线共面或与轮廓曲线的平面相切。"));
  // The reason is printed first and the count after it, so both messages are checked.
  EXPECT_TRUE(printed(L"\n无法扫掠 1 个选定的对象。"));
  EXPECT_TRUE(measuredSolids().empty());

  // A whole solid, a bow tie and a bent 3D face are removed from the
  // selection with their reasons; the prompt comes back with none left.
  clearDrawing();
  console().clearTranscript();
  auto* box = new OdDb3dSolid;
  box->createBox(1, 1, 1);
  // Expects four corners in the order they are joined; the loop reads exactly that many.
  auto face = [](const std::vector<OdGePoint3d>& corners) {
    auto* made = new OdDbFace;
    for (int i = 0; i < 4; ++i)
      made->setVertexAt(i, corners[static_cast<size_t>(i)]);
    return made;
  };
  // Picked without a face name, so it stands for the whole solid, which is not a profile, unlike
  // the box face swept in the first test.
  const std::wstring boxPick = pickAt(addToModelSpace(box), L"0,0,0");
  // Joined in this order, the sides from (0, 0) to (2, 2) and from (2, 0) to (0, 2) cross at (1,
  // 1), so the outline is flat but bounds no proper region.
  const std::wstring bowTie = pickAt(addToModelSpace(face({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}})), L"0,0,0");
  // The first three corners lie at z = 0 and the fourth at z = 1, so no plane holds all four.
  const std::wstring bent = pickAt(addToModelSpace(face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 1}})), L"0,0,0");
  run({L"SWEEP", boxPick.c_str(), bowTie.c_str(), bent.c_str(), L"", L"^C"});
  EXPECT_TRUE(printed(L"\n不能扫掠或拉伸该类型的对象。\n"));
  EXPECT_TRUE(printed(L"\n选定的对象不构成有效面域。"));
  EXPECT_TRUE(printed(L"\n不能拉伸或扫掠非平面图元。"));
  EXPECT_TRUE(printed(L"\n3 个对象已从选择集中删除。"));
  // The last selection prompt has to come after the removal message, which shows that the command
  // asked again and did not go on with an empty selection.
  EXPECT_EQ(console().transcript().rfind(L"选择要扫掠的对象") > console().transcript().find(L"3 个对象"), true);
}

TEST_F(Sweep, DelobjErasesWhollySweptSourcesOnly) {
  struct DelObjCase {
    const char* name;
    short delObj;
    std::vector<const wchar_t*> answers;
    // Whether each source should be erased after the run. The path goes only together with the
    // profile in these cases.
    bool profileGoes, pathGoes;
  };
  for (const DelObjCase& c : std::vector<DelObjCase>{
           {"DELOBJ 0 keeps all", 0, {}, false, false},
           {"DELOBJ 1 erases the profile", 1, {}, true, false},
           {"DELOBJ 2 erases the path too", 2, {}, true, true},
           {"DELOBJ -2 asked, yes", -2, {L"Y"}, true, true},
           {"DELOBJ -2 asked, no", -2, {L"N"}, false, false},
       }) {
    SCOPED_TRACE(c.name);
    clearDrawing();
    setShortVar(L"DELOBJ", c.delObj);
    // The answers go in after the path pick, because the question about the sources is asked once
    // the sweep has been made.
    sweep(circle(0, 0, 1), straightPath(), {}, L"21,0,0", nullptr, c.answers);
    // Holds for every case, the answer N included: refusing to erase the sources does not undo the
    // solid.
    EXPECT_EQ(measuredSolids().size(), 1u);
    EXPECT_EQ(profileId.isErased(), c.profileGoes);
    EXPECT_EQ(pathId.isErased(), c.pathGoes);
  }

  // A cancelled question takes the sweep back.
  clearDrawing();
  setShortVar(L"DELOBJ", -2);
  // Cancelling differs from answering N: the solid that was already made is removed again, and the
  // profile stays.
  sweep(circle(0, 0, 1), straightPath(), {}, L"21,0,0", nullptr, {L"^C"});
  EXPECT_TRUE(measuredSolids().empty());
  EXPECT_FALSE(profileId.isErased());

  // A face of a solid never goes, nor does the path then.
  clearDrawing();
  setShortVar(L"DELOBJ", 2);
  auto* box = new OdDb3dSolid;
  box->createBox(2, 2, 2);
  sweep(box, straightPath(), {}, L"21,0,0", L"/F1");
  // The box and the new solid. Had the box been erased as the owner of the swept face, only one
  // would be left.
  EXPECT_EQ(measuredSolids().size(), 2u);
  EXPECT_FALSE(profileId.isErased());
  EXPECT_FALSE(pathId.isErased());

  // A region of two areas goes only when both were swept.
  for (bool failFirst : {false, true}) {
    SCOPED_TRACE(failFirst ? "first area fails" : "both areas swept");
    clearDrawing();
    // The failure message is checked in both passes, so text from an earlier one must not be
    // found.
    console().clearTranscript();
    setShortVar(L"DELOBJ", 1);
    // The fixture is built first: its extrusion is a modeller step too.
    OdDbEntity* region = twoAreaRegion();
    if (failFirst)
      odFailNextModellerStep();
    sweep(region, straightPath());
    // The armed failure hits one modeller step, the first area, and the second is still swept. The
    // partly used region must then stay, although DELOBJ is 1, and is reported as one failed
    // object.
    EXPECT_EQ(measuredSolids().size(), failFirst ? 1u : 2u);
    EXPECT_EQ(profileId.isErased(), !failFirst);
    EXPECT_EQ(printed(L"\n无法扫掠 1 个选定的对象。"), failFirst);
  }
}

TEST_F(Sweep, CancelAnywhereOrAModellerFailureLeavesTheDrawingAsItWas) {
  // With DELOBJ 1 a finished sweep would erase the profile, so its survival shows that no script
  // got that far.
  setShortVar(L"DELOBJ", 1);
  const OdDbObjectId profile = addToModelSpace(circle(0, 0, 1));
  const OdDbObjectId path = addToModelSpace(straightPath());
  const std::wstring p = pickAt(profile, L"1,0,0");
  // Each script stops at a different prompt, by cancel or by Enter where a path is wanted. They
  // share one drawing that is not cleared between them, so anything left behind would also show in
  // the later counts.
  for (const std::vector<const wchar_t*>& script : std::vector<std::vector<const wchar_t*>>{
           {L"SWEEP", L"^C"},
           {L"SWEEP", L"MO", L"^C"},
           {L"SWEEP", p.c_str(), L"", L"^C"},
           {L"SWEEP", p.c_str(), L"", L""},
           {L"SWEEP", p.c_str(), L"", L"A", L"^C"},
           {L"SWEEP", p.c_str(), L"", L"B", L"^C"},
           {L"SWEEP", p.c_str(), L"", L"S", L"^C"},
           {L"SWEEP", p.c_str(), L"", L"S", L"R", L"^C"},
           {L"SWEEP", p.c_str(), L"", L"S", L"R", L"2", L"^C"},
           {L"SWEEP", p.c_str(), L"", L"T", L"^C"},
       }) {
    run(script);
    // Two is the profile and the path.
    EXPECT_EQ(liveEntities(), 2) << label(script);
    EXPECT_FALSE(profile.isErased()) << label(script);
  }

  console().clearTranscript();
  // Armed after the scripts and right before a run with valid picks, so the sweep itself is what
  // fails. Unlike the cancels, this run gets as far as reporting the object it could not sweep.
  odFailNextModellerStep();
  const std::wstring a = pickAt(path, L"21,0,0");
  run({L"SWEEP", p.c_str(), L"", a.c_str()});
  EXPECT_TRUE(printed(L"\n无法扫掠 1 个选定的对象。"));
  EXPECT_EQ(liveEntities(), 2);
  EXPECT_FALSE(profile.isErased());
  EXPECT_FALSE(path.isErased());
}

}  // namespace
