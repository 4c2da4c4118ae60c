// EXTRUDE: profiles of every kind extruded by height, taper, direction and
// path; the refusals; DELOBJ; and cancels that must leave the drawing and
// the class tree as they were.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "core/CommandContext.h"
#include "host/TvSystem.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSolid.h"
#include "oda/DbText.h"
#include "oda/DbTrace.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

using test_entities::rectangle;

// Made with new and handed out as a bare pointer; the tests pass it straight to addToModelSpace
// and never delete it themselves.
OdDbEntity* circle(double r, const OdGePoint3d& centre = OdGePoint3d()) {
  auto* c = new OdDbCircle;
  c->setRadius(r);
  c->setCenter(centre);
  return c;
}

// Reads exactly four corners, so the vector must hold at least four. A triangle repeats its last
// corner, as the three-sided case does with (0, 2, 0).
OdDbEntity* face(std::vector<OdGePoint3d> corners) {
  auto* f = new OdDbFace;
  for (int i = 0; i < 4; ++i)
    f->setVertexAt(i, corners[static_cast<size_t>(i)]);
  return f;
}

// A 2D solid or trace: corners 0, 1, 3, 2 go round its outline.
template <class T>
OdDbEntity* quad(double size) {
  auto* q = new T;
  q->setPointAt(0, {0, 0, 0});
  q->setPointAt(1, {size, 0, 0});
  // Points 2 and 3 are crossed against a walk round the square. Given in walking order, the
  // outline would cross itself instead of enclosing size * size.
  q->setPointAt(2, {0, size, 0});
  q->setPointAt(3, {size, size, 0});
  return q;
}

// A 4 x 4 square region with a 2 x 2 hole in its middle.
OdDbEntity* squareWithHole() {
  // The two polylines only feed the region and are deleted on return. The result must be a single
  // region with both loops, of area 16 - 4 = 12, since only the first one is handed back.
  std::unique_ptr<OdDbPolyline> outer(rectangle(0, 0, 4, 4)), inner(rectangle(1, 1, 3, 3));
  std::vector<OdDbRegion*> regions;
  OdDbRegion::createFromCurves({outer.get(), inner.get()}, regions);
  return regions.front();
}

// Only the end angle is set, so the arc runs from 0 to pi and stays open. Its length is pi * r,
// which the surface areas below multiply by the height.
OdDbEntity* halfCircle(double r) {
  auto* arc = new OdDbArc;
  arc->setRadius(r);
  arc->setEndAngle(M_PI);
  return arc;
}

// 1 makes solids of closed profiles and 0 makes surfaces. Open profiles become surfaces in either
// mode.
void setCreationMode(short mode) {
  QvGlobalVarManager::instance()->reg(1, L"EXTRUDE_Type");
  QvGlobalVarManager::instance()->set(L"EXTRUDE_Type", mode);
}

// Volume of a cone frustum whose radius shrinks by h * tan(degrees) on the way up. For r = 2, h =
// 3 and 10 degrees the top radius is 2 - 0.529 = 1.471 and the volume about 28.61. It holds only
// while the top radius is not negative.
double frustum(double r, double h, double degrees) {
  const double top = r - h * std::tan(degrees * M_PI / 180);
  return M_PI * h / 3 * (r * r + r * top + top * top);
}

// Runs EXTRUDE from scripted answers and checks what it leaves in the drawing. The table tests
// call SetUp and TearDown themselves round each row, inside the pair that gtest already runs round
// the body, so both must bear being called repeatedly. Each SetUp puts DELOBJ back to 0, which
// keeps profiles after a successful extrusion; a test that wants them erased has to set it again
// after every SetUp.
class Extrude : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    setShortVar(L"DELOBJ", 0);
  }

  // EXTRUDE picking the entities, then the answers.
  static void extrude(const std::vector<OdDbObjectId>& ids, std::vector<const wchar_t*> answers) {
    // The strings live here while lines holds only pointers into them. All picks are added before
    // the first c_str() is taken, because growing the vector could move the strings and leave
    // those pointers dangling.
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    std::vector<const wchar_t*> lines = {L"EXTRUDE"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    // The empty line ends the selection, so the answers start at the first prompt after it.
    lines.push_back(L"");
    lines.insert(lines.end(), answers.begin(), answers.end());
    run(lines);
  }

  // Looks the class up by name in the runtime class registry. A command that ended properly has
  // taken it out again, so null is the expected result after a cancel.
  static bool protocolAttached() {
    return odrxGetClass(L"PE4ExtrudeCmd") != nullptr;
  }
};

// The profile is a factory, not an entity, because the table is built before the SetUp of the row
// that adds it to a drawing.
struct ProfileCase {
  const char* name;
  std::function<OdDbEntity*()> make;
  std::vector<const wchar_t*> answers;
  double volume;
};

TEST_F(Extrude, ProfilesBecomeSolidsOfTheirVolume) {
  // Volumes are base area times the height square to the profile. The slanted direction (3, 0, 4)
  // is 5 long but rises only 4, hence pi * 4; a negative height changes the side, not the volume;
  // the holed region gives 12 * 2 = 24.
  const std::vector<ProfileCase> cases = {
      {"circle", [] { return circle(2); }, {L"5"}, M_PI * 4 * 5},
      {"circle, negative height", [] { return circle(2); }, {L"-5"}, M_PI * 4 * 5},
      {"rectangle", [] { return rectangle(0, 0, 3, 2); }, {L"4"}, 24},
      {"3D face", [] { return face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}); }, {L"3"}, 12},
      {"three-sided 3D face", [] { return face({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 2, 0}}); }, {L"3"}, 6},
      {"2D solid", [] { return quad<OdDbSolid>(2); }, {L"2"}, 8},
      {"trace", [] { return quad<OdDbTrace>(3); }, {L"1"}, 9},
      {"tapered circle", [] { return circle(2); }, {L"T", L"10", L"3"}, frustum(2, 3, 10)},
      {"circle along a slanted direction", [] { return circle(1); }, {L"D", L"0,0,0", L"3,0,4"}, M_PI * 4},
      {"circle by an expression", [] { return circle(1); }, {L"E", L"2*3"}, M_PI * 6},
      {"region with a hole", [] { return squareWithHole(); }, {L"2"}, 24},
  };
  for (const ProfileCase& c : cases) {
    SetUp();
    const OdDbObjectId id = addToModelSpace(c.make());
    extrude({id}, c.answers);
    const std::vector<MadeSolid> made = solids();
    // A wrong count leaves the test here, so made[0] is not read from an empty list.
    ASSERT_EQ(made.size(), 1u) << c.name;
    EXPECT_NEAR(made[0].volume, c.volume, 1e-6 * c.volume) << c.name;
    EXPECT_TRUE(made[0].valid) << c.name;
    EXPECT_FALSE(id.isErased()) << c.name;
    TearDown();
  }
}

// The area is the sum over all surfaces the row makes, not that of one.
struct SurfaceCase {
  const char* name;
  short creationMode;
  std::function<OdDbEntity*()> make;
  std::vector<const wchar_t*> answers;
  size_t surfaces;
  double area;
};

TEST_F(Extrude, OpenProfilesAndSurfaceModeMakeSurfaces) {
  // Each area is the profile's length times the height, without end caps: the 3 x 2 rectangle
  // gives 10 * 2, and the holed region 16 for its outer loop plus 8 for its inner one at height 1.
  const std::vector<SurfaceCase> cases = {
      {"half circle in Solid mode", 1, [] { return halfCircle(2); }, {L"5"}, 1, 2 * M_PI * 5},
      {"circle in Surface mode", 0, [] { return circle(2); }, {L"3"}, 1, 4 * M_PI * 3},
      {"rectangle in Surface mode", 0, [] { return rectangle(0, 0, 3, 2); }, {L"2"}, 1, 10 * 2},
      // One surface for each boundary loop of the region.
      {"region with a hole in Surface mode", 0, [] { return squareWithHole(); }, {L"1"}, 2, 16 + 8},
      {"3D face in Surface mode", 0, [] { return face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}); }, {L"3"}, 1,
       8 * 3},
      // Surfaces are not held to the solids' length limit.
      {"half circle, long", 1, [] { return halfCircle(1); }, {L"200000"}, 1, M_PI * 200000},
  };
  for (const SurfaceCase& c : cases) {
    SetUp();
    setCreationMode(c.creationMode);
    extrude({addToModelSpace(c.make())}, c.answers);
    const std::vector<OdDbObjectId> made = idsOf<OdDbExtrudedSurface>();
    EXPECT_EQ(made.size(), c.surfaces) << c.name;
    EXPECT_TRUE(solids().empty()) << c.name;
    double total = 0;
    for (const OdDbObjectId& id : made) {
      OdDbSurface* surface = nullptr;
      ASSERT_EQ(oddbOpenObjectAs(surface, id, OdDb::kForRead), eOk);
      double area = 0;
      surface->getArea(area);
      total += area;
      surface->close();
    }
    EXPECT_NEAR(total, c.area, 1e-6 * c.area) << c.name;
    TearDown();
  }
}

// A line in the UCS plane rises along the UCS Z axis; a line along that
// axis goes along the UCS X axis.
TEST_F(Extrude, LinesExtrudeSquareToTheUcs) {
  struct Row {
    OdGePoint3d end;
    OdGePoint3d farCorner;
  } rows[] = {{{3, 0, 0}, {3, 0, 2}}, {{0, 0, 3}, {2, 0, 3}}};
  // Both lines start at the origin, so the lower corner of the extents is the origin each time and
  // the upper one shows which way the height of 2 went: to z = 2 for the line along X, to x = 2
  // for the line along Z.
  for (const Row& row : rows) {
    SetUp();
    auto* line = new OdDbLine;
    line->setEndPoint(row.end);
    extrude({addToModelSpace(line)}, {L"2"});
    const std::vector<OdDbObjectId> made = idsOf<OdDbExtrudedSurface>();
    ASSERT_EQ(made.size(), 1u);
    OdDbSurface* surface = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(surface, made[0], OdDb::kForRead), eOk);
    OdGeExtents3d extents;
    surface->getGeomExtents(extents);
    surface->close();
    EXPECT_TRUE(extents.minPoint().isEqualTo({0, 0, 0}, OdGeTol(1e-6)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(row.farCorner, OdGeTol(1e-6)));
    TearDown();
  }
}

// DELOBJ is on here, yet the box must survive, since only its faces are the profiles. With a
// height of 5 the 2 x 3 face gives 30 and the 3 x 4 face 60.
TEST_F(Extrude, FacesOfASolidExtrudeEachAndTheSolidStays) {
  setShortVar(L"DELOBJ", 1);
  struct Row {
    std::vector<const wchar_t*> faces;
    std::vector<double> volumes;
  } rows[] = {
      {{L"/F6"}, {30}},
      {{L"/F6", L"/F1"}, {30, 60}},
  };
  for (const Row& row : rows) {
    SetUp();
    // SetUp has just put DELOBJ back to 0.
    setShortVar(L"DELOBJ", 1);
    auto* box = new OdDb3dSolid;
    ASSERT_EQ(box->createBox(2, 3, 4), eOk);
    const OdDbObjectId boxId = addToModelSpace(box);
    std::wstring handle = pickAt(boxId, L"0,0,0");
    // Cuts the pick at '@' to keep the handle alone; adding "/F6" then names a face of the solid
    // without a pick point.
    handle = handle.substr(0, handle.find(L'@'));
    std::vector<std::wstring> picks;
    for (const wchar_t* face : row.faces)
      picks.push_back(handle + face);
    std::vector<const wchar_t*> lines = {L"EXTRUDE"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    lines.push_back(L"");
    lines.push_back(L"5");
    run(lines);
    const std::vector<MadeSolid> made = solids();
    // One more than the faces picked, because the box is itself a solid. It was added first, so
    // the extrusions start at made[1], in the order of the picks.
    ASSERT_EQ(made.size(), row.volumes.size() + 1) << label(lines);
    EXPECT_FALSE(boxId.isErased());
    for (size_t i = 0; i < row.volumes.size(); ++i)
      EXPECT_NEAR(made[i + 1].volume, row.volumes[i], 1e-6) << label(lines);
    TearDown();
  }
}

TEST_F(Extrude, TheModeKeywordSwitchesAndIsRemembered) {
  const OdDbObjectId first = addToModelSpace(circle(1));
  const std::wstring pick = pickAt(first, L"0,0,0");
  run({L"EXTRUDE", L"MO", L"SU", pick.c_str(), L"", L"2"});
  EXPECT_EQ(idsOf<OdDbExtrudedSurface>().size(), 1u);
  // Cleared so that the mode line looked for below can only come from the second run, which does
  // not name a mode.
  console().clearTranscript();
  run({L"EXTRUDE", pick.c_str(), L"", L"2"});
  EXPECT_TRUE(printed(L"Closed profiles creation mode = Surface"));
  EXPECT_EQ(idsOf<OdDbExtrudedSurface>().size(), 2u);
  // An empty answer always chooses Solid.
  run({L"EXTRUDE", L"MO", L"", pick.c_str(), L"", L"2"});
  EXPECT_EQ(solids().size(), 1u);
}

// A command context asking for the mode after the selection: the nested
// command's when one runs inside another, else the default one.
TEST_F(Extrude, TheActiveContextCanAskForTheModeAfterTheSelection) {
  CTvCommandContextManager* manager = CTvSystem::instance()->commandContextManager();
  CTvCommandContextManager::Entry outer;
  outer.nested = std::make_unique<CTvCommandContextManager::Entry>();
  manager->setCurrentEntry(&outer);
  EXPECT_EQ(getActiveCommandContext(), &outer.nested->context);
  // With no nested entry the default entry's context is returned, not the one of outer, although
  // outer is still the current entry.
  outer.nested.reset();
  EXPECT_EQ(getActiveCommandContext(), &manager->defaultEntry().context);
  // The manager holds a pointer to a local variable, so it is cleared before any command runs.
  manager->setCurrentEntry(nullptr);

  manager->defaultEntry().context.setAskModeAfterSelection(true);
  const OdDbObjectId id = addToModelSpace(circle(1));
  extrude({id}, {L"MO", L"SU", L"2"});
  // The manager outlives this test, so the flag would otherwise change the prompts of later ones.
  manager->defaultEntry().context.setAskModeAfterSelection(false);
  EXPECT_EQ(idsOf<OdDbExtrudedSurface>().size(), 1u);
}

TEST_F(Extrude, AProfileCannotBeItsOwnPath) {
  auto* line = new OdDbLine;
  line->setEndPoint({0, 5, 0});
  const OdDbObjectId lineId = addToModelSpace(line), circleId = addToModelSpace(circle(1));
  const std::wstring linePick = pickAt(lineId, L"0,0,0");
  // Counted after both profiles are in the drawing, so an equal count afterwards means that
  // nothing was added or erased.
  const int before = liveEntities();
  extrude({lineId, circleId}, {L"P", linePick.c_str()});
  EXPECT_TRUE(printed(L"\n不能选择轮廓曲线作为路径曲线。"));
  EXPECT_EQ(liveEntities(), before);
}

// A taper given before the path draws the profile in along the path as it
// does along a height: a circle up a straight path becomes a frustum.
TEST_F(Extrude, ATaperedProfileFollowsAPath) {
  auto* path = new OdDbLine;
  path->setEndPoint({0, 0, 3});
  const OdDbObjectId pathId = addToModelSpace(path), circleId = addToModelSpace(circle(2));
  const std::wstring pathPick = pickAt(pathId, L"0,0,1.5");
  extrude({circleId}, {L"T", L"10", L"P", pathPick.c_str()});
  const std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 1u);
  // The path is 3 long, so the height formula applies unchanged. The relative tolerance is 1e-4
  // here against 1e-6 for tapers along a height.
  EXPECT_NEAR(made[0].volume, frustum(2, 3, 10), 1e-4 * frustum(2, 3, 10));
  EXPECT_TRUE(made[0].valid);
}

TEST_F(Extrude, HeightGoesAlongTheProfileNormalFromItsPlane) {
  // The circle stands in the plane x = 5 and faces along X. A height of 4 therefore runs from x =
  // 5 to x = 9, while y and z keep the circle's own extent of 1 either side of its centre.
  auto* raised = static_cast<OdDbCircle*>(circle(1, {5, 0, 2}));
  raised->setNormal({1, 0, 0});
  extrude({addToModelSpace(raised)}, {L"4"});
  const std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 1u);
  expectSolid(made[0], M_PI * 4, {5, -1, 1}, {9, 1, 3}, "standing circle");
}

TEST_F(Extrude, AnEmptyHeightTakesTheLastOneOnlyWhenThereIsOne) {
  QvGlobalVarManager::instance()->reg(2, L"EXTRUDE_Height");
  // Zero stands for no remembered height, whatever an earlier command left. The empty answer and
  // the 0 are then both asked again, and 3 is the first height taken; the second run's empty
  // answer reuses it.
  QvGlobalVarManager::instance()->set(L"EXTRUDE_Height", 0.0);
  const OdDbObjectId first = addToModelSpace(circle(1));
  extrude({first}, {L"", L"0", L"3"});
  EXPECT_EQ(solids().size(), 1u);
  extrude({first}, {L""});
  const std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(made[1].volume, M_PI * 3, 1e-9);
}

TEST_F(Extrude, TapersFromTheLimitOnAreRefused) {
  const OdDbObjectId id = addToModelSpace(circle(2));
  // The first three angles are refused one after the other at the same prompt, 10 is accepted and
  // 3 is the height. The limit thus lies above 89.9999, tried at the end, and not above 89.99995.
  extrude({id}, {L"T", L"89.99995", L"-89.99995", L"100", L"10", L"3"});
  const std::wstring refusal = L"\n角度必须大于 -90 度且小于 90 度。";
  // Counts the refusals, because printed() would be satisfied by a single one.
  size_t seen = 0;
  for (size_t at = console().transcript().find(refusal); at != std::wstring::npos;
       at = console().transcript().find(refusal, at + 1))
    ++seen;
  EXPECT_EQ(seen, 3u);
  const std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(made[0].volume, frustum(2, 3, 10), 1e-6);
  // Just under the limit is a taper.
  console().clearTranscript();
  extrude({id}, {L"T", L"89.9999", L"^C"});
  EXPECT_FALSE(printed(refusal));
}

// "PATH" as the last answer is a placeholder: the pick needs the entity's handle, which exists
// only once the entity is in the drawing.
struct RefusalCase {
  const char* name;
  std::vector<std::function<OdDbEntity*()>> profiles;
  std::vector<const wchar_t*> answers;
  const wchar_t* message;
};

TEST_F(Extrude, DirectionsAndPathsThatCannotWorkAreRefused) {
  auto pathInPlane = [] {
    auto* line = new OdDbLine;
    line->setStartPoint({5, 0, 0});
    line->setEndPoint({9, 0, 0});
    return line;
  };
  auto raisedCircle = [] { return circle(1, {0, 0, 3}); };
  // The two circles of the two-plane rows lie in parallel planes, z = 0 and z = 3. By direction
  // they get the same message as a direction lying in the plane, even though (0, 0, 1) is square
  // to both; by path they get a message of their own.
  const std::vector<RefusalCase> cases = {
      {"direction in the profile's plane", {[] { return circle(1); }}, {L"D", L"0,0,0", L"1,1,0"},
       L"\n拉伸方向与扫掠曲线的平面平行。"},
      {"profiles in two planes, by direction", {[] { return circle(1); }, raisedCircle}, {L"D", L"0,0,0", L"0,0,1"},
       L"\n拉伸方向与扫掠曲线的平面平行。"},
      {"path in the profile's plane", {[] { return circle(1); }, pathInPlane}, {L"P", L"PATH"},
       L"\n路径曲线与轮廓曲线共面或与轮廓曲线的平面相切。"},
      {"profiles in two planes, by path", {[] { return circle(1); }, raisedCircle, pathInPlane}, {L"P", L"PATH"},
       L"\n路径选项对非平面对象无效。"},
  };
  for (const RefusalCase& c : cases) {
    SetUp();
    std::vector<OdDbObjectId> ids;
    for (const auto& make : c.profiles)
      ids.push_back(addToModelSpace(make()));
    // The last one is the path where a path is picked.
    std::vector<const wchar_t*> answers = c.answers;
    // Declared outside the if because the answers keep a pointer into it until extrude has run.
    std::wstring pathPick;
    if (std::wstring(answers.back()) == L"PATH") {
      pathPick = pickAt(ids.back(), L"0,0,0");
      ids.pop_back();
      answers.back() = pathPick.c_str();
    }
    const int before = liveEntities();
    extrude(ids, answers);
    EXPECT_TRUE(printed(c.message)) << c.name;
    EXPECT_EQ(liveEntities(), before) << c.name;
    TearDown();
  }
}

TEST_F(Extrude, AModellerFailureLeavesItsProfile) {
  setShortVar(L"DELOBJ", 1);
  // The first height goes past the length limit for solids. In the second, 5 * tan(80) is about
  // 28.4, far more than the radius of 10, so the outline closes at a height of about 1.76.
  const std::vector<std::vector<const wchar_t*>> failing = {
      {L"100001"},
      // The taper closes the outline before the far end.
      {L"T", L"80", L"5"},
  };
  for (const auto& answers : failing) {
    SetUp();
    // On again after SetUp: with DELOBJ at 0 the profile would survive anyway and the check below
    // would prove nothing.
    setShortVar(L"DELOBJ", 1);
    const OdDbObjectId id = addToModelSpace(circle(10));
    extrude({id}, answers);
    EXPECT_TRUE(solids().empty()) << label(answers);
    EXPECT_TRUE(printed(L"\n无法拉伸选定的对象。")) << label(answers);
    EXPECT_FALSE(id.isErased()) << label(answers);
    TearDown();
  }
}

TEST_F(Extrude, ObjectsWithoutProfilesAreDroppedAndCounted) {
  auto* text = new OdDbText;
  const OdDbObjectId textId = addToModelSpace(text), circleId = addToModelSpace(circle(1));
  extrude({textId, circleId}, {L"2"});
  EXPECT_TRUE(printed(L"\n1 个对象已从选择集中删除。"));
  EXPECT_EQ(solids().size(), 1u);
  // A bow-tie face is no outline: dropped too, and the selection is asked
  // again when nothing is left.
  const OdDbObjectId bowTie = addToModelSpace(face({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}));
  // The face's sides cross at (1, 1). With nothing left selected the command is back at its
  // selection prompt, so the cancel is needed to end it; the one solid counted below is from the
  // first run.
  extrude({bowTie}, {L"^C"});
  EXPECT_TRUE(printed(L"\n选定的对象不构成有效面域。"));
  EXPECT_EQ(solids().size(), 1u);
}

TEST_F(Extrude, ACancelAnywhereLeavesTheDrawingAndNoExtensionBehind) {
  // Each script stops at a different prompt after the selection: height, taper, first and second
  // direction point, path and expression.
  const std::vector<std::vector<const wchar_t*>> scripts = {
      {L"^C"},
      {L"T", L"^C"},
      {L"D", L"^C"},
      {L"D", L"0,0,0", L"^C"},
      {L"P", L"^C"},
      {L"E", L"^C"},
  };
  for (const auto& script : scripts) {
    SetUp();
    const OdDbObjectId id = addToModelSpace(circle(1));
    const int before = liveEntities();
    extrude({id}, script);
    EXPECT_EQ(liveEntities(), before) << label(script);
    EXPECT_FALSE(protocolAttached()) << label(script);
    TearDown();
  }
  // At the selection itself.
  run({L"EXTRUDE", L"^C"});
  EXPECT_FALSE(protocolAttached());
}

}  // namespace
