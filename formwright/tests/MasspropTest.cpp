// MASSPROP: the calculators against closed forms (boxes, rectangles), the
// report layouts on the text screen, the report file and its name.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "host/DocManager.h"
#include "host/NavDialog.h"
#include "host/TextScreen.h"
#include "host/Ucs.h"
#include "mfc/DialogDriver.h"
#include "oda/DbRegion.h"
#include "oda/ModellerFaults.h"
#include "sections/MassPropCalc.h"
#include "sections/MassPropFile.h"
#include "win/Text.h"

namespace {

// Builds boxes and rectangular regions of known size, so that expected values can be worked out by
// hand, and scripts the command on them.
class Massprop : public CommandFixture {
protected:
  // A box of those sizes with its lowest corner at the point.
  static OdDbObjectId addBox(double x, double y, double z, const OdGePoint3d& corner) {
    auto* solid = new OdDb3dSolid;
    EXPECT_EQ(solid->createBox(x, y, z), eOk);
    // createBox centres the solid on the origin, so the shift is the corner plus half of each
    // size. A 2 x 3 x 4 box with its corner at (1,1,1) gets its centre at (2,2.5,3).
    solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(corner.x + x / 2, corner.y + y / 2, corner.z + z / 2)));
    return addToModelSpace(solid);
  }

  // The region inside the rectangle, moved by the transform.
  static OdDbObjectId addRectangle(double x0, double y0, double x1, double y1,
                                   const OdGeMatrix3d& placement = OdGeMatrix3d()) {
    // The outline only serves to make the region; it is freed on return and never enters the
    // drawing.
    std::unique_ptr<OdDbPolyline> outline(test_entities::rectangle(x0, y0, x1, y1));
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves({outline.get()}, regions), eOk);
    EXPECT_EQ(regions.size(), 1u);
    regions[0]->transformBy(placement);
    return addToModelSpace(regions[0]);
  }

  // Ends each pick with a line break so that every object is a separate script line.
  static std::wstring picks(const std::vector<OdDbObjectId>& ids) {
    std::wstring text;
    for (const OdDbObjectId& id : ids)
      text += pickAt(id, L"0,0,0") + L"\n";
    return text;
  }

  // MASSPROP on the objects, then the answers.
  static void massprop(const std::vector<OdDbObjectId>& ids, const std::vector<const wchar_t*>& answers) {
    // The picks already end in a line break, so the extra one is an empty line that closes the
    // selection before the answers.
    console().pushScript(L"MASSPROP\n" + picks(ids) + L"\n");
    run(answers);
  }

  static std::wstring folder() { return qvwin::wide(std::getenv("QV_HOME")); }

  // Gives the current document a name; the command derives its default report name and the folder
  // for relative names from it.
  static void saveDrawingAs(const std::wstring& path) { qvDocManagerPtr()->curDocument()->setFileName(path); }

  // A file that can't be opened gives an empty string, so a search for report text in a missing
  // report fails the test.
  static std::string fileText(const std::wstring& path) {
    std::ifstream in(qvwin::utf8(path));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(Massprop, ABoxAwayFromTheOriginMatchesTheParallelAxisRule) {
  const OdDbObjectId box = addBox(2, 3, 4, OdGePoint3d(1, 1, 1));
  CQvSolidMassprop calculator(OdArray<OdDbObjectId>{box});
  EXPECT_EQ(calculator.compute(), 0);
  // Stops here if the result isn't marked valid, because the figures below would then mean
  // nothing.
  ASSERT_EQ(calculator.flags(), kSolidValid);
  const SolidProps& p = calculator.props();
  // The central moments are V (b² + c²) / 12 with the two sizes across the axis: 24 * 25 / 12 =
  // 50, then 40 and 26.
  const double V = 24, c[3] = {2, 2.5, 3}, central[3] = {V * (9 + 16) / 12, V * (4 + 16) / 12, V * (4 + 9) / 12};
  EXPECT_NEAR(p.volume, V, 1e-9);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p.centroid[i], c[i], 1e-9) << i;
    // The two other coordinates, taken cyclically, give the squared distance to axis i. About X:
    // 50 + 24 * (2.5² + 3²) = 416.
    const double j = c[(i + 1) % 3], k = c[(i + 2) % 3];
    EXPECT_NEAR(p.moments[i], central[i] + V * (j * j + k * k), 1e-7) << i;
    // Products pair each coordinate with the next one, so the order is XY, YZ, ZX; the first is 24
    // * 2 * 2.5 = 120.
    EXPECT_NEAR(p.products[i], V * c[i] * c[(i + 1) % 3], 1e-7) << i;
    EXPECT_NEAR(p.radii[i], std::sqrt(p.moments[i] / V), 1e-9) << i;
    EXPECT_NEAR(p.min[i], 1, 1e-9);
  }
  // Principal moments about the centroid, along the box's own axes.
  std::vector<double> principal(p.principal, p.principal + 3);
  // Sorted so that the check doesn't depend on the order of the axes; ascending, they are 26, 40
  // and 50, the central moments in reverse.
  std::sort(principal.begin(), principal.end());
  EXPECT_NEAR(principal[0], central[2], 1e-7);
  EXPECT_NEAR(principal[1], central[1], 1e-7);
  EXPECT_NEAR(principal[2], central[0], 1e-7);
  for (int i = 0; i < 3; ++i) {
    // A unit vector along a box edge has one component of 1 or -1, so taking the largest magnitude
    // leaves both sign and axis order free.
    const double largest = std::max({std::fabs(p.axes[i][0]), std::fabs(p.axes[i][1]), std::fabs(p.axes[i][2])});
    EXPECT_NEAR(largest, 1, 1e-9) << "axis " << i << " along a box edge";
  }

  // The same box seen from a UCS moved to its corner.
  OdGeMatrix3d ucs;
  ucs.setCoordSystem(OdGePoint3d(1, 1, 1), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1));
  qvedSetCurrentUCS(ucs);
  CQvSolidMassprop moved(OdArray<OdDbObjectId>{box});
  moved.compute();
  EXPECT_NEAR(moved.props().centroid[0], 1, 1e-9);
  // From the corner the centroid is at (1,1.5,2), so the moment about X falls from 416 to 50 + 24
  // * (2.25 + 4) = 200.
  EXPECT_NEAR(moved.props().moments[0], central[0] + V * (1.5 * 1.5 + 2 * 2), 1e-7);
}

TEST_F(Massprop, TwoSolidsCombineAboutTheirCommonCentroid) {
  // A 2x1x1 box and a 1x1x1 cube beside it make a 3x1x1 bar.
  const OdDbObjectId a = addBox(2, 1, 1, OdGePoint3d(0, 0, 0));
  const OdDbObjectId b = addBox(1, 1, 1, OdGePoint3d(2, 0, 0));
  CQvSolidMassprop calculator(OdArray<OdDbObjectId>{a, b});
  calculator.compute();
  const SolidProps& p = calculator.props();
  EXPECT_NEAR(p.volume, 3, 1e-9);
  // The volume-weighted mean of the two centres: (2 * 1 + 1 * 2.5) / 3 = 1.5.
  EXPECT_NEAR(p.centroid[0], 1.5, 1e-9);
  // The Jacobi result keeps the diagonal order: about X, Y, Z.
  EXPECT_NEAR(p.principal[0], 3 * (1 + 1) / 12.0, 1e-7);
  // A bar of length 3 and volume 3 has 3 * (9 + 1) / 12 = 2.5 about Y and Z, against 0.5 about its
  // long axis.
  EXPECT_NEAR(p.principal[1], 3 * (9 + 1) / 12.0, 1e-7);
  EXPECT_NEAR(p.principal[2], 3 * (9 + 1) / 12.0, 1e-7);
  EXPECT_GE(p.axes[0][0], 0);
  // The radii come from the moments about the UCS axes, not from the principal moments about the
  // centroid.
  EXPECT_NEAR(p.radii[0], std::sqrt(p.moments[0] / 3), 1e-9);
}

TEST_F(Massprop, RegionsInTheUcsPlane) {
  // One 2 x 3 rectangle at (1,1): the kernel's own principal values.
  const OdDbObjectId rectangle = addRectangle(1, 1, 3, 4);
  OdGePlane xy(OdGePoint3d(), OdGeVector3d(0, 0, 1));
  CQvRegionMassprop one(OdArray<OdDbObjectId>{rectangle}, xy);
  EXPECT_EQ(one.compute(), 0);
  ASSERT_EQ(one.flags(), kInPlaneValid);
  const InPlaneRegionProps& r = one.inPlane();
  EXPECT_NEAR(r.area, 6, 1e-9);
  EXPECT_NEAR(r.perimeter, 10, 1e-9);
  EXPECT_NEAR(r.centroid[0], 2, 1e-9);
  EXPECT_NEAR(r.centroid[1], 2.5, 1e-9);
  // Moments about the UCS axes: 6 * (0.75 + 6.25) = 42 about X and 6 * (1/3 + 4) = 26 about Y.
  EXPECT_NEAR(r.moments[0], 6 * (9 / 12.0 + 2.5 * 2.5), 1e-7);
  EXPECT_NEAR(r.moments[1], 6 * (4 / 12.0 + 2 * 2), 1e-7);
  EXPECT_NEAR(r.product, 6 * 2 * 2.5, 1e-7);
  // The smaller value comes first: 2 is about the Y direction and 4.5 about X, so the index does
  // not stand for an axis here.
  EXPECT_NEAR(r.principal[0], 3 * 8 / 12.0, 1e-7);
  EXPECT_NEAR(r.principal[1], 2 * 27 / 12.0, 1e-7);
  EXPECT_NEAR(r.low[0], 1, 1e-9);
  EXPECT_NEAR(r.high[1], 4, 1e-9);

  // Two unit squares side by side away from the origin: the product moves
  // to the centroid with a minus, as for solids.
  const OdDbObjectId left = addRectangle(5, 5, 6, 6), right = addRectangle(6, 5, 7, 6);
  CQvRegionMassprop two(OdArray<OdDbObjectId>{left, right}, xy);
  two.compute();
  const InPlaneRegionProps& t = two.inPlane();
  EXPECT_NEAR(t.area, 2, 1e-9);
  EXPECT_NEAR(t.centroid[0], 6, 1e-9);
  // Together the squares form a 2 x 1 bar: 2 * 1 / 12 = 1/6 about its long axis and 2 * 4 / 12 =
  // 2/3 across it.
  EXPECT_NEAR(t.principal[0], 1 / 6.0, 1e-9);
  EXPECT_NEAR(t.principal[1], 2 / 3.0, 1e-9);
  // The products about the origin sum to 5.5 * 5.5 + 6.5 * 5.5 = 66, and subtracting 2 * 6 * 5.5 =
  // 66 leaves 0. Adding it instead would leave a large product and tilt the axes.
  EXPECT_NEAR(std::fabs(t.axes[0][0]), 1, 1e-9) << "the smaller moment is about the long axis";
  EXPECT_NEAR(t.radii[0], std::sqrt(t.moments[0] / 2), 1e-9);
}

TEST_F(Massprop, TheCommandPrintsEachLayout) {
  const OdDbObjectId box = addBox(2, 3, 4, OdGePoint3d(1, 1, 1));
  // The report must show four full decimals, as in 24.0000, whatever DIMZIN holds, and the
  // variable must read 8 again afterwards.
  setShortVar(L"DIMZIN", 8);
  massprop({box}, {L""});
  EXPECT_TRUE(printed(L" ----------------   实体    ---------------- \n"));
  EXPECT_TRUE(printed(L"\n体积:                    24.0000"));
  EXPECT_TRUE(printed(L"\n质心:                 X: 2.0000\n                      Y: 2.5000"));
  EXPECT_TRUE(printed(L"主力矩与质心的 X-Y-Z 方向:"));
  EXPECT_FALSE(printed(L" 英寸"));
  EXPECT_EQ(shortVar(L"DIMZIN"), 8);
  EXPECT_FALSE(qvhostTextScreenShown()) << "Enter at the file question goes back to the graphics screen";

  // Imperial units name their units; a listing ended at the pause stops
  // before the principal moments.
  clearDrawing();
  console().clearTranscript();
  const OdDbObjectId square = addRectangle(0, 0, 1, 1);
  setShortVar(L"LUNITS", 4);
  // Queued before the command starts, so that it is already waiting when the listing pauses.
  console().pushInput(L"@list cancel");
  massprop({square}, {L""});
  EXPECT_TRUE(printed(L" 平方英寸"));
  EXPECT_TRUE(printed(L" 英寸"));
  // This heading and the missing one below bracket the place where the listing stopped.
  EXPECT_TRUE(printed(L"惯性积:"));
  EXPECT_FALSE(printed(L"主力矩 (平方英寸 平方英寸)"));

  // A region off the UCS plane: extents in Z, a 3D centroid and no moments;
  // a second region in another plane is left out.
  clearDrawing();
  console().clearTranscript();
  setShortVar(L"LUNITS", 2);
  // A quarter turn about X carries Y into Z, so the 2 x 1 rectangle spans Z from 0 to 1 with its
  // centroid at 0.5.
  OdGeMatrix3d upright = OdGeMatrix3d::rotation(1.5707963267948966, OdGeVector3d(1, 0, 0));
  const OdDbObjectId wall = addRectangle(0, 0, 2, 1, upright);
  const OdDbObjectId floor = addRectangle(0, 0, 1, 1);
  // The wall is picked first and is the region reported, with area 2; the floor is the one counted
  // as ignored.
  massprop({wall, floor}, {L""});
  EXPECT_TRUE(printed(L"\n忽略 1 个面域。\n"));
  EXPECT_TRUE(printed(L"\n面积:                    2.0000"));
  EXPECT_TRUE(printed(L"\n                      Z: 0.0000  --  1.0000"));
  EXPECT_TRUE(printed(L"\n                      Z: 0.5000"));
  EXPECT_FALSE(printed(L"惯性矩"));
}

TEST_F(Massprop, NothingUsableOrNothingMeasured) {
  const OdDbObjectId line = addToModelSpace(test_entities::line(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  // The line is selected but is neither solid nor region, so the command ends without a question
  // and needs no answers. An empty selection, tried next, has its own message.
  massprop({line}, {});
  EXPECT_TRUE(printed(L"未选择实体或面域。"));
  console().clearTranscript();
  run({L"MASSPROP", L""});
  EXPECT_TRUE(printed(L"未选择对象。"));

  // A kernel query that fails counts the solid as failed and changes
  // nothing.
  const OdDbObjectId box = addBox(1, 1, 1, OdGePoint3d());
  // The stored image of the solid is compared afterwards, so that even a failed measurement is
  // shown to leave the object untouched.
  const std::vector<uint8_t> before = imageOf(box);
  console().clearTranscript();
  // Failure stays switched on for the whole command and has to be switched off again, or the
  // second half could not measure anything.
  odFailModellerSteps(true);
  massprop({box}, {L""});
  odFailModellerSteps(false);
  EXPECT_TRUE(printed(L"\nMASSPROP 失败于选定的实体。"));
  EXPECT_FALSE(printed(L"实体    ----"));
  EXPECT_EQ(imageOf(box), before);
  // With a second solid that measures, the report counts the failure.
  const OdDbObjectId other = addBox(1, 1, 1, OdGePoint3d(3, 0, 0));
  console().clearTranscript();
  odFailModellerStepAfter(1);
  massprop({box, other}, {L""});
  odFailModellerStepAfter(-1);
  EXPECT_TRUE(printed(L"\nMASSPROP 失败于 1 个选定的实体。"));
  // Both boxes have volume 1, so a total of 1.0000 shows that one of them was left out, whichever
  // it was.
  EXPECT_TRUE(printed(L"\n体积:                    1.0000"));
}

TEST_F(Massprop, TypedFileNamesCompleteAgainstTheDrawingsFolder) {
  const std::wstring drawing = folder() + L"/work/part.dwg";
  // The sub folder has to exist beforehand because one of the typed names writes its report into
  // it.
  std::filesystem::create_directories(qvwin::utf8(folder() + L"/work/sub"));
  saveDrawingAs(drawing);
  const OdDbObjectId box = addBox(1, 1, 1, OdGePoint3d());
  // With FILEDIA at 0 the file name is asked for at the command line, where the script can answer
  // it.
  setShortVar(L"FILEDIA", 0);
  struct Case {
    const wchar_t* typed;
    std::wstring file;  // empty: no file written
    const wchar_t* message;
  };
  // An empty answer takes the drawing's name. The extension is appended to out.txt rather than
  // replacing .txt, but an .MPR already typed isn't doubled. Enclosing quotes are dropped and
  // backslashes work as separators.
  const Case cases[] = {
      {L"", folder() + L"/work/part.mpr", nullptr},
      {L"report", folder() + L"/work/report.mpr", nullptr},
      {L"sub/out.txt", folder() + L"/work/sub/out.txt.mpr", nullptr},
      {L"\"sub\\quoted name.MPR\"", folder() + L"/work/sub/quoted name.mpr", nullptr},
      {L"what?", L"", L"\n\"what?\":  无效文件名。"},
      {L"sub/", L"", L"\n\"sub/.mpr\":  无效文件名。"},
  };
  for (const Case& c : cases) {
    // Without this, a message from an earlier case could satisfy the check of a later one.
    console().clearTranscript();
    massprop({box}, {L"Y", c.typed});
    if (!c.file.empty()) {
      EXPECT_NE(fileText(c.file).find("\n体积:                    1.0000"), std::string::npos)
          << qvwin::utf8(c.typed);
      // Removed so that a leftover report can't bring up the overwrite question when the tests run
      // again.
      std::filesystem::remove(qvwin::utf8(c.file));
    }
    if (c.message) {
      EXPECT_TRUE(printed(c.message)) << qvwin::utf8(c.typed);
    }
  }

  // An existing file is only replaced after a Yes.
  const std::wstring existing = folder() + L"/work/keep.mpr";
  // The temporary stream closes at the end of the statement, so the old text is on disk before the
  // command looks for the file.
  std::ofstream(qvwin::utf8(existing)) << "old";
  massprop({box}, {L"Y", L"keep", L"N"});
  EXPECT_TRUE(printed(L"keep.mpr已经存在，是否覆盖？"));
  EXPECT_EQ(fileText(existing), "old");
  massprop({box}, {L"Y", L"keep", L"Y"});
  EXPECT_NE(fileText(existing).find("实体"), std::string::npos);

  // "~" opens the file dialog.
  const std::wstring chosen = folder() + L"/chosen.mpr";
  std::wstring caption;
  // Stands in for the user: notes the caption for the check below and picks a file outside the
  // drawing's folder. FILEDIA is still 0, so it is the typed "~" that brings the dialog up.
  qvmfc::setDialogDriver(L"CQvUiNavDialog", [&](CDialog& dialog) {
    auto& navigation = static_cast<CQvUiNavDialog&>(dialog);
    caption = navigation.caption();
    navigation.chooseFiles({chosen});
  });
  massprop({box}, {L"Y", L"~"});
  EXPECT_EQ(caption, L"创建质量与面积特性文件");
  EXPECT_NE(fileText(chosen).find("实体"), std::string::npos);
}

TEST(MassPropName, TheNameRule) {
  // Quotes must enclose the whole name. A colon is accepted once, after the drive letter and
  // before a slash. A doubled separator is accepted only at the start, as in a network path.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"report", true},        {L"\"a b\"", true},     {L"C:/x/out", true},   {L"//server/share/out", true},
      {L"a*b", false},          {L"a<b", false},        {L"a|b", false},       {L"a\"b", false},
      {L"\"open", false},       {L"close\"", false},    {L"C:x", false},       {L"C:/a:/b", false},
      {L"folder//out", false},  {L"\\\\net\\out", true}, {L"a\\\\b", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isValidMassPropName(c.first), c.second) << qvwin::utf8(c.first);
}

TEST(MassPropName, DefaultPathFollowsTheDrawing) {
  // Only the last extension is replaced, so gear.v2 keeps its inner dot; the dot in the folder
  // parts.d isn't taken for an extension.
  EXPECT_EQ(defaultMassPropPath(L"/data/parts/gear.v2.dwg"), L"/data/parts/gear.v2.mpr");
  EXPECT_EQ(defaultMassPropPath(L"/data/parts.d/gear"), L"/data/parts.d/gear.mpr");
}

}  // namespace
