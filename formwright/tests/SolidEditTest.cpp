// SOLIDEDIT driven from scripts: what each face, edge and body option makes
// of boxes and cylinders, Undo one step at a time, and failed modeller
// steps that leave the solid as it was.
#include <cmath>
#include <memory>

#include "CommandFixture.h"
#include "SolidProbes.h"
#include "oda/DbDictionary.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/ModellerFaults.h"

namespace {

// Each test queues a whole SOLIDEDIT session as text, runs it, and then opens the solids to
// measure them. Faces are picked by an index looked up from a point on the face, so the scripts do
// not depend on how the modeller numbers them.
class SolidEdit : public CommandFixture {
protected:
  static OdDbObjectId addBox() {  // 2 x 3 x 4 about the origin: volume 24
    auto* box = new OdDb3dSolid;
    EXPECT_EQ(box->createBox(2, 3, 4), eOk);
    return addToModelSpace(box);
  }
  static OdDbObjectId addCylinder() {  // radius 1, height 4: volume 4 pi
    auto* cylinder = new OdDb3dSolid;
    EXPECT_EQ(cylinder->createFrustum(4, 1, 1, 1), eOk);
    return addToModelSpace(cylinder);
  }
  // A bar 5 x 1 with three teeth 1 wide and 2 long, 1 high: volume 11.
  static OdDbObjectId addComb(bool teethOnly = false) {
    OdDbPolyline outline;
    const double points[][2] = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1},
                                {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (unsigned i = 0; i < 12; ++i)
      outline.addVertexAt(i, OdGePoint2d(points[i][0], points[i][1]));
    outline.setClosed(true);
    auto* comb = new OdDb3dSolid;
    OdDbSweepOptions options;
    EXPECT_EQ(comb->createExtrudedSolid(&outline, OdGeVector3d(0, 0, 1), options), eOk);
    // The plane y = 2 cuts the teeth, which reach from y = 1 to 3, halfway up. The part above it
    // is kept, three cubes of 1 x 1 x 1, and because the other half is not asked for there is
    // nothing to free.
    if (teethOnly) {  // three separate cubes in one solid
      OdDb3dSolid* rest = nullptr;
      EXPECT_EQ(comb->getSlice(OdGePlane(OdGePoint3d(0, 2, 0), OdGeVector3d(0, 1, 0)), false, rest), eOk);
    }
    return addToModelSpace(comb);
  }

  // The whole input is queued before anything runs, so a script must also contain the answers that
  // leave the sub-editor and the command.
  static void runLines(const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines)
      console().pushInput(line);
    QvHost::instance().runScript();
  }

  // Opens the solid for read, passes it to the callable and closes it before returning. The result
  // is kept by value, so the callable must return something and must not hand out a pointer into
  // the solid.
  template <class Use>
  static auto withSolid(const OdDbObjectId& id, Use use) {
    OdDb3dSolid* solid = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(solid, id, OdDb::kForRead), eOk);
    auto result = use(*solid);
    solid->close();
    return result;
  }
  static double volumeOf(const OdDbObjectId& id) { return withSolid(id, solid_probes::volumeOf); }
  static int facesOf(const OdDbObjectId& id) {
    return withSolid(id, [](const OdDb3dSolid& solid) { return solid.numFaces(); });
  }
  static std::vector<uint8_t> filerImage(const OdDbObjectId& id) {
    return withSolid(id, [](const OdDb3dSolid& solid) { return solid_probes::filerImage(solid); });
  }
  static int faceAt(const OdDbObjectId& id, const OdGePoint3d& p) {
    return withSolid(id, [&](const OdDb3dSolid& solid) { return solid_probes::faceAt(solid, p); });
  }
  // A pick reads as the handle, an @ and a point. The part before the @ is what the /F and /E
  // suffixes are attached to.
  static std::wstring handle(const OdDbObjectId& id) {
    const std::wstring pick = pickAt(id, L"0,0,0");
    return pick.substr(0, pick.find(L'@'));
  }
  // The index is looked up at the moment of the call, so the pick describes the solid as it is
  // before the queued script changes it.
  static std::wstring facePick(const OdDbObjectId& id, const OdGePoint3d& p) {
    return handle(id) + L"/F" + std::to_wstring(faceAt(id, p));
  }
};

// The box spans x from -1 to 1, y from -1.5 to 1.5 and z from -2 to 2. The cylinder has the same
// height about the origin, so its top is at z = 2 as well.
const OdGePoint3d kBoxTop(0, 0, 2), kBoxSide(1, 0, 0), kCylinderSide(1, 0, 0), kCylinderTop(0, 0, 2);

// The first answer is the option letter and is sent before the face pick. The others follow the
// empty line that ends the face selection.
struct FaceCase {
  const char* name;
  bool cylinder;
  OdGePoint3d face;
  std::vector<std::wstring> answers;  // after the face pick and its Enter; %P picks a path up from the top
  double volume;
  int faces;
  bool checked;            // the SOLIDCHECK report follows
  const wchar_t* message;  // printed when the solid stays as it was
};

TEST_F(SolidEdit, EachFaceOptionGivesItsSolid) {
  // Over the box's height of 4, a slope of 0.25 shifts the far edge of a side by 1. Tapered
  // inwards, the width falls from 2 to 1 and the volume is 1.5 x 3 x 4 = 18; rotated outwards
  // about the foot, it grows to 3 and gives 2.5 x 3 x 4 = 30.
  const double taperDegrees = std::atan(0.25) * 180 / M_PI, d = std::tan(0.1);
  // The top face measures 2 x 3, so each unit of height is worth 6: offset by 1 gives 30, extruded
  // by 2 gives 36, by -1 gives 18, and along the path of length 3 gives 42. The cylinder's side
  // offset by 1 has radius 2, hence 16 pi. The tapered extrusion is summed from its bottom, middle
  // and top sections, and has 10 faces because the bottom and four old sides are joined by four
  // sloping sides and a new top.
  const std::vector<FaceCase> cases = {
      {"offset", false, kBoxTop, {L"O", L"1"}, 30, 6, true, nullptr},
      {"offset of a cylinder's side", true, kCylinderSide, {L"O", L"1"}, 16 * M_PI, 3, true, nullptr},
      {"extrude", false, kBoxTop, {L"E", L"2", L""}, 36, 6, true, nullptr},
      {"extrude inwards", false, kBoxTop, {L"E", L"-1", L""}, 18, 6, true, nullptr},
      {"extrude of a cylinder's top", true, kCylinderTop, {L"E", L"1", L""}, 5 * M_PI, 3, true, nullptr},
      {"extrude along a path", false, kBoxTop, {L"E", L"P", L"%P"}, 42, 6, true, nullptr},
      {"move", false, kBoxTop, {L"M", L"0,0,0", L"0,0,1"}, 30, 6, true, nullptr},
      {"move by a single point", false, kBoxTop, {L"M", L"0,0,1", L""}, 30, 6, true, nullptr},
      {"taper", false, kBoxSide, {L"T", L"0,0,-2", L"0,0,2", std::to_wstring(taperDegrees)}, 18, 6, true, nullptr},
      {"rotate about the foot", false, kBoxSide, {L"R", L"Y", L"1,0,-2", std::to_wstring(taperDegrees)}, 30, 6, true, nullptr},
      {"rotate by reference", false, kBoxSide,
       {L"R", L"Y", L"1,0,-2", L"R", L"10", std::to_wstring(10 + taperDegrees)}, 30, 6, true, nullptr},
      {"rotate about an axis off the face", false, kBoxTop, {L"R", L"Y", L"", L"30"}, 24, 6, false,
       L"未更改。可能由于对称。"},
      {"copy leaves the solid", false, kBoxTop, {L"C", L"0,0,0", L"0,0,5"}, 24, 6, false, nullptr},
      // A 1 high extrusion tapered by 0.1 radians draws each side in by d.
      {"extrude with a taper", false, kBoxTop, {L"E", L"1", std::to_wstring(0.1 * 180 / M_PI)},
       24 + (6 + 4 * (2 - d) * (3 - d) + (2 - 2 * d) * (3 - 2 * d)) / 6, 10, true, nullptr},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is set up and torn down by hand for each row, so that no row sees the drawing or
    // the output of another.
    SetUp();
    const OdDbObjectId solid = c.cylinder ? addCylinder() : addBox();
    std::vector<std::wstring> lines = {L"SOLIDEDIT", L"F", c.answers[0], facePick(solid, c.face), L""};
    for (auto answer = c.answers.begin() + 1; answer != c.answers.end(); ++answer) {
      if (*answer != L"%P") {
        lines.push_back(*answer);
        continue;
      }
      // The path starts in the middle of the top face and runs 3 units straight up. It is created
      // only for the row that asks for it.
      auto* path = new OdDbLine;
      path->setStartPoint(OdGePoint3d(0, 0, 2));
      path->setEndPoint(OdGePoint3d(0, 0, 5));
      lines.push_back(pickAt(addToModelSpace(path), L"0,0,3"));
    }
    // The first X leaves the face editor and the second leaves SOLIDEDIT.
    lines.insert(lines.end(), {L"X", L"X"});
    runLines(lines);
    // The angles were typed with the six decimals of std::to_wstring, so the volume is compared
    // with a tolerance relative to its size.
    EXPECT_NEAR(volumeOf(solid), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(facesOf(solid), c.faces);
    EXPECT_EQ(printed(L"已完成实体校验。"), c.checked);
    EXPECT_TRUE(printed(L"SOLIDCHECK=1"));
    if (c.message) {
      EXPECT_TRUE(printed(c.message));
    }
    // A copied face arrives in the drawing as a region; no other option may leave one behind.
    EXPECT_EQ(idsOf<OdDbRegion>().size(), c.answers[0] == L"C" ? 1u : 0u);
    EXPECT_EQ(shortVar(L"ANGDIR"), 0);
    TearDown();
  }
}

TEST_F(SolidEdit, FaceOptionsOnTheirOwnTerms) {
  // Delete: the notch between two teeth goes, its neighbours close it.
  const OdDbObjectId comb = addComb();
  const std::wstring h = handle(comb);
  // The three picks are the two walls of the notch at x = 1 and x = 2 and its floor at y = 1.
  // Filling it adds 1 x 2 x 1, so 11 becomes 13.
  runLines({L"SOLIDEDIT", L"F", L"D", h + L"/F" + std::to_wstring(faceAt(comb, {1, 2, 0.5})),
            h + L"/F" + std::to_wstring(faceAt(comb, {2, 2, 0.5})), h + L"/F" + std::to_wstring(faceAt(comb, {1.5, 1, 0.5})),
            L"", L"X", L"X"});
  EXPECT_NEAR(volumeOf(comb), 13, 1e-6);

  // Move by nothing, Offset below half the largest extent, Offset of zero.
  const OdDbObjectId box = addBox();
  const std::wstring top = facePick(box, kBoxTop);
  // The largest extent is 4, so an inward offset has to stay above -2. The tiny value is refused
  // as zero and -2 as the limit itself, while -1.99 is taken and leaves a height of 2.01.
  runLines({L"SOLIDEDIT", L"F", L"M", top, L"", L"0,0,0", L"0,0,0", L"O", top, L"", L"0.0000001", L"-2", L"-1.99",
            L"X", L"X"});
  EXPECT_TRUE(printed(L"零位移矢量，不修改。"));
  EXPECT_TRUE(printed(L"指定的偏移距离不能为零。"));
  EXPECT_TRUE(printed(L"偏移距离必须大于-2.000000。"));
  EXPECT_NEAR(volumeOf(box), 2 * 3 * 2.01, 1e-6);

  // Colour and material of a face; a material name with a comma is refused
  // before any lookup, an unknown one is not found.
  OdDbDictionary* named = nullptr;
  // The material dictionary is built by hand with a plain dictionary as its entry, which is enough
  // because only the entry's id is compared later. All three objects are closed before the script
  // runs, since the command could not open them while they are held for write.
  ASSERT_EQ(oddbHostApplicationServices()->workingDatabase()->getNamedObjectsDictionary(named, OdDb::kForWrite), eOk);
  auto* materials = new OdDbDictionary;
  named->setAt(L"ACAD_MATERIAL", materials);
  auto* global = new OdDbDictionary;
  const OdDbObjectId globalId = materials->setAt(L"global", global);
  global->close();
  materials->close();
  named->close();
  const OdDbObjectId other = addBox();
  const std::wstring side = facePick(other, kBoxSide);
  // The colour step takes index 1. The material step then gets two refused names before 全局, which
  // must find the entry stored as "global".
  runLines({L"SOLIDEDIT", L"F", L"L", side, L"", L"1", L"A", side, L"", L"a,b", L"Brass", L"全局", L"X", L"X"});
  EXPECT_TRUE(printed(L"材质名无效。"));
  EXPECT_TRUE(printed(L"找不到材质“Brass”。"));
  const OdDbSubentId sideFace(OdDb::kFaceSubentType, faceAt(other, kBoxSide));
  OdCmColor color;
  OdDbObjectId material;
  // The colour and the id come back through the captured variables; the returned status only gives
  // withSolid a value to pass on.
  withSolid(other, [&](const OdDb3dSolid& s) { return s.getSubentColor(sideFace, color); });
  withSolid(other, [&](const OdDb3dSolid& s) { return s.getSubentMaterial(sideFace, material); });
  EXPECT_EQ(color.colorIndex(), 1);
  EXPECT_EQ(material, globalId);
  EXPECT_EQ(idsOf<OdDbRegion>().size(), 0u);
}

TEST_F(SolidEdit, AngleInputsRefuseRightAnglesAndTheTaperIsRemembered) {
  const double d = std::tan(0.1);
  // With d about 0.1003 the tapered part adds about 5.51 to the 24 of the box, so both extrusions
  // should come to about 29.51.
  const double tapered = 24 + (6 + 4 * (2 - d) * (3 - d) + (2 - 2 * d) * (3 - 2 * d)) / 6;
  const OdDbObjectId first = addBox(), second = addBox(), third = addBox();
  const std::wstring degrees = std::to_wstring(0.1 * 180 / M_PI);
  setShortVar(L"SOLIDCHECK", 0);
  // A refused angle is asked for again at the same prompt, so each bad value is followed directly
  // by the next try.
  runLines({L"SOLIDEDIT", L"F", L"E", facePick(first, kBoxTop), L"", L"1", L"90", degrees,
            // Enter takes the taper of the extrusion before.
            L"E", facePick(second, kBoxTop), L"", L"1", L"",
            // A taper of 0 or 90 degrees is refused, showing 90 in the
            // current units.
            L"T", facePick(third, kBoxSide), L"", L"0,0,-2", L"0,0,2", L"0", L"90", std::to_wstring(std::atan(0.25) * 180 / M_PI),
            L"X", L"X"});
  EXPECT_TRUE(printed(L"角度必须大于 -90 度且小于 90 度。"));
  EXPECT_TRUE(printed(L"倾斜角度必须在 -90 和 90 之间且非零。"));
  EXPECT_NEAR(volumeOf(first), tapered, 1e-6);
  EXPECT_NEAR(volumeOf(second), tapered, 1e-6);
  EXPECT_NEAR(volumeOf(third), 18, 1e-6);
  EXPECT_TRUE(printed(L"SOLIDCHECK=0"));
  // With SOLIDCHECK at 0 the edits must succeed without a validation being started.
  EXPECT_FALSE(printed(L"已开始实体校验。"));
}

TEST_F(SolidEdit, EdgeOptionsCopyAndColourThePickedEdgesOfOneSolid) {
  const OdDbObjectId box = addBox(), other = addBox();
  const std::wstring h = handle(box);
  // Copy: a whole pick and a second solid's edge are refused; Remove and
  // its Undo put the edge back; two edges copied.
  runLines({L"SOLIDEDIT", L"E", L"C", h, h + L"/E1", h + L"/E2", handle(other) + L"/E3", L"R", h + L"/E2", L"U", L"",
            L"0,0,0", L"10,0,0",
            // coLor: Undo takes the only edge away, so nothing is coloured.
            L"L", h + L"/E5", L"U", L"", L"L", h + L"/E5", L"", L"3", L"X", L"X"});
  EXPECT_TRUE(printed(L"Selection of isoline from a face of the solid ignored."));
  EXPECT_TRUE(printed(L"请在原先选择的实体上选择一条边。"));
  EXPECT_TRUE(printed(L"未完成边选择。"));
  EXPECT_EQ(idsOf<OdDbLine>().size(), 2u);
  OdCmColor color;
  withSolid(box, [&](const OdDb3dSolid& s) { return s.getSubentColor(OdDbSubentId(OdDb::kEdgeSubentType, 5), color); });
  EXPECT_EQ(color.colorIndex(), 3);
  // Copying and colouring edges must leave the shape of the solid alone.
  EXPECT_NEAR(volumeOf(box), 24, 1e-9);
}

TEST_F(SolidEdit, ShellOpensExactlyThePickedFace) {
  const OdDbObjectId box = addBox(), other = addBox();
  // The top of the other box is refused, so only the top of the first one is opened.
  runLines({L"SOLIDEDIT", L"B", L"S", pickAt(box, L"0,0,0"), facePick(other, kBoxTop), L"", facePick(box, kBoxTop), L"",
            L"0.25", L"X", L"X"});
  EXPECT_TRUE(printed(L"请在原先选择的实体上选择一条边。"));
  // Walls a quarter thick inside the box, the top left open.
  EXPECT_NEAR(volumeOf(box), 24 - 1.5 * 2.5 * 3.75, 1e-6);
  // Five outer faces and the rim remain, and the hollow adds four inner walls and a floor, which
  // makes 11.
  EXPECT_EQ(facesOf(box), 11);
  // Finds the face that lies wholly at the top by its lowest z; the inner walls touch the top too
  // but reach further down. Without such a face the result is 0 and the check on the rim fails.
  const double rim = withSolid(box, [](const OdDb3dSolid& s) {
    OdDbEntity* face = nullptr;
    double area = 0;
    for (int i = 1; i <= s.numFaces(); ++i)
      if (s.copyFace(OdDbSubentId(OdDb::kFaceSubentType, i), face) == eOk) {
        // copyFace hands over a new entity that is in no drawing, so it is owned here and freed on
        // every way out of the loop body.
        std::unique_ptr<OdDbEntity> owned(face);
        OdGeExtents3d e;
        auto* region = odrxCast<OdDbRegion>(face);
        if (region && face->getGeomExtents(e) == eOk && e.minPoint().z > 1.999 && region->getArea(area) == eOk)
          return area;
      }
    return 0.0;
  });
  // The opening of 1.5 x 2.5 is taken from the 2 x 3 top, which leaves an area of 2.25.
  EXPECT_NEAR(rim, 6 - 1.5 * 2.5, 1e-9) << "only a rim is left of the top";
  EXPECT_TRUE(printed(L"已完成实体校验。"));
}

TEST_F(SolidEdit, SeparateSplitsLumpsIntoSolidsAndCleanAndCheckKeepTheSolid) {
  const OdDbObjectId teeth = addComb(true), box = addBox();
  // Separate is tried on the three cubes and then on the box, which is a single lump and gets the
  // refusal. Clean and Check follow on the box.
  runLines({L"SOLIDEDIT", L"B", L"P", pickAt(teeth, L"0,3,0"), L"P", pickAt(box, L"0,0,0"), L"L", pickAt(box, L"0,0,0"),
            L"C", pickAt(box, L"0,0,0"), L"X", L"X"});
  const std::vector<OdDbObjectId> all = idsOf<OdDb3dSolid>();
  // The original solid keeps one cube and two new solids take the others. Together with the box
  // that makes four, and the box stays at index 1 because it was added second.
  ASSERT_EQ(all.size(), 4u);
  for (const OdDbObjectId& id : {all[0], all[2], all[3]})
    EXPECT_NEAR(volumeOf(id), 1, 1e-9);
  EXPECT_TRUE(printed(L"选定的对象中不能有多个块。"));
  EXPECT_TRUE(printed(L"此对象是有效的 ShapeManager 实体。"));
  EXPECT_NEAR(volumeOf(box), 24, 1e-9);
}

struct UndoCase {
  const char* name;
  std::vector<std::wstring> afterSteps;  // after the two face steps, at the face prompt
  double first, second;                  // the volumes of the two boxes
  int announcements;
};

TEST_F(SolidEdit, UndoStepsBackOneEditAtATime) {
  // Each offset takes its box from 24 to 30, and the second box is edited last, so the first U
  // returns that one. The U that takes back the last remaining step prints the message, and so
  // does each U after it: two steps and three U answers give two messages.
  const std::vector<UndoCase> cases = {
      {"no undo", {L"X"}, 30, 30, 0},
      {"one", {L"U", L"X"}, 30, 24, 0},
      {"both, announced", {L"U", L"U", L"X"}, 24, 24, 1},
      {"one too many", {L"U", L"U", L"U", L"X"}, 24, 24, 2},
      {"from the top level", {L"X", L"U"}, 30, 24, 0},
      // The edge editor has no marks of its own; the face steps stay.
      {"after another sub-editor", {L"X", L"E", L"X", L"U"}, 30, 30, 1},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const OdDbObjectId first = addBox(), second = addBox();
    // Undo before any sub-editor does nothing and says nothing.
    std::vector<std::wstring> lines = {L"SOLIDEDIT", L"U", L"F", L"O", facePick(first, kBoxTop), L"", L"1",
                                       L"O", facePick(second, kBoxTop), L"", L"1"};
    lines.insert(lines.end(), c.afterSteps.begin(), c.afterSteps.end());
    lines.push_back(L"X");
    runLines(lines);
    EXPECT_NEAR(volumeOf(first), c.first, 1e-6);
    EXPECT_NEAR(volumeOf(second), c.second, 1e-6);
    size_t count = 0;
    // The search resumes one character after each hit, so repeated messages are counted one by
    // one.
    for (size_t at = console().transcript().find(L"命令已完全放弃。"); at != std::wstring::npos;
         at = console().transcript().find(L"命令已完全放弃。", at + 1))
      ++count;
    EXPECT_EQ(count, static_cast<size_t>(c.announcements));
    TearDown();
  }
}

TEST_F(SolidEdit, UndoTakesBackColoursThroughTheSolidsFiledState) {
  const OdDbObjectId box = addBox();
  const std::wstring side = facePick(box, kBoxSide);
  // The same face is coloured 1 and then 5 in two steps. A single U must return it to 1, not to
  // the colour it had before the command.
  runLines({L"SOLIDEDIT", L"F", L"L", side, L"", L"1", L"L", side, L"", L"5", L"U", L"X", L"X"});
  OdCmColor color;
  withSolid(box, [&](const OdDb3dSolid& s) {
    // faceAt opens the solid again while it is already open here, which works because both
    // openings are for read.
    return s.getSubentColor(OdDbSubentId(OdDb::kFaceSubentType, faceAt(box, kBoxSide)), color);
  });
  EXPECT_EQ(color.colorIndex(), 1);
}

// In the script lines %B stands for a pick of the whole box, which the body options ask for before
// any face.
struct FaultCase {
  const char* name;
  std::vector<std::wstring> lines;  // %F stands for the box's top face pick
  const wchar_t* message;           // what the failure prints, if anything
};

TEST_F(SolidEdit, AFailedModellerStepLeavesTheSolidByteForByte) {
  const std::vector<FaultCase> cases = {
      {"offset", {L"F", L"O", L"%F", L"", L"1", L"X"}, nullptr},
      {"extrude ends the command", {L"F", L"E", L"%F", L"", L"1", L""}, L"不能拉伸非平面，操作将被忽略。"},
      {"move", {L"F", L"M", L"%F", L"", L"0,0,0", L"0,0,1", L"X"}, nullptr},
      {"taper", {L"F", L"T", L"%F", L"", L"0,0,0", L"1,0,0", L"10", L"X"}, nullptr},
      {"delete", {L"F", L"D", L"%F", L"", L"X"}, nullptr},
      {"shell", {L"B", L"S", L"%B", L"%F", L"", L"0.25", L"X"}, nullptr},
      {"clean", {L"B", L"L", L"%B", L"X"}, nullptr},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const OdDbObjectId box = addBox();
    const std::vector<uint8_t> before = filerImage(box);
    std::vector<std::wstring> lines = {L"SOLIDEDIT"};
    for (const std::wstring& line : c.lines)
      lines.push_back(line == L"%F" ? facePick(box, kBoxTop) : line == L"%B" ? pickAt(box, L"0,0,0") : line);
    lines.push_back(L"X");
    // The failure is armed last, after the box has been built, its image taken and the picks
    // resolved, so that it strikes inside the command and not in the preparation.
    odFailNextModellerStep();
    runLines(lines);
    // The filed bytes are compared instead of the volume, so a changed colour or a rebuilt but
    // equal shape would be noticed too.
    EXPECT_EQ(filerImage(box), before);
    if (c.message) {
      EXPECT_TRUE(printed(c.message));
    }
    // A step that failed has no new solid to validate, so the validation report must not appear.
    EXPECT_FALSE(printed(L"已完成实体校验。"));
    TearDown();
  }
}

}  // namespace
