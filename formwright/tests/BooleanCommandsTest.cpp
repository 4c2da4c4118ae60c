// UNION, SUBTRACT and INTERSECT on solids, regions, surfaces and meshes:
// what the drawing holds afterwards, which messages were printed, the mesh
// question, and failed modeller steps that must change nothing.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "CommandFixture.h"
#include "mfc/DialogDriver.h"
#include "oda/DbFiler.h"
#include "oda/DbLine.h"
#include "sharedkit/QvSelectMessageboxDlg.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/GeMatrix3d.h"

namespace {

// The language is part of what is tested: an empty result is reported in English after SUBTRACT
// and in Chinese after INTERSECT.
const wchar_t kTooFew[] = L"至少必须选择 2 个实体、曲面或共面的面域。";
const wchar_t kNullRegion[] = L"创建了空面域 - 已删除";
const wchar_t kNullSolid[] = L"创建了空实体 - 已删除";
const wchar_t kNothingPicked[] = L"未选定实体、曲面或面域。";
const wchar_t kNothingCut[] = L"至少必须选择两个实体、曲面或共面的面域。";
const wchar_t kSurfacesIgnored[] = L"选定的曲面被忽略。";
const wchar_t kRegionDeleted[] = L"Null region created - deleted";
const wchar_t kSurfaceDeleted[] = L"Null surface created - deleted";
const wchar_t kSolidDeleted[] = L"Null solid created - deleted";
// The order matters: messagesPrinted() reports in this order, so a case that expects several
// messages has to list them the same way. A new message must be added here to be noticed at all.
const std::vector<const wchar_t*> kAllMessages = {kTooFew,         kNullRegion,      kNullSolid,
                                                  kNothingPicked,  kNothingCut,      kSurfacesIgnored,
                                                  kRegionDeleted,  kSurfaceDeleted,  kSolidDeleted};

// The handle pick of the entity ("#A").
std::wstring pickOf(const OdDbObjectId& id) {
  wchar_t text[32];
  id.getHandle().getIntoAsciiBuffer(text, 32);
  return std::wstring(L"#") + text;
}

class BooleanCommands : public CommandFixture {
protected:
  // The drivers refer to local variables of the test that set them, so they have to be gone before
  // those variables are. They are dropped ahead of the fixture's own teardown.
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }

  static OdDbObjectId addBox(double size, double x, bool recordHistory = false) {
    auto* solid = new OdDb3dSolid;
    EXPECT_EQ(solid->createBox(size, size, size), eOk);
    solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(x, 0, 0)));
    solid->setRecordHistory(recordHistory);
    // Differs from the colour of the meshes, so the "c3" in a result shows whose properties it
    // took over.
    solid->setColorIndex(3);
    return addToModelSpace(solid);
  }
  // The region is not in the drawing yet and belongs to the caller, which either posts it, as
  // addRegion does, or deletes it, as addPlaneSurface does.
  static OdDbRegion* squareRegion(double x, double y, double size, double z) {
    OdDbPolyline outline;
    for (const OdGePoint2d& p :
         {OdGePoint2d(x, y), OdGePoint2d(x + size, y), OdGePoint2d(x + size, y + size), OdGePoint2d(x, y + size)})
      outline.addVertexAt(outline.numVerts(), p);
    outline.setClosed(true);
    outline.setElevation(z);
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves({&outline}, regions), eOk);
    // Throws when no region was made, so a failed creation ends the test here instead of handing
    // on a bad pointer.
    return regions.at(0);
  }
  static OdDbObjectId addRegion(double x, double y, double size, double z = 0) {
    return addToModelSpace(squareRegion(x, y, size, z));
  }
  static OdDbObjectId addPlaneSurface(double x, double y, double size, uint16_t isolines = 6) {
    OdDbRegion* region = squareRegion(x, y, size, 0);
    auto* surface = new OdDbPlaneSurface;
    EXPECT_EQ(surface->createFromRegion(region), eOk);
    // It served only to build the surface and was never added to model space, so nothing else
    // would free it.
    delete region;
    surface->setUIsolineDensity(isolines);
    // One more than in the U direction, so swapped densities would show. The default of 6 appears
    // in the drawing as "i6,7", a 3 as "i3,4".
    surface->setVIsolineDensity(isolines + 1);
    return addToModelSpace(surface);
  }
  // An entity that the boolean commands cannot use, for a selection that leaves them without
  // operands.
  static OdDbObjectId addLine() {
    auto* line = new OdDbLine;
    line->setStartPoint({0, 5, 0});
    line->setEndPoint({3, 5, 0});
    return addToModelSpace(line);
  }
  static OdDbObjectId addMeshBox(double x) {
    auto* mesh = new OdDbSubDMesh;
    EXPECT_EQ(mesh->setBox(2, 2, 2, 1, 1, 1, 0), eOk);
    mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(x, 0, 0)));
    // Unlike the 3 of the boxes, so that a union of both shows whose colour won.
    mesh->setColorIndex(5);
    return addToModelSpace(mesh);
  }

  // What model space holds, one line per entity, sorted: the kind with its
  // volume or area, solids also with their validity and colour.
  static std::vector<std::string> drawing() {
    std::vector<std::string> lines;
    forEachEntity([&](const OdDbObjectId&, OdDbEntity* entity) {
      char text[128];
      double measure = 0;
      if (auto* solid = odrxCast<OdDb3dSolid>(entity)) {
        double moments[3], products[3], principal[3], radii[3];
        OdGePoint3d centroid;
        OdGeVector3d axes[3];
        OdGeExtents3d extents;
        solid->getMassProp(measure, centroid, moments, products, principal, axes, radii, extents);
        snprintf(text, sizeof text, "solid %.3f%s c%d", measure, solid->isValid() ? "" : " INVALID",
                 solid->colorIndex());
      } else if (auto* region = odrxCast<OdDbRegion>(entity)) {
        region->getArea(measure);
        snprintf(text, sizeof text, "region %.3f", measure);
      } else if (auto* plane = odrxCast<OdDbPlaneSurface>(entity)) {
        // A plane surface is also a general surface, so it has to be tried first; the other way
        // round its isolines would never be listed and a result that lost its plane kind would go
        // unnoticed.
        plane->getArea(measure);
        snprintf(text, sizeof text, "AcDbPlaneSurface %.3f i%d,%d", measure, plane->uIsolineDensity(),
                 plane->vIsolineDensity());
      } else if (auto* surface = odrxCast<OdDbSurface>(entity)) {
        surface->getArea(measure);
        snprintf(text, sizeof text, "%ls %.3f", entity->isA()->name().c_str(), measure);
      } else {
        // Whatever has no measure here, such as a line or a mesh, is listed by its class alone.
        snprintf(text, sizeof text, "%ls", entity->isA()->name().c_str());
      }
      lines.push_back(text);
    });
    // Sorted as text, so the expected lists do not depend on the order in which a command posts
    // its results, but they must themselves be written in text order: "region 1.000" before
    // "region 7.000".
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // Lists each message at most once and in the order of kAllMessages, not in the order or number
  // of times it was printed.
  static std::vector<std::wstring> messagesPrinted() {
    std::vector<std::wstring> found;
    for (const wchar_t* message : kAllMessages)
      if (printed(message))
        found.push_back(message);
    return found;
  }

  static void runLines(const std::vector<std::wstring>& lines) {
    // The pointers refer to the caller's strings, which stay unchanged until the run is over.
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& line : lines)
      pointers.push_back(line.c_str());
    run(pointers);
  }

  // The filer image of every entity in model space, by handle.
  static std::map<std::wstring, std::vector<uint8_t>> images() {
    // Compares more than drawing() does: a change in any field the entity files out shows, and the
    // handle as key shows an entity that was replaced by an equal one.
    std::map<std::wstring, std::vector<uint8_t>> found;
    forEachEntity([&](const OdDbObjectId& id, OdDbEntity* entity) {
      OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, nullptr);
      entity->dwgOutFields(&filer);
      found[pickOf(id)] = filer.buffer();
    });
    return found;
  }
};

using Script = std::function<std::vector<std::wstring>()>;

// The script is a function because it adds the operands itself. It must be called after SetUp(),
// when the drawing they belong to is ready, and not while the table is built.
struct OperandCase {
  const char* label;
  Script script;
  std::vector<std::string> drawing;
  std::vector<std::wstring> messages;
};

// Gives the name, one pick per entity and an empty line that ends the selection: a union of #A and
// #B becomes "Union", "#A", "#B", "".
std::vector<std::wstring> command(const wchar_t* name, const std::vector<OdDbObjectId>& ids) {
  std::vector<std::wstring> lines = {name};
  for (const OdDbObjectId& id : ids)
    lines.push_back(pickOf(id));
  lines.push_back(L"");
  return lines;
}

std::vector<std::wstring> subtract(const std::vector<OdDbObjectId>& sources, const std::vector<OdDbObjectId>& tools) {
  std::vector<std::wstring> lines = command(L"SUBTRACT", sources);
  // The helper puts a name in front, here an empty one. It is skipped below, since an empty line
  // at that place would end the tool selection before its first pick. The whole reads "SUBTRACT",
  // "#A", "", "#B", "".
  std::vector<std::wstring> toolLines = command(L"", tools);
  lines.insert(lines.end(), toolLines.begin() + 1, toolLines.end());
  return lines;
}

// Cubes at 0 and 1 share a slab of 1 x 2 x 2, hence 8 + 8 - 4 = 12 united, 4 subtracted and 4
// intersected. Three surfaces of area 4 that overlap in two unit squares unite to 10. The square
// surface from -2 to 2 meets the common part of the two cubes in x 0 to 1 and y -1 to 1, an area
// of 2. Operands inside one pair of braces are created from left to right, so the first one
// written is also the first one made.
TEST_F(BooleanCommands, OperandSetsLeaveTheirResultsAndMessages) {
  // Cubes of edge 2 round (x, 0, 0); squares in z = 0 unless said.
  const std::vector<OperandCase> cases = {
      {"union overlapping", [] { return command(L"Union", {addBox(2, 0), addBox(2, 1)}); }, {"solid 12.000 c3"}, {}},
      {"union touching", [] { return command(L"Union", {addBox(2, 0), addBox(2, 2)}); }, {"solid 16.000 c3"}, {}},
      {"union disjoint", [] { return command(L"Union", {addBox(2, 0), addBox(2, 5)}); }, {"solid 16.000 c3"}, {}},
      {"union nested", [] { return command(L"Union", {addBox(2, 0), addBox(1, 0)}); }, {"solid 8.000 c3"}, {}},
      {"union regions, two coplanar",
       [] { return command(L"Union", {addRegion(0, 0, 2), addRegion(0, 0, 1, 3), addRegion(1, 1, 2)}); },
       {"region 1.000", "region 7.000"},
       {}},
      {"union regions of two planes",
       [] { return command(L"Union", {addRegion(0, 0, 2), addRegion(0, 0, 2, 1)}); },
       {"region 4.000", "region 4.000"},
       {kTooFew}},
      {"union solid and region", [] { return command(L"Union", {addBox(2, 0), addRegion(0, 0, 2)}); },
       {"region 4.000", "solid 8.000 c3"}, {kTooFew}},
      {"union surfaces",
       [] { return command(L"Union", {addPlaneSurface(0, 0, 2), addPlaneSurface(1, 1, 2), addPlaneSurface(2, 2, 2)}); },
       {"AcDbSurface 10.000"},
       {}},
      {"subtract overlapping", [] { return subtract({addBox(2, 0)}, {addBox(2, 1)}); }, {"solid 4.000 c3"}, {}},
      {"subtract joins the sources first",
       [] { return subtract({addBox(2, 0), addBox(2, 1)}, {addBox(1, 0.5)}); },
       {"solid 11.000 c3"},
       {}},
      {"subtract everything of a nested solid", [] { return subtract({addBox(1, 0)}, {addBox(2, 0)}); }, {},
       {kSolidDeleted}},
      {"subtract a region from a solid", [] { return subtract({addBox(2, 0)}, {addRegion(0, 0, 1)}); },
       {"region 1.000", "solid 8.000 c3"}, {kNothingCut}},
      {"subtract a surface from a solid", [] { return subtract({addBox(2, 0)}, {addPlaneSurface(0, 0, 1)}); },
       {"AcDbPlaneSurface 1.000 i6,7", "solid 8.000 c3"}, {kNothingCut, kSurfacesIgnored}},
      {"subtract the source again",
       [] {
         // The same box has to go into both lists, so it is made once beforehand. As it is already
         // a source, it is expected not to count as a tool, which leaves no tools and the box
         // whole.
         const OdDbObjectId box = addBox(2, 0);
         return subtract({box}, {box});
       },
       {"solid 8.000 c3"},
       {kNothingPicked}},
      {"subtract regions of two planes",
       [] { return subtract({addRegion(0, 0, 2), addRegion(0, 0, 2, 1)}, {addRegion(1, 1, 2)}); },
       {"region 3.000", "region 4.000"},
       {}},
      {"subtract a covering region", [] { return subtract({addRegion(0, 0, 1)}, {addRegion(0, 0, 2)}); }, {},
       {kRegionDeleted}},
      {"subtract surfaces", [] { return subtract({addPlaneSurface(0, 0, 2)}, {addPlaneSurface(1, 1, 2)}); },
       {"AcDbSurface 3.000"}, {}},
      {"subtract a solid from a surface", [] { return subtract({addPlaneSurface(0, 0, 2)}, {addBox(2, 2)}); },
       {"AcDbSurface 3.000"}, {}},
      {"subtract a covering surface",
       [] { return subtract({addPlaneSurface(0, 0, 1)}, {addPlaneSurface(0, 0, 2)}); }, {}, {kSurfaceDeleted}},
      {"intersect overlapping", [] { return command(L"Intersect", {addBox(2, 0), addBox(2, 1)}); },
       {"solid 4.000 c3"}, {}},
      {"intersect nested", [] { return command(L"Intersect", {addBox(2, 0), addBox(1, 0)}); }, {"solid 1.000 c3"},
       {}},
      {"intersect touching", [] { return command(L"Intersect", {addBox(2, 0), addBox(2, 2)}); }, {}, {kNullSolid}},
      {"intersect two of three apart",
       [] { return command(L"Intersect", {addBox(2, 0), addBox(2, 1), addBox(2, 9)}); }, {}, {kNullSolid}},
      {"intersect disjoint, one recording history",
       [] { return command(L"Intersect", {addBox(2, 0), addBox(2, 5, true)}); },
       {"solid 8.000 c3", "solid 8.000 c3"},
       {}},
      {"intersect asks again after only a line",
       [] {
         // The first selection holds nothing usable, so the command is expected to ask again and
         // take the boxes that follow. The line survives and the cubes leave their common 4.
         std::vector<std::wstring> lines = command(L"Intersect", {addLine()});
         const std::vector<std::wstring> boxes = command(L"", {addBox(2, 0), addBox(2, 1)});
         // Leaves out the empty name again; it would answer the repeated question with an empty
         // selection.
         lines.insert(lines.end(), boxes.begin() + 1, boxes.end());
         return lines;
       },
       {"AcDbLine", "solid 4.000 c3"},
       {}},
      {"intersect solid and region", [] { return command(L"Intersect", {addBox(2, 0), addRegion(0, 0, 2)}); },
       {"region 4.000", "solid 8.000 c3"}, {kTooFew}},
      {"intersect regions of two planes",
       [] {
         // Each plane is worked out by itself. At height 0 the squares share 1 x 1, at height 1
         // they share 1 x 2, so two regions remain with areas 1 and 2.
         return command(L"Intersect",
                        {addRegion(0, 0, 2), addRegion(0, 0, 2, 1), addRegion(1, 1, 2), addRegion(1, 0, 2, 1)});
       },
       {"region 1.000", "region 2.000"},
       {}},
      {"intersect disjoint regions", [] { return command(L"Intersect", {addRegion(0, 0, 1), addRegion(5, 5, 1)}); },
       {}, {kNullRegion}},
      {"intersect plane surfaces",
       [] { return command(L"Intersect", {addPlaneSurface(0, 0, 2, 3), addPlaneSurface(1, 1, 2)}); },
       {"AcDbPlaneSurface 1.000 i3,4"},
       {}},
      {"intersect surfaces that don't meet",
       [] {
         // No two of the squares meet, and then all three stay as they were, with areas 4, 1 and
         // 1.
         return command(L"Intersect",
                        {addPlaneSurface(0, 0, 2), addPlaneSurface(5, 5, 1), addPlaneSurface(9, 9, 1)});
       },
       {"AcDbPlaneSurface 1.000 i6,7", "AcDbPlaneSurface 1.000 i6,7", "AcDbPlaneSurface 4.000 i6,7"},
       {}},
      {"intersect surfaces, the second apart",
       [] {
         // The first and third squares share an area of 1. The second meets neither of them, yet
         // it does not stop the others from being intersected and does not stay in the drawing.
         return command(L"Intersect",
                        {addPlaneSurface(0, 0, 2), addPlaneSurface(5, 5, 1), addPlaneSurface(1, 1, 2)});
       },
       {"AcDbPlaneSurface 1.000 i6,7"},
       {}},
      {"intersect a surface with interfering solids",
       [] { return command(L"Intersect", {addPlaneSurface(-2, -2, 4), addBox(2, 0), addBox(2, 1)}); },
       {"AcDbSurface 2.000"},
       {}},
      {"intersect a surface with solids apart",
       [] { return command(L"Intersect", {addPlaneSurface(-2, -2, 4), addBox(2, 0), addBox(2, 5)}); },
       {"AcDbPlaneSurface 16.000 i6,7", "solid 8.000 c3", "solid 8.000 c3"},
       {}},
      {"intersect a surface with coplanar regions",
       [] { return command(L"Intersect", {addPlaneSurface(0, 0, 2), addRegion(1, 1, 2), addRegion(1, 0, 2)}); },
       {"AcDbPlaneSurface 1.000 i6,7"},
       {}},
  };
  for (const OperandCase& c : cases) {
    // Gives each case an empty drawing and fresh messages. The framework also calls SetUp() and
    // TearDown() round the whole test, so both have to bear being called twice in a row.
    SetUp();
    runLines(c.script());
    // The checks do not end the test, so a failing case is named by its label and the remaining
    // ones still run.
    EXPECT_EQ(drawing(), c.drawing) << c.label;
    EXPECT_EQ(messagesPrinted(), c.messages) << c.label;
    TearDown();
  }
}

TEST_F(BooleanCommands, TheIntersectedSolidFollowsTheHistorySettings) {
  // The boxes are added without history, so a result that records it can only have got that from
  // the settings. SHOWHIST goes through 1 and 2, and only the 2 is expected to show the history.
  for (short solidHist : {0, 1}) {
    SetUp();
    setShortVar(L"SOLIDHIST", solidHist);
    setShortVar(L"SHOWHIST", solidHist ? 2 : 1);
    runLines(command(L"Intersect", {addBox(2, 0), addBox(2, 1)}));
    const std::vector<MadeSolid> made = solids();
    // Has to stop the test on a failure, because the lines below read the first element.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].recordHistory, solidHist == 1);
    EXPECT_EQ(made[0].showHistory, solidHist == 1);
    TearDown();
  }
}

TEST_F(BooleanCommands, TheMeshQuestionFiltersOrConvertsTheMeshes) {
  struct Case {
    const char* label;
    const wchar_t* control;  // the item clicked; null closes the dialog
    // Left empty for the smooth case, whose volume is checked against a range instead.
    std::vector<std::string> drawing;
  };
  // The mesh is a cube of edge 2 at x = 1 that overlaps the box at 0. Taken as faceted it gives 8
  // + 8 - 4 = 12. Filtered out, it leaves a single solid, which is too few for a union, so both
  // entities stay, just as when the dialog is closed.
  const std::vector<Case> cases = {
      {"filtered out", L"1100", {"AcDbSubDMesh", "solid 8.000 c3"}},
      {"smooth", L"1101", {}},
      {"faceted", L"1102", {"solid 12.000 c3"}},
      {"closed", nullptr, {"AcDbSubDMesh", "solid 8.000 c3"}},
  };
  for (const Case& c : cases) {
    SetUp();
    // Declared inside the loop so that a case in which no dialog appears finds it empty and fails
    // the comparison, instead of passing with the text of the case before.
    std::wstring warning;
    // Has to be set before the command runs, since the dialog is answered while runLines() is
    // still at work.
    qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [&](CDialog& dialog) {
      wchar_t text[300] = {};
      ::GetWindowTextW(::GetDlgItem(dialog.m_hWnd, CQvSelectMessageboxDlg::kWarningId), text, 300);
      // Read before the click or key below, which ends the dialog.
      warning = text;
      if (c.control)
        qvmfc::clickControl(dialog, c.control);
      else
        qvmfc::pressKey(dialog, VK_ESCAPE);
    });
    // The mesh united with a box it overlaps: the box's properties win.
    runLines(command(L"Union", {addMeshBox(1), addBox(2, 0)}));
    EXPECT_EQ(warning, L"选择集中的对象不支持 UNION 命令。希望执行什么操作？") << c.label;
    if (c.control && std::wstring(c.control) == L"1101") {
      // Smoothing pulls the mesh's corners in: less than the faceted union.
      const std::vector<std::string> now = drawing();
      ASSERT_EQ(now.size(), 1u) << c.label;
      double volume = 0;
      // Reading the number this way also checks the kind, since the line has to begin with
      // "solid".
      ASSERT_EQ(sscanf(now[0].c_str(), "solid %lf", &volume), 1) << now[0];
      // The box alone has 8, so a volume clearly above that shows that the smoothed mesh really
      // was joined to it.
      EXPECT_GT(volume, 8.5);
      EXPECT_LT(volume, 12);
    } else {
      EXPECT_EQ(drawing(), c.drawing) << c.label;
    }
    TearDown();
  }
}

TEST_F(BooleanCommands, FromLispOnlyIntersectAsksAboutMeshes) {
  struct Case {
    const wchar_t* name;
    bool asked;
    std::vector<std::string> drawing;
  };
  // The mesh at x = 9 touches neither box. UNION and SUBTRACT are expected to leave everything
  // alone, even the two boxes that overlap. INTERSECT asks, the answer filters the mesh out, and
  // the boxes leave their common 4 beside it.
  const std::vector<Case> cases = {
      {L"Union", false, {"AcDbSubDMesh", "solid 8.000 c3", "solid 8.000 c3"}},
      {L"SUBTRACT", false, {"AcDbSubDMesh", "solid 8.000 c3", "solid 8.000 c3"}},
      {L"Intersect", true, {"AcDbSubDMesh", "solid 4.000 c3"}},
  };
  for (const Case& c : cases) {
    SetUp();
    int asked = 0;
    // Set for all three commands, also where no question is expected: an unwanted dialog is then
    // counted and answered instead of waiting for input.
    qvmfc::setDialogDriver("CQvSelectMessageboxDlg", [&](CDialog& dialog) {
      ++asked;
      qvmfc::clickControl(dialog, L"1100");
    });
    const std::wstring mesh = pickOf(addMeshBox(9)), first = pickOf(addBox(2, 0)), second = pickOf(addBox(2, 1));
    // Each pick becomes a quoted Lisp string, and the empty string at the end closes the
    // selection: "#A" "#B" "#C" "".
    const std::wstring picks = L"\"" + mesh + L"\" \"" + first + L"\" \"" + second + L"\" \"\"";
    // SUBTRACT asks for two selections, sources and tools, so it gets the same picks twice; the
    // other commands get them once.
    const std::wstring call = L"(command \"" + std::wstring(c.name) + L"\" " + picks +
                              (std::wstring(c.name) == L"SUBTRACT" ? L" " + picks : L"") + L")";
    run({call.c_str()});
    EXPECT_EQ(asked, c.asked ? 1 : 0) << label({c.name});
    EXPECT_EQ(drawing(), c.drawing) << label({c.name});
    TearDown();
  }
}

TEST_F(BooleanCommands, AFailedModellerStepChangesNothing) {
  struct Case {
    const char* label;
    Script script;
  };
  const std::vector<Case> cases = {
      {"union solids", [] { return command(L"Union", {addBox(2, 0), addBox(2, 1)}); }},
      {"union regions", [] { return command(L"Union", {addRegion(0, 0, 2), addRegion(1, 1, 2)}); }},
      {"union surfaces", [] { return command(L"Union", {addPlaneSurface(0, 0, 2), addPlaneSurface(1, 1, 2)}); }},
      {"subtract solids", [] { return subtract({addBox(2, 0)}, {addBox(2, 1)}); }},
      {"subtract regions", [] { return subtract({addRegion(0, 0, 2)}, {addRegion(1, 1, 2)}); }},
      {"subtract surfaces", [] { return subtract({addPlaneSurface(0, 0, 2)}, {addPlaneSurface(1, 1, 2)}); }},
      {"intersect solids", [] { return command(L"Intersect", {addBox(2, 0), addBox(2, 1)}); }},
      {"intersect regions", [] { return command(L"Intersect", {addRegion(0, 0, 2), addRegion(1, 1, 2)}); }},
      {"intersect surfaces",
       [] { return command(L"Intersect", {addPlaneSurface(0, 0, 2), addPlaneSurface(1, 1, 2)}); }},
      {"intersect a surface with solids",
       [] { return command(L"Intersect", {addPlaneSurface(-2, -2, 4), addBox(2, 0), addBox(2, 1)}); }},
  };
  for (const Case& c : cases) {
    // Shared by the three callbacks below: the first fills both, the second runs the lines and the
    // third compares with the images.
    std::vector<std::wstring> lines;
    std::map<std::wstring, std::vector<uint8_t>> before;
    const int steps = failEachModellerStep(
        [&] {
          lines = c.script();
          // Taken after the script has added the operands, so that they are part of the state that
          // must come back.
          before = images();
        },
        [&] { runLines(lines); },
        [&](int step) {
          // Equal images mean the same handles with the same filed contents, so an operand that
          // was altered, erased or replaced, or a stray result, would show.
          EXPECT_TRUE(images() == before) << c.label << ", step " << step;
          // A failed step is no empty result: none of the commands' messages.
          EXPECT_EQ(messagesPrinted(), std::vector<std::wstring>()) << c.label << ", step " << step;
        });
    // If no step had been made to fail, the check above would never have run and the case would
    // pass without testing anything.
    EXPECT_GT(steps, 0) << c.label;
  }
}

}  // namespace
