// What EXTRUDE and REVOLVE share: DELOBJ over the profiles and the path or
// axis object (keeping objects only partly made, taking back the results
// when the question is cancelled), NURBS modelling, the pick-first set, and
// modeller failures that must leave the profile as it was.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "host/DrawOrder.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbRevolvedSurface.h"
#include "oda/DbText.h"
#include "oda/ModellerFaults.h"

namespace {

using test_entities::circle;
using test_entities::line;
using test_entities::rectangle;

// A drawing made for one case: the script that runs the command, the
// profile and the path or axis object it names (null when none).
struct Drawn {
  std::vector<std::wstring> lines;
  OdDbObjectId profile, other;
};

class ProfileCommands : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    setShortVar(L"DELOBJ", 0);
  }

  static void runDrawn(const Drawn& drawn, const std::vector<const wchar_t*>& answers) {
    std::vector<const wchar_t*> lines;
    for (const std::wstring& text : drawn.lines)
      lines.push_back(text.c_str());
    lines.insert(lines.end(), answers.begin(), answers.end());
    run(lines);
    // REVOLVE remembers its creation mode while the module is loaded.
    run({L"REVOLVE", L"MO", L"SO", L"^C"});
  }

  static size_t madeCount() { return idsOf<OdDb3dSolid>().size() + idsOf<OdDbSurface>().size(); }

  // The 2 x 3 rectangle at x 2..4 extruded along a 5 long path up Z.
  static Drawn extrudeAlongPath() {
    const OdDbObjectId profile = addToModelSpace(rectangle(2, 0, 4, 3));
    const OdDbObjectId path = addToModelSpace(line({0, 0, 0}, {0, 0, 5}));
    return {{L"EXTRUDE", pickAt(profile, L"2,1"), L"", L"P", pickAt(path, L"0,0,1")}, profile, path};
  }

  // The same rectangle revolved about a line up Y.
  static Drawn revolveAboutLine() {
    const OdDbObjectId profile = addToModelSpace(rectangle(2, 0, 4, 3));
    const OdDbObjectId axis = addToModelSpace(line({0, 0, 0}, {0, 5, 0}));
    return {{L"REVOLVE", pickAt(profile, L"2,1"), L"", L"O", pickAt(axis, L"0,1"), L""}, profile, axis};
  }

  // A box of four sides (open top and bottom) in Solid mode extrudes side
  // by side along a path in the plane of two of them: those two are
  // refused, so the surface was not wholly made.
  static Drawn extrudePartly() {
    std::unique_ptr<OdDbPolyline> outline(rectangle(0, 0, 2, 1));
    auto* sides = new OdDbExtrudedSurface;
    OdDbSweepOptions options;
    EXPECT_EQ(sides->createExtrudedSurface(outline.get(), {0, 0, 1}, options), eOk);
    const OdDbObjectId profile = addToModelSpace(sides);
    const OdDbObjectId path = addToModelSpace(line({0, 5, 0}, {5, 5, 0}));
    return {{L"EXTRUDE", pickAt(profile, L"0,0,0"), L"", L"P", pickAt(path, L"0,0,0")}, profile, path};
  }

  // In Surface mode a region turns by its boundary loops: the square
  // -3..3 crosses the Y axis and cannot, its hole (a circle off the axis)
  // can, so the region was not wholly made. Beside it (as the other
  // object) a region that turns whole. Surfaces made from profiles count
  // as paths, which associative surfaces would keep anyway.
  static Drawn revolvePartly() {
    setShortVar(L"SURFACEASSOCIATIVITY", 0);
    auto region = [](std::vector<OdDbEntity*> curves) {
      std::vector<OdDbRegion*> regions;
      EXPECT_EQ(OdDbRegion::createFromCurves(curves, regions), eOk);
      for (OdDbEntity* curve : curves)
        delete curve;
      return addToModelSpace(regions.at(0));
    };
    const OdDbObjectId crossed = region({rectangle(-3, -3, 3, 3), circle({2, 0, 0}, 0.5)});
    const OdDbObjectId whole = region({rectangle(5, 0, 7, 3)});
    return {{L"REVOLVE", L"MO", L"SU", pickAt(crossed, L"3,0"), pickAt(whole, L"7,1"), L"", L"Y", L""}, crossed, whole};
  }
};

struct DelObjCase {
  std::string name;
  std::function<Drawn()> draw;
  short delObj;
  std::vector<const wchar_t*> answers;
  bool profileGoes, otherGoes;
  long made;
  const wchar_t* said = nullptr;
};

TEST_F(ProfileCommands, DelobjDecidesWhatGoesForBothCommands) {
  using F = ProfileCommands;
  std::vector<DelObjCase> cases;
  for (auto command : {std::make_pair("EXTRUDE: ", &F::extrudeAlongPath),
                       std::make_pair("REVOLVE: ", &F::revolveAboutLine)}) {
    const std::string name = command.first;
    const std::vector<DelObjCase> rows = {
        {name + "DELOBJ 0 keeps all", command.second, 0, {}, false, false, 1},
        {name + "DELOBJ 1 erases the profile only", command.second, 1, {}, true, false, 1},
        {name + "DELOBJ 2 erases the path or axis too", command.second, 2, {}, true, true, 1},
        {name + "DELOBJ -2 asked, yes", command.second, -2, {L"Y"}, true, true, 1},
        {name + "DELOBJ -1 asked, yes: the path or axis stays", command.second, -1, {L"Y"}, true, false, 1},
        {name + "DELOBJ -2 asked, no", command.second, -2, {L"N"}, false, false, 1},
        // Cancelling the question takes back what was made.
        {name + "DELOBJ -2 asked, cancelled", command.second, -2, {L"^C"}, false, false, 0},
    };
    cases.insert(cases.end(), rows.begin(), rows.end());
  }
  cases.push_back({"EXTRUDE: a surface whose sides were partly made stays", &F::extrudePartly, 1, {}, false, false, 2,
                   L"\n路径曲线与轮廓曲线共面或与轮廓曲线的平面相切。"});
  cases.push_back({"REVOLVE: a region whose loops were partly made stays", &F::revolvePartly, 1, {}, false, true, 2,
                   L"\n无法旋转 1 个选定的对象。"});
  for (const DelObjCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    setShortVar(L"DELOBJ", c.delObj);
    const Drawn drawn = c.draw();
    const long before = static_cast<long>(madeCount());
    runDrawn(drawn, c.answers);
    EXPECT_EQ(drawn.profile.isErased(), c.profileGoes);
    if (!drawn.other.isNull()) {
      EXPECT_EQ(drawn.other.isErased(), c.otherGoes);
    }
    EXPECT_EQ(static_cast<long>(madeCount()) - before, c.made);
    if (c.said) {
      EXPECT_TRUE(printed(c.said));
    }
    TearDown();
  }
}

TEST_F(ProfileCommands, NurbsModellingReplacesTheNewSurfaces) {
  struct Row {
    const char* name;
    std::function<OdDbEntity*()> profile;
    const wchar_t* command;
    std::vector<const wchar_t*> answers;
  } rows[] = {
      {"a line extruded", [] { return line({2, 0, 0}, {2, 3, 0}); }, L"EXTRUDE", {L"2"}},
      {"a line revolved", [] { return line({2, 0, 0}, {2, 3, 0}); }, L"REVOLVE", {L"Y", L""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    setShortVar(L"SURFACEMODELINGMODE", 1);
    const OdDbObjectId id = addToModelSpace(row.profile());
    const std::wstring pick = pickAt(id, L"2,1");
    std::vector<const wchar_t*> lines = {row.command, pick.c_str(), L""};
    lines.insert(lines.end(), row.answers.begin(), row.answers.end());
    run(lines);
    EXPECT_TRUE(idsOf<OdDbExtrudedSurface>().empty());
    EXPECT_TRUE(idsOf<OdDbRevolvedSurface>().empty());
    EXPECT_EQ(idsOf<OdDbNurbSurface>().size(), 1u);
    EXPECT_FALSE(id.isErased());
    TearDown();
  }
}

// With associative surfaces a kept curve that made a surface, and the path
// or axis object, take their place in the draw order beside the results.
TEST_F(ProfileCommands, KeptCurvesTakeTheirPlaceInTheDrawOrder) {
  struct Row {
    const wchar_t* command;
    OdGePoint3d otherEnd;
    std::vector<const wchar_t*> answers;
  } rows[] = {
      {L"EXTRUDE", {0, 0, 5}, {L"P", L"OTHER"}},
      {L"REVOLVE", {0, 5, 0}, {L"O", L"OTHER", L""}},
  };
  for (const Row& row : rows) {
    SetUp();
    setShortVar(L"SURFACEASSOCIATIVITY", 1);
    qvhostClearDrawOrderRequests();
    const OdDbObjectId profile = addToModelSpace(line({2, 0, 0}, {2, 3, 0}));
    const OdDbObjectId other = addToModelSpace(line({0, 0, 0}, row.otherEnd));
    const std::wstring profilePick = pickAt(profile, L"2,1"), otherPick = pickAt(other, L"0,0,0.1");
    std::vector<const wchar_t*> lines = {row.command, profilePick.c_str(), L""};
    for (const wchar_t* answer : row.answers)
      lines.push_back(std::wstring(answer) == L"OTHER" ? otherPick.c_str() : answer);
    run(lines);
    EXPECT_EQ(idsOf<OdDbSurface>().size(), 1u) << label(lines);
    ASSERT_EQ(qvhostDrawOrderRequests().size(), 1u) << label(lines);
    EXPECT_EQ(qvhostDrawOrderRequests()[0].ids, (std::vector<OdDbObjectId>{profile, other})) << label(lines);
    TearDown();
  }
}

TEST_F(ProfileCommands, APickFirstSetIsTakenWithoutAskingForObjects) {
  struct Row {
    const wchar_t* command;
    std::vector<const wchar_t*> answers;
    const wchar_t* selectionPrompt;
  } rows[] = {
      {L"EXTRUDE", {L"2"}, L"选择要拉伸的对象"},
      {L"REVOLVE", {L"Y", L""}, L"选择要旋转的对象"},
  };
  for (const Row& row : rows) {
    SetUp();
    setShortVar(L"PICKFIRST", 1);
    const OdDbObjectId id = addToModelSpace(rectangle(2, 0, 4, 3));
    const std::wstring pick = pickAt(id, L"2,1");
    std::vector<const wchar_t*> lines = {pick.c_str(), row.command};
    lines.insert(lines.end(), row.answers.begin(), row.answers.end());
    run(lines);
    EXPECT_FALSE(printed(row.selectionPrompt)) << label(lines);
    EXPECT_EQ(solids().size(), 1u) << label(lines);
    TearDown();
  }
  // REVOLVE says what it found, and asks for objects when the set held
  // nothing it can turn.
  SetUp();
  setShortVar(L"PICKFIRST", 1);
  const OdDbObjectId text = addToModelSpace(new OdDbText);
  const std::wstring pick = pickAt(text, L"0,0");
  run({pick.c_str(), L"REVOLVE", L"^C"});
  EXPECT_TRUE(printed(L"\n找到 1 个"));
  EXPECT_TRUE(printed(L"\n不能旋转该类型的对象。"));
  EXPECT_TRUE(printed(L"\n1 个对象已从选择集中删除。"));
  EXPECT_TRUE(printed(L"选择要旋转的对象"));
}

TEST_F(ProfileCommands, AModellerFailureLeavesTheProfilesAndIsCounted) {
  struct Row {
    const wchar_t* command;
    size_t profiles;
    std::vector<const wchar_t*> answers;
    const wchar_t* message;
  } rows[] = {
      {L"EXTRUDE", 1, {L"2"}, L"\n无法拉伸选定的对象。"},
      {L"REVOLVE", 1, {L"Y", L""}, L"\n无法旋转选定的对象。"},
      {L"REVOLVE", 2, {L"Y", L""}, L"\n无法旋转 2 个选定的对象。"},
  };
  for (const Row& row : rows) {
    SetUp();
    setShortVar(L"DELOBJ", 1);
    std::vector<OdDbObjectId> ids;
    std::vector<std::wstring> picks;
    for (size_t i = 0; i < row.profiles; ++i) {
      ids.push_back(addToModelSpace(rectangle(2 + 3.0 * i, 0, 4 + 3.0 * i, 3)));
      picks.push_back(pickAt(ids.back(), L"0,0,0"));
    }
    std::vector<const wchar_t*> lines = {row.command};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    lines.push_back(L"");
    lines.insert(lines.end(), row.answers.begin(), row.answers.end());
    odFailModellerSteps(true);
    run(lines);
    odFailModellerSteps(false);
    EXPECT_TRUE(printed(row.message)) << label(lines);
    EXPECT_EQ(madeCount(), 0u) << label(lines);
    for (const OdDbObjectId& id : ids)
      EXPECT_FALSE(id.isErased()) << label(lines);
    TearDown();
  }
}

}  // namespace
