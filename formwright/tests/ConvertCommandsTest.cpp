// CONVTONURBS, CONVTOSOLID and CONVTOSURFACE: what each kind of source
// becomes, the messages and when each is printed, the control-point
// question, DELOBJ, and modeller failures that must leave the sources as
// they were.
#include <cmath>
#include <functional>
#include <numeric>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "host/Selection.h"
#include "mfc/DialogDriver.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSpline.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "sharedkit/QvSelectMessageboxDlg.h"

namespace {

using namespace test_entities;

// Narrows character by character, which is enough for the failure messages it is used in; text
// outside ASCII doesn't survive it.
std::string label_of(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

// These texts are searched for anywhere in the transcript, so they needn't match a whole printed
// line.
const wchar_t kOpenCurve[] = L"Cannot convert an open curve.";
const wchar_t kVariableWidth[] = L"Cannot convert a polyline with variable width.";
const wchar_t kMeshNotClosed[] = L"Mesh not converted because it is not closed or it self-intersects.";
// Printed when a single object fails; several failures are reported together with their count
// instead.
const wchar_t kOneFailed[] = L"Object cannot be converted.";
// The leading line break matters: the counted message ends in the same words, and without the
// break a search would find both.
const wchar_t kInvalidType[] = L"\n对象类型无效。";

class ConvertCommands : public CommandFixture {
protected:
  void TearDown() override {
    // The drivers capture locals of the test by reference, so they must be gone before those
    // locals are.
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }

  // The command with its objects picked, then Enter.
  static void convert(const wchar_t* command, const std::vector<OdDbObjectId>& ids,
                      const std::vector<const wchar_t*>& tail = {}) {
    // All pick texts are stored before the loop below takes pointers to them. Taking c_str while
    // picks still grows could leave pointers to strings that have moved.
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    std::vector<const wchar_t*> lines = {command};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    // The empty line ends the selection. What follows in tail answers later questions, such as Y
    // when DELOBJ makes the command ask about the sources.
    lines.push_back(L"");
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
  }

  static OdDbObjectId addBox(double x, double y, double z) {
    auto* solid = new OdDb3dSolid;
    EXPECT_EQ(solid->createBox(x, y, z), eOk);
    // A colour that can be found again: the NURBS test counts the surfaces that took it over.
    solid->setColorIndex(5);
    return addToModelSpace(solid);
  }

  // A spline of the given number of control points along X, extruded up.
  static OdDbObjectId addExtrudedSpline(int controlPoints) {
    OdDbSpline spline;
    OdGePoint3dArray points;
    // A cubic spline needs four more knots than control points, with the end values repeated four
    // times. Six points give 0,0,0,0,1,2,3,3,3,3, which is ten knots. The pattern needs at least
    // four control points.
    OdGeKnotVector knots;
    for (int i = 0; i < 4; ++i)
      knots.append(0);
    for (int i = 0; i < controlPoints; ++i) {
      // The y value alternates between 0 and 0.3, so the curve is no straight line.
      points.append(OdGePoint3d(i, (i % 2) * 0.3, 0));
      if (i > 0 && i < controlPoints - 3)
        knots.append(i);
    }
    for (int i = 0; i < 4; ++i)
      knots.append(controlPoints - 3);
    EXPECT_EQ(spline.setNurbsData(3, false, false, false, points, knots, {}, 0), eOk);
    auto* surface = new OdDbExtrudedSurface;
    OdDbSweepOptions options;
    EXPECT_EQ(surface->createExtrudedSurface(&spline, OdGeVector3d(0, 0, 2), options), eOk);
    return addToModelSpace(surface);
  }

  // A flat mesh of 2 x 2 faces over 4 x 4 units: open, of area 16.
  static OdDbObjectId addOpenMesh() {
    // Vertex 3 * i + j lies at (2i, 2j), which the face loop below uses to find its corners.
    OdGePoint3dArray vertices;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        vertices.append(OdGePoint3d(2 * i, 2 * j, 0));
    // Each face is its corner count followed by the vertex indices. The first one is 4, 0, 3, 4,
    // 1: the corners (0,0), (2,0), (2,2) and (0,2), in order round the square.
    OdInt32Array faces;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int32_t index : {4, 3 * i + j, 3 * (i + 1) + j, 3 * (i + 1) + j + 1, 3 * i + j + 1})
          faces.append(index);
    auto* mesh = new OdDbSubDMesh;
    EXPECT_EQ(mesh->setSubDMesh(vertices, faces, 0), eOk);
    return addToModelSpace(mesh);
  }

  static double totalArea(const std::vector<double>& areas) {
    // The start value is 0.0 and not 0 because accumulate sums in the type of its start value, and
    // an int would cut off the fractions.
    return std::accumulate(areas.begin(), areas.end(), 0.0);
  }

};

TEST_F(ConvertCommands, NurbsConversionKeepsTheAreaAndTheProperties) {
  setShortVar(L"DELOBJ", 0);
  const OdDbObjectId box = addBox(2, 3, 4);
  // Needs the qualified name, since the variable declared on this line hides the function circle.
  auto* circle = test_entities::circle(OdGePoint3d(20, 0, 0), 2);
  OdDbSweepOptions options;
  auto* wall = new OdDbExtrudedSurface;
  ASSERT_EQ(wall->createExtrudedSurface(circle, OdGeVector3d(0, 0, 5), options), eOk);
  // The circle was only the profile and never went into the drawing, so it is deleted here; the
  // wall is handed to model space.
  delete circle;
  const OdDbObjectId cylinder = addToModelSpace(wall);
  convert(L"CONVTONURBS", {box, cylinder});
  const std::vector<double> areas = areasOf<OdDbNurbSurface>();
  // Six surfaces for the faces of the box and one for the cylinder wall, which has no caps.
  ASSERT_EQ(areas.size(), 7u);
  // The box has 2 * (2*3 + 2*4 + 3*4) = 52; the wall is the circumference for radius 2 times the
  // height 5.
  const double expected = 52 + 2 * M_PI * 2 * 5;
  EXPECT_NEAR(totalArea(areas), expected, 1e-6 * expected);
  int blue = 0;
  forEachEntity([&](const OdDbObjectId&, OdDbEntity* entity) {
    if (entity->isKindOf(OdDbNurbSurface::desc()) && entity->colorIndex() == 5)
      ++blue;
  });
  // The six faces of the box carry its colour; the cylinder was given none, so it must not be
  // counted.
  EXPECT_EQ(blue, 6);
  // DELOBJ is 0, so the source has to stay.
  EXPECT_FALSE(box.isErased());
}

TEST_F(ConvertCommands, NurbsConversionReportsWhatItRefused) {
  struct Case {
    const char* label;
    bool pickFirst;
    int lines, boxes;
    std::vector<std::wstring> printed, absent;
  };
  // A refused object next to a usable one is counted, while a refused object alone gets the bare
  // message. With objects selected beforehand, the command reports how many it found and refused,
  // then asks for a selection.
  const Case cases[] = {
      {"line and box", false, 1, 1, {L"1 个未选定，对象类型无效。"}, {kInvalidType, L"找到"}},
      {"line alone", false, 1, 0, {kInvalidType}, {L"未选定"}},
      {"pick-first lines", true, 2, 0, {L"找到 2 个", L"2 个未选定，对象类型无效。", L"选择要转换为的对象"}, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < c.lines; ++i)
      ids.push_back(addToModelSpace(line(OdGePoint3d(0, i, 0), OdGePoint3d(1, i, 0))));
    for (int i = 0; i < c.boxes; ++i)
      ids.push_back(addBox(1, 1, 1));
    if (c.pickFirst) {
      for (const OdDbObjectId& id : ids)
        qvhostAddToPickFirst(id);
      // The lines are already selected when the command starts, so the script only has to cancel
      // the prompt that follows.
      run({L"CONVTONURBS", L"^C"});
    } else {
      convert(L"CONVTONURBS", ids);
    }
    for (const std::wstring& text : c.printed)
      EXPECT_TRUE(printed(text)) << c.label << ": " << label_of(text);
    for (const std::wstring& text : c.absent)
      EXPECT_FALSE(printed(text)) << c.label << ": " << label_of(text);
    TearDown();
  }
}

TEST_F(ConvertCommands, ManyControlPointsAreConfirmedAndTheChoiceKept) {
  struct Case {
    const char* label;
    const wchar_t* click;  // an item or the check box; null closes the dialog
    bool converted;
    bool remembered;
  };
  // 1100 and 1101 are the dialog's two items and 1002 its check box. Closing the dialog counts as
  // refusing, even with the box ticked, but the ticked box is still remembered.
  const Case cases[] = {
      {"continue", L"1100", true, false},
      {"cancel", L"1101", false, false},
      {"closed", nullptr, false, false},
      {"don't show again, then closed", L"1002", false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    makeCurrentProfile();
    setShortVar(L"DELOBJ", 0);
    int asked = 0;
    bool secondItemEnabled = true;
    // Takes the user's part when the dialog opens, and counts how often that happens.
    qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [&](CDialog& dialog) {
      ++asked;
      if (c.click) {
        qvmfc::clickControl(dialog, c.click);
        // Read inside the driver, while the dialog's window can still be asked. The value is
        // checked in the check box case, where the tick must have disabled the second item.
        secondItemEnabled = ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CQvSelectMessageboxDlg::kFirstItemId + 1));
      }
      // The items end the dialog themselves; the check box leaves it open, so Escape has to close
      // it.
      if (!c.click || std::wstring(c.click) == L"1002")
        qvmfc::pressKey(dialog, VK_ESCAPE);
    });
    // 151 control points are one more than converts without a question, as the 150 at the end of
    // this test show.
    convert(L"CONVTONURBS", {addExtrudedSpline(151)});
    EXPECT_EQ(asked, 1) << c.label;
    EXPECT_EQ(idsOf<OdDbNurbSurface>().size(), c.converted ? 1u : 0u) << c.label;
    // 99 is what profileValue returns when nothing is stored, so an answer given without the check
    // box must leave no trace in the profile.
    EXPECT_EQ(profileValue(L"MoreCtrlPointsDlg"), c.remembered ? 1u : 99u) << c.label;
    if (c.remembered) {
      EXPECT_FALSE(secondItemEnabled) << c.label;
      // The kept choice converts without asking.
      convert(L"CONVTONURBS", {addExtrudedSpline(151)});
      EXPECT_EQ(asked, 1) << c.label;
      // One surface in all: the first conversion was refused when the dialog closed, and the
      // second went through on the stored choice.
      EXPECT_EQ(idsOf<OdDbNurbSurface>().size(), 1u) << c.label;
    }
    TearDown();
  }
  // Few control points need no question; from LISP a conversion that needs
  // one is skipped.
  SetUp();
  int asked = 0;
  // If the dialog does appear, Escape closes it and the count below reports it.
  qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [&](CDialog& dialog) {
    ++asked;
    qvmfc::pressKey(dialog, VK_ESCAPE);
  });
  convert(L"CONVTONURBS", {addExtrudedSpline(150)});
  EXPECT_EQ(idsOf<OdDbNurbSurface>().size(), 1u);
  const std::wstring call = L"(command \"CONVTONURBS\" \"" + pickAt(addExtrudedSpline(151), L"0,0,0") + L"\" \"\")";
  run({call.c_str()});
  EXPECT_EQ(asked, 0);
  // Still the one surface from the spline with 150 points, so the LISP call added nothing.
  EXPECT_EQ(idsOf<OdDbNurbSurface>().size(), 1u);
}

TEST_F(ConvertCommands, SolidAndSurfaceConversionsByKind) {
  struct Case {
    const char* label;
    std::function<OdDbObjectId()> add;
    const wchar_t* command;
    double volume;  // of the solid made; negative: none
    double area;    // of the surface made; negative: none
    std::vector<const wchar_t*> printed, absent;
  };
  // Returns a function that builds the polyline later, inside the session of its case. It copies
  // width and thickness, as the outer call has ended by then.
  auto openPolyline = [](double width, double thickness) {
    return [=] {
      auto* made = polyline({{0, 0}, {10, 0}}, false);
      made->setConstantWidth(width);
      made->setThickness(thickness);
      return addToModelSpace(made);
    };
  };
  auto closedWide = [] {
    auto* made = rectangle(0, 0, 4, 4);
    made->setConstantWidth(1);
    return addToModelSpace(made);
  };
  auto varyingWidth = [] {
    auto* made = polyline({{0, 0}, {10, 0}, {10, 5}}, false);
    // One width for each vertex: the first segment widens from 1 to 2 and the second has none.
    made->setStartWidths({1, 0, 0});
    made->setEndWidths({2, 0, 0});
    return addToModelSpace(made);
  };
  auto thickCircle = [] {
    auto* made = circle(OdGePoint3d(), 1);
    made->setThickness(2);
    return addToModelSpace(made);
  };
  auto thickLine = [] {
    auto* made = line(OdGePoint3d(), OdGePoint3d(4, 0, 0));
    made->setThickness(3);
    return addToModelSpace(made);
  };
  auto openLine = [] { return addToModelSpace(line(OdGePoint3d(), OdGePoint3d(4, 0, 0))); };
  // The two commands give different reasons for the same source: CONVTOSOLID names the open curve
  // or the varying width, CONVTOSURFACE prints the general failure. The polyline 2 wide, 3 thick
  // and 10 long has the volume 2 * 3 * 10 = 60, and as a surface its outline of 24 times 3, or 72.
  // The closed one, 1 wide on a 4 by 4 square, covers the ring between 5 by 5 and 3 by 3, so 25 -
  // 9 = 16.
  const Case cases[] = {
      {"open line", openLine, L"CONVTOSOLID", -1, -1, {kOpenCurve}, {kOneFailed}},
      {"open line", openLine, L"CONVTOSURFACE", -1, -1, {kOneFailed}, {kOpenCurve}},
      {"thick line", thickLine, L"CONVTOSURFACE", -1, 12, {}, {kOneFailed}},
      {"thick circle", thickCircle, L"CONVTOSOLID", 2 * M_PI, -1, {}, {kOneFailed}},
      {"closed polyline with width", closedWide, L"CONVTOSOLID", -1, -1, {kOneFailed}, {kOpenCurve}},
      {"closed polyline with width", closedWide, L"CONVTOSURFACE", -1, 25 - 9, {}, {kOneFailed}},
      {"open polyline 2 wide, 3 thick", openPolyline(2, 3), L"CONVTOSOLID", 6 * 10, -1, {}, {kOneFailed}},
      {"open polyline 2 wide, 3 thick", openPolyline(2, 3), L"CONVTOSURFACE", -1, 3 * (2 * 10 + 2 * 2), {}, {}},
      {"open polyline 2 wide, no thickness", openPolyline(2, 0), L"CONVTOSOLID", -1, -1, {kOpenCurve}, {kOneFailed}},
      {"varying width", varyingWidth, L"CONVTOSOLID", -1, -1, {kVariableWidth}, {kOneFailed, kOpenCurve}},
      {"varying width", varyingWidth, L"CONVTOSURFACE", -1, -1, {kOneFailed}, {kVariableWidth}},
      {"open mesh", [] { return addOpenMesh(); }, L"CONVTOSOLID", -1, -1, {kMeshNotClosed, kOneFailed}, {}},
      {"open mesh", [] { return addOpenMesh(); }, L"CONVTOSURFACE", -1, 16, {}, {kOneFailed}},
  };
  for (const Case& c : cases) {
    SetUp();
    // Keeps the sources, which the check at the end of the loop relies on.
    setShortVar(L"DELOBJ", 0);
    const OdDbObjectId source = c.add();
    convert(c.command, {source});
    const std::string label = std::string(c.label) + " " + label_of(c.command);
    // The sources in this table are curves and meshes, so any solid or surface found was made by
    // the command.
    const std::vector<MadeSolid> made = solids();
    if (c.volume < 0) {
      EXPECT_TRUE(made.empty()) << label;
    } else {
      ASSERT_EQ(made.size(), 1u) << label;
      // The tolerance grows with the expected value, a millionth of it.
      EXPECT_NEAR(made[0].volume, c.volume, 1e-6 * c.volume) << label;
      EXPECT_TRUE(made[0].valid) << label;
    }
    const std::vector<double> areas = areasOf<OdDbSurface>();
    if (c.area < 0) {
      EXPECT_TRUE(areas.empty()) << label;
    } else {
      ASSERT_EQ(areas.size(), 1u) << label;
      EXPECT_NEAR(areas[0], c.area, 1e-6 * c.area) << label;
    }
    for (const wchar_t* text : c.printed)
      EXPECT_TRUE(printed(text)) << label << " " << label_of(text);
    for (const wchar_t* text : c.absent)
      EXPECT_FALSE(printed(text)) << label << " " << label_of(text);
    EXPECT_FALSE(source.isErased()) << label;
    TearDown();
  }
}

TEST_F(ConvertCommands, MeshSettingIsAnnouncedAndSeveralFailuresCounted) {
  // Indexed by the value of SMOOTHMESHCONVERT, so the order of the texts matters.
  const wchar_t* announced[4] = {L"Smooth and optimized.", L"Smooth and not optimized.", L"Faceted and optimized.",
                                 L"Faceted and not optimized."};
  for (short value = 0; value < 4; ++value) {
    SetUp();
    setShortVar(L"SMOOTHMESHCONVERT", value);
    // Lines are enough here: the setting is announced although no mesh is picked, and two open
    // lines give the counted failure message.
    convert(L"CONVTOSOLID", {addToModelSpace(line(OdGePoint3d(), OdGePoint3d(1, 0, 0))),
                             addToModelSpace(line(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0)))});
    EXPECT_TRUE(printed(std::wstring(L"Mesh conversion set to: ") + announced[value])) << value;
    EXPECT_TRUE(printed(L"2 objects cannot be converted.")) << value;
    TearDown();
  }
}

TEST_F(ConvertCommands, DelobjTakesSolidSourcesAsProfilesAndSurfaceSourcesAsPaths) {
  struct Case {
    const wchar_t* command;
    short delobj;
    std::vector<const wchar_t*> answers;
    bool sourceKept, resultKept;
  };
  // DELOBJ 3 erases the source of a solid but keeps that of a surface, while 1 erases the latter
  // too. With -2 the command asks: Y erases the source, and Escape keeps it and takes the new
  // solid back.
  const Case cases[] = {
      {L"CONVTOSOLID", 0, {}, true, true},
      {L"CONVTOSOLID", 3, {}, false, true},
      // DELOBJ 3 leaves paths alone.
      {L"CONVTOSURFACE", 3, {}, true, true},
      {L"CONVTOSURFACE", 1, {}, false, true},
      {L"CONVTOSOLID", -2, {L"Y"}, false, true},
      {L"CONVTOSOLID", -2, {L"^C"}, true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    setShortVar(L"SURFACEASSOCIATIVITY", 0);
    setShortVar(L"DELOBJ", c.delobj);
    auto* source = circle(OdGePoint3d(), 1);
    // With a thickness the circle can become a solid or a surface, so one source serves both
    // commands.
    source->setThickness(2);
    const OdDbObjectId id = addToModelSpace(source);
    convert(c.command, {id}, c.answers);
    const std::string label = label_of(c.command) + " DELOBJ " + std::to_string(c.delobj);
    EXPECT_EQ(!id.isErased(), c.sourceKept) << label;
    // Counts the kind of object the command makes. The source is a circle and falls in neither
    // count.
    const size_t results = std::wstring(c.command) == L"CONVTOSOLID" ? solids().size() : idsOf<OdDbSurface>().size();
    EXPECT_EQ(results, c.resultKept ? 1u : 0u) << label;
    TearDown();
  }
}

TEST_F(ConvertCommands, FailedModellerStepsLeaveTheSourcesAlone) {
  struct Case {
    const wchar_t* command;
    std::function<OdDbObjectId()> add;
  };
  auto thickCircle = [] {
    auto* made = circle(OdGePoint3d(), 1);
    made->setThickness(2);
    return addToModelSpace(made);
  };
  const Case cases[] = {
      {L"CONVTONURBS", [] { return addBox(1, 2, 3); }},
      {L"CONVTONURBS", [] { return addExtrudedSpline(6); }},
      {L"CONVTOSOLID", thickCircle},
      {L"CONVTOSURFACE", thickCircle},
      {L"CONVTOSURFACE", [] { return addBox(1, 2, 3); }},
  };
  for (const Case& c : cases) {
    const std::string label = label_of(c.command);
    // These outlive the single runs: arrange fills them anew in each fresh session, and act and
    // check read them through their reference captures.
    OdDbObjectId source;
    std::vector<uint8_t> before;
    int entities = 0;
    const int steps = failEachModellerStep(
        [&] {
          source = c.add();
          before = imageOf(source);
          entities = liveEntities();
        },
        [&] { convert(c.command, {source}); },
        [&](int step) {
          // No more and no fewer entities than before: a half-made result must not stay in the
          // drawing.
          EXPECT_EQ(liveEntities(), entities) << label << ", step " << step;
          EXPECT_FALSE(source.isErased()) << label << ", step " << step;
          // The entity count would not show a source changed in place, but its filer image does.
          EXPECT_EQ(imageOf(source), before) << label << ", step " << step;
          // The general failure message is expected from CONVTOSOLID and CONVTOSURFACE; for
          // CONVTONURBS only the state of the drawing is checked.
          if (std::wstring(c.command) != L"CONVTONURBS") {
            EXPECT_TRUE(printed(kOneFailed)) << label << ", step " << step;
          }
        });
    // Without a single modeller step the checks above would never have run, and the case would
    // pass without testing anything.
    EXPECT_GT(steps, 0) << label;
  }
}

}  // namespace
