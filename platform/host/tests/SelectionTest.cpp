// Picks, nested picks, windows and the selection filters that see them;
// entity names and selection sets; PLINE.
#include <gtest/gtest.h>

#include <cmath>

#include "host/Console.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Host.h"
#include "host/Selection.h"
#include "host/SysVars.h"
#include "oda/Db3dSolid.h"
#include "oda/DbBlockReference.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"

namespace {

// Gives the tests a drawing to pick from. db is the working drawing of the host just started, and
// the ids are filled in by partAndReference, so a test that needs them has to call it first.
class Selecting : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
    db = oddbHostApplicationServices()->workingDatabase();
  }
  void TearDown() override { QvHost::instance().shutDown(); }
  static QvHostConsole& console() { return QvHostConsole::instance(); }

  // Adding hands the entity over to the drawing, so it is closed here and not deleted. Both
  // objects must be closed before a pick can open them.
  OdDbObjectId append(const OdDbObjectId& block, OdDbEntity* entity) {
    OdDbBlockTableRecord* owner = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(owner, block, OdDb::kForWrite), eOk);
    OdDbObjectId id = owner->appendOdDbEntity(entity);
    entity->close();
    owner->close();
    return id;
  }
  OdDbObjectId line(const OdDbObjectId& block, const OdGePoint3d& a, const OdGePoint3d& b) {
    auto* made = new OdDbLine;
    made->setStartPoint(a);
    made->setEndPoint(b);
    return append(block, made);
  }
  // A block "PART" holding one line, and a reference to it at (10, 0),
  // turned a quarter turn.
  void partAndReference() {
    OdDbBlockTable* blocks = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(blocks, db->getBlockTableId(), OdDb::kForWrite), eOk);
    auto* block = new OdDbBlockTableRecord;
    block->setName(L"PART");
    part = blocks->add(block);
    // The block and the table are closed before the line is added, because append opens the block
    // for writing once more.
    block->close();
    blocks->close();
    inner = line(part, {0, 0, 0}, {2, 0, 0});
    auto* ref = new OdDbBlockReference;
    ref->setBlockTableRecord(part);
    // With this placement the line's end (2, 0, 0) turns to (0, 2, 0) and moves to (10, 2, 0) in
    // the drawing.
    ref->setPosition({10, 0, 0});
    ref->setRotation(M_PI / 2);
    reference = append(db->getModelSpaceId(), ref);
  }
  // Gives an entity in the form in which a pick is typed: "#" and its handle.
  static std::wstring handle(const OdDbObjectId& id) {
    wchar_t text[32];
    id.getHandle().getIntoAsciiBuffer(text, 32);
    return std::wstring(L"#") + text;
  }

  OdDbDatabase* db = nullptr;
  OdDbObjectId part, inner, reference;
};

// Records what it is told and swaps a nested pick for the nested entity.
class RecordingFilter : public QvEdSSGetFilter {
public:
  // For each entity about to be added it asks the service for a description and notes the entity
  // named there and the number of points. The index passed to ssNameX and remove is the position
  // in the list being added.
  void ssgetAddFilter(int, QvEdSelectionSetService& service, const OdDbObjectIdArray&,
                      const OdDbObjectIdArray& adding) override {
    for (unsigned i = 0; i < adding.size(); ++i) {
      resbuf* description = nullptr;
      ASSERT_EQ(service.ssNameX(static_cast<int>(i), description), RTNORM);
      int points = 0;
      OdDbObjectId named;
      for (resbuf* rb = description; rb; rb = rb->rbnext)
        points += rb->restype == RT3DPOINT;
      // The entity name is the third item of the description, two steps from its head.
      oddbGetObjectId(named, description->rbnext->rbnext->resval.rlname);
      descriptions.push_back({named, points});
      // The description belongs to the caller. It is released once the name and the count have
      // been copied out of it.
      odutRelRb(description);
      // The two differ for a nested pick: the description names the entity inside the block, while
      // the list being added holds the block reference.
      if (swapNested && named != adding[i]) {
        // The service takes entities as a list between RTLB and RTLE. This one lives on the stack
        // and must not be released. The nested entity is added and the reference at position i
        // removed, which together make the swap.
        resbuf list[3] = {};
        list[0].restype = RTLB;
        list[0].rbnext = &list[1];
        list[1].restype = RTENAME;
        oddbGetAdsName(list[1].resval.rlname, named);
        list[1].rbnext = &list[2];
        list[2].restype = RTLE;
        EXPECT_EQ(service.add(list), RTNORM);
        EXPECT_EQ(service.remove({static_cast<int>(i)}), RTNORM);
      }
    }
  }
  void ssgetAddFailed(int, int, QvEdSelectionSetService&, const OdDbObjectIdArray&, resbuf* points) override {
    ++failures;
    // The points may be null, so they are tested before their type is read.
    failedAtPoint = points && points->restype == RT3DPOINT;
  }

  struct Seen {
    OdDbObjectId named;
    int points;
  };
  std::vector<Seen> descriptions;
  bool swapNested = false;
  int failures = 0;
  bool failedAtPoint = false;
};

TEST_F(Selecting, FiltersSeeNestedPicksWithTheirPlacementAndMayChangeWhatIsAdded) {
  partAndReference();
  OdDbObjectId plain = line(db->getModelSpaceId(), {0, 5, 0}, {1, 5, 0});
  RecordingFilter filter;
  filter.swapNested = true;
  QvApDocument* document = qvDocManagerPtr()->curDocument();
  ASSERT_EQ(qvDocManagerPtr()->addSSgetFilterInputContextReactor(document, &filter), eOk);
  EXPECT_EQ(qvDocManagerPtr()->addSSgetFilterInputContextReactor(document, &filter), eDuplicateKey);
  // The lines are a nested pick (reference, ">", inner entity, picked point), a plain pick, a
  // point where nothing lies, a window with its two corners and an empty line that ends the
  // selection. The empty spot is what makes the filter count one failure.
  for (const std::wstring& input : {handle(reference) + L">" + handle(inner) + L"@10,1,0",
                                    handle(plain) + L"@0.5,5", std::wstring(L"7,7"), std::wstring(L"W"),
                                    std::wstring(L"-1,-1"), std::wstring(L"20,20"), std::wstring()})
    console().pushInput(input);
  std::vector<QvEdPick> picked;
  ASSERT_EQ(qvedSelect(L"\nSelect objects: ", false, nullptr, nullptr, picked), RTNORM);
  // The nested pick came as its line (the filter's choice), placed at the
  // block reference: X, Y, Z axes and origin.
  ASSERT_EQ(filter.descriptions.size(), 4u);
  EXPECT_EQ(filter.descriptions[0].named, inner);
  // One point is the pick itself, the other four are the placement of the block.
  EXPECT_EQ(filter.descriptions[0].points, 5);
  EXPECT_EQ(filter.descriptions[1].named, plain);
  EXPECT_EQ(filter.descriptions[1].points, 1);
  EXPECT_EQ(filter.descriptions[2].points, 2) << "a window gives its corners";
  EXPECT_EQ(filter.failures, 1);
  EXPECT_TRUE(filter.failedAtPoint);
  // The nested pick, the plain pick and the two entities in the window make four. The plain line
  // is among them twice: qvedSelect lists picks one by one and does not merge them here.
  ASSERT_EQ(picked.size(), 4u);
  EXPECT_EQ(picked[0].id, inner);
  EXPECT_EQ(picked[1].id, plain);
  // The window holds the reference and the plain line whole.
  EXPECT_EQ(picked[2].id, reference);
  EXPECT_EQ(picked[3].id, plain);

  ASSERT_EQ(qvDocManagerPtr()->removeSSgetFilterInputContextReactor(document, &filter), eOk);
  EXPECT_EQ(qvDocManagerPtr()->removeSSgetFilterInputContextReactor(document, &filter), eKeyNotFound);
  console().pushInput(handle(reference) + L">" + handle(inner) + L"@10,1,0");
  // With true one pick is enough, so no empty line has to be queued to end the selection.
  ASSERT_EQ(qvedSelect(nullptr, true, nullptr, nullptr, picked), RTNORM);
  EXPECT_EQ(picked[0].id, reference) << "without a filter the reference is picked";
  ASSERT_EQ(picked[0].nested.size(), 1u);
  // The placement leads from the block to the drawing: the quarter turn takes (2, 0, 0) to (0, 2,
  // 0), the insertion point then moves it to (10, 2, 0).
  OdGePoint3d end(2, 0, 0);
  EXPECT_TRUE(end.transformBy(picked[0].nestedPlacement).isEqualTo({10, 2, 0}));
}

TEST_F(Selecting, NestedPicksFollowOnlyWhatTheBlocksHold) {
  partAndReference();
  OdDbObjectId plain = line(db->getModelSpaceId(), {0, 5, 0}, {1, 5, 0});
  QvEdPick pick;
  // In turn: the plain line is not in the block, a line holds no entities, the inner line can't be
  // picked without its reference, and no entity has the handle FFFF.
  for (const std::wstring& wrong : {handle(reference) + L">" + handle(plain), handle(plain) + L">" + handle(inner),
                                    handle(inner), handle(reference) + L">#FFFF"}) {
    console().pushInput(wrong);
    // The wrong pick does not end the selection. The empty line does, and with nothing picked the
    // result is RTNONE.
    console().pushInput(L"");
    std::vector<QvEdPick> picked;
    EXPECT_EQ(qvedSelect(nullptr, false, nullptr, nullptr, picked), RTNONE) << std::string(wrong.begin(), wrong.end());
  }
}

TEST_F(Selecting, FacesAndEdgesArePickedByNumberAndGatherUnderTheirSolid) {
  auto* box = new OdDb3dSolid;
  ASSERT_EQ(box->createBox(1, 1, 1), eOk);
  const OdDbObjectId solid = append(db->getModelSpaceId(), box);
  const OdDbObjectId plain = line(db->getModelSpaceId(), {0, 5, 0}, {1, 5, 0});
  const std::wstring h = handle(solid);
  // Not a sub-entity the entity has, or not one at all: nothing is picked.
  for (const std::wstring& wrong : {h + L"/F7", h + L"/F0", h + L"/E13", h + L"/V1", h + L"/F", h + L"/F2x",
                                    h + L"/F-1", handle(plain) + L"/E1"}) {
    console().pushInput(wrong);
    console().pushInput(L"");
    std::vector<QvEdPick> picked;
    EXPECT_EQ(qvedSelect(nullptr, false, nullptr, nullptr, picked), RTNONE) << std::string(wrong.begin(), wrong.end());
  }
  // The letter may be small and a picked point may follow. F3 comes twice to show that a repeated
  // face is not listed again.
  for (const std::wstring& input : std::vector<std::wstring>{h + L"/F3", h + L"/e7@0.5,0,0", h + L"/F3", handle(plain) + L"@0.5,5", L""})
    console().pushInput(input);
  std::vector<QvEdPick> picked;
  ASSERT_EQ(qvedSelect(nullptr, false, nullptr, nullptr, picked), RTNORM);
  // Both sub-entities of the solid share one pick, in the order in which they were first picked;
  // the line is the second.
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[0].id, solid);
  EXPECT_EQ(picked[0].subents,
            (std::vector<OdDbSubentId>{{OdDb::kFaceSubentType, 3}, {OdDb::kEdgeSubentType, 7}}));
  EXPECT_TRUE(picked[1].subents.empty());

  OdDbFullSubentPathArray paths;
  // The paths are read from the selection that qvedSelect has just left behind, so no other
  // selection may come in between.
  ASSERT_EQ(qvedGetFullSubentPathsForCurrentSelection(solid, paths), RTNORM);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[1], OdDbFullSubentPath(solid, OdDbSubentId(OdDb::kEdgeSubentType, 7)));
  // An entity picked whole is no error but has no paths, and the two paths from the call before
  // are cleared.
  ASSERT_EQ(qvedGetFullSubentPathsForCurrentSelection(plain, paths), RTNORM);
  EXPECT_TRUE(paths.isEmpty());
}

// Answers "MOde" on odd calls and gives null on even ones, so the same keyword is first handled
// and then not. The count outlives a test, which therefore relies on its first call being an odd
// one.
resbuf* answerMode(const wchar_t* keyword) {
  static int calls = 0;
  ++calls;
  return std::wstring(keyword) == L"MOde" && calls % 2 ? odutNewRb(RTENAME) : nullptr;
}

TEST_F(Selecting, KeywordsDuringASelectionGoToTheCallbackOrEndItWithErrno2) {
  const OdDbObjectId plain = line(db->getModelSpaceId(), {0, 5, 0}, {1, 5, 0});
  const wchar_t* prompts[2] = {L"\nSelect: ", L"\nRemove: "};
  QvEdSSKwordCallback saved = nullptr;
  // The callback outlasts a single selection, so the one in place is kept and put back at the end,
  // or later tests would get this one.
  ASSERT_EQ(qvedSSGetKwordCallbackPtr(&saved), RTNORM);
  qvedSSSetKwordCallbackPtr(&answerMode);
  // The first MO is answered and the selection goes on; the second is not
  // and ends it.
  for (const std::wstring& input : std::vector<std::wstring>{L"mo", handle(plain), L"MO"})
    console().pushInput(input);
  ads_name set;
  // ":K" sends keywords to the callback. "mo" is answered, the line is picked, then "MO" gets null
  // and ends the selection: the call fails with ERRNO 2 although something was already picked.
  EXPECT_EQ(qvedSSGet(L"_:$:K", prompts, L"MOde _MOde", nullptr, set), RTERROR);
  resbuf rb{};
  qvedGetVar(L"ERRNO", &rb);
  EXPECT_EQ(rb.resval.rint, 2);
  // Without :K the keyword is no pick.
  console().pushInput(L"MO");
  console().pushInput(L"");
  // The keyword is taken for a pick that hits nothing, and the empty line ends the selection.
  // ERRNO 52 tells this case apart from the 2 of an ending keyword.
  EXPECT_EQ(qvedSSGet(L"_:$", prompts, L"MOde _MOde", nullptr, set), RTERROR);
  qvedGetVar(L"ERRNO", &rb);
  EXPECT_EQ(rb.resval.rint, 52);
  qvedSSSetKwordCallbackPtr(saved);
}

// The entity the next answer names.
OdDbObjectId& namedByAnswer() {
  static OdDbObjectId id;
  return id;
}

// The callback is given nothing but the keyword, so the entity comes from namedByAnswer, which
// must be set before the selection starts.
resbuf* answerWithEntity(const wchar_t*) {
  resbuf* answer = odutNewRb(RTENAME);
  oddbGetAdsName(answer->resval.rlname, namedByAnswer());
  return answer;
}

TEST_F(Selecting, EntitiesAKeywordAnswerNamesJoinTheSelection) {
  namedByAnswer() = line(db->getModelSpaceId(), {0, 5, 0}, {1, 5, 0});
  const wchar_t* prompts[2] = {L"\nSelect: ", L"\nRemove: "};
  QvEdSSKwordCallback saved = nullptr;
  ASSERT_EQ(qvedSSGetKwordCallbackPtr(&saved), RTNORM);
  qvedSSSetKwordCallbackPtr(&answerWithEntity);
  // "N" abbreviates Nested. Nothing is picked directly, so the one member of the set can come from
  // the callback alone.
  console().pushInput(L"N");
  console().pushInput(L"");
  ads_name set;
  ASSERT_EQ(qvedSSGet(L"_:$:K", prompts, L"Nested _Nested", nullptr, set), RTNORM);
  int32_t length = 0;
  ASSERT_EQ(qvedSSLength(set, &length), RTNORM);
  ASSERT_EQ(length, 1);
  ads_name member;
  OdDbObjectId id;
  ASSERT_EQ(qvedSSName(set, 0, member), RTNORM);
  ASSERT_EQ(oddbGetObjectId(id, member), eOk);
  EXPECT_EQ(id, namedByAnswer());
  // A selection set lasts until it is freed, so the caller has to let go of it.
  qvedSSFree(set);
  qvedSSSetKwordCallbackPtr(saved);
}

TEST_F(Selecting, EntSelNamesThePickedEntityOrReportsNothingPicked) {
  OdDbObjectId plain = line(db->getModelSpaceId(), {0, 5, 0}, {1, 5, 0});
  // qvedEntSel does not ask again after a miss, so each line answers one call: an empty spot and
  // an unknown handle give RTERROR, Enter gives RTNONE and ^C gives RTCAN.
  for (const wchar_t* input : {L"3,3", L"#FFFF", L"", L"^C"})
    console().pushInput(input);
  console().pushInput(handle(plain) + L"@0.5,5");
  ads_name name = {0, 0};
  qv_point point;
  EXPECT_EQ(qvedEntSel(nullptr, name, point), RTERROR);
  EXPECT_EQ(qvedEntSel(nullptr, name, point), RTERROR);
  EXPECT_EQ(qvedEntSel(nullptr, name, point), RTNONE);
  EXPECT_EQ(qvedEntSel(nullptr, name, point), RTCAN);
  ASSERT_EQ(qvedEntSel(nullptr, name, point), RTNORM);
  OdDbObjectId id;
  ASSERT_EQ(oddbGetObjectId(id, name), eOk);
  EXPECT_EQ(id, plain);
  EXPECT_EQ(point[0], 0.5);
  EXPECT_EQ(point[1], 5);
  // A made-up name is refused instead of being turned into some id.
  ads_name bogus = {12345, 1};
  EXPECT_EQ(oddbGetObjectId(id, bogus), eInvalidInput);
}

TEST_F(Selecting, AllSelectsWhatTheFilterLetsThrough) {
  // The order of drawing matters below: the line comes first, then the box, then the polyline, and
  // the cases check the first member of each set.
  const OdDbObjectId first = line(db->getModelSpaceId(), {0, 0, 0}, {1, 0, 0});
  auto* solid = new OdDb3dSolid;
  ASSERT_EQ(solid->createBox(1, 1, 1), eOk);
  const OdDbObjectId box = append(db->getModelSpaceId(), solid);
  auto* polyline = new OdDbPolyline;
  polyline->addVertexAt(0, OdGePoint2d(0, 0));
  polyline->addVertexAt(1, OdGePoint2d(1, 1));
  append(db->getModelSpaceId(), polyline);
  struct Case {
    const char* label;
    resbuf* filter;
    int32_t count;  // 0: nothing selected
    OdDbObjectId first;
  };
  // The cases rest on three rules. Type names match without regard to case, a comma within a name
  // means "or", and conditions side by side must all hold. So "not" asks for a line that is no
  // line and finds nothing, while "list" names the polyline first but still gets the box first, as
  // it was drawn earlier.
  const Case cases[] = {
      {"or", odutBuildList(-4, L"<OR", RTDXF0, L"LINE", RTDXF0, L"3dsolid", -4, L"OR>", 0), 2, first},
      {"list", odutBuildList(RTDXF0, L"LWPOLYLINE,3DSOLID", 0), 2, box},
      {"not", odutBuildList(-4, L"<NOT", RTDXF0, L"LINE", -4, L"NOT>", RTDXF0, L"LINE", 0), 0, OdDbObjectId()},
      {"none", nullptr, 3, first},
  };
  for (const Case& c : cases) {
    ads_name set;
    const int result = qvedSSGet(L"A", nullptr, nullptr, c.filter, set);
    odutRelRb(c.filter);
    // An empty result is reported as an error and not as a set of length 0, so there is no set to
    // measure or free.
    if (c.count == 0) {
      EXPECT_EQ(result, RTERROR) << c.label;
      continue;
    }
    ASSERT_EQ(result, RTNORM) << c.label;
    int32_t length = 0;
    qvedSSLength(set, &length);
    EXPECT_EQ(length, c.count) << c.label;
    ads_name entity;
    OdDbObjectId id;
    ASSERT_EQ(qvedSSName(set, 0, entity), RTNORM);
    oddbGetObjectId(id, entity);
    EXPECT_EQ(id, c.first) << c.label;
    qvedSSFree(set);
  }
}

TEST_F(Selecting, SelectionSetsByName) {
  OdDbObjectId a = line(db->getModelSpaceId(), {0, 0, 0}, {1, 0, 0});
  OdDbObjectId b = line(db->getModelSpaceId(), {0, 1, 0}, {1, 1, 0});
  ads_name nameA, nameB, set, same;
  oddbGetAdsName(nameA, a);
  oddbGetAdsName(nameB, b);
  // A null set starts a new one, returned in the last argument. The next calls name that set and
  // add to it.
  ASSERT_EQ(qvedSSAdd(nameA, nullptr, set), RTNORM);
  ASSERT_EQ(qvedSSAdd(nameB, set, same), RTNORM);
  // Adding a member again succeeds but changes nothing, so the length stays 2.
  ASSERT_EQ(qvedSSAdd(nameB, set, same), RTNORM);
  int32_t length = 0;
  ASSERT_EQ(qvedSSLength(set, &length), RTNORM);
  EXPECT_EQ(length, 2);
  ads_name member;
  OdDbObjectId id;
  ASSERT_EQ(qvedSSName(set, 1, member), RTNORM);
  oddbGetObjectId(id, member);
  EXPECT_EQ(id, b);
  // Members are numbered from 0 in the order they were added, so 2 is just past the end.
  EXPECT_EQ(qvedSSName(set, 2, member), RTERROR);
  EXPECT_EQ(qvedSSFree(set), RTNORM);
  // The name of a freed set is no longer valid, and using it gives an error.
  EXPECT_EQ(qvedSSLength(set, &length), RTERROR);
}

TEST_F(Selecting, PlineDrawsStraightSegmentsAndTangentArcs) {
  // A switches to arcs and L back to lines. U takes back the vertex at (0, 10), and C closes the
  // outline, which leaves (0, 0), (10, 0), (10, 10) and (5, 10).
  console().pushScript(L"PLINE\n0,0\n10,0\nA\n10,10\nL\n0,10\nU\n5,10\nC\n");
  QvHost::instance().runScript();
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForRead), eOk);
  ASSERT_EQ(space->entityIds().size(), 1u);
  OdDbPolyline* p = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(p, space->entityIds()[0], OdDb::kForRead), eOk);
  space->close();
  ASSERT_EQ(p->numVerts(), 4u);
  EXPECT_TRUE(p->isClosed());
  double bulge = 0;
  // The bulge is the tangent of a quarter of the arc's angle. The arc leaves (10, 0) along +X and
  // ends straight above it, so it covers 180 degrees, and tan(45°) = 1. It is stored at the vertex
  // where the arc starts.
  p->getBulgeAt(1, bulge);
  EXPECT_NEAR(bulge, 1, 1e-12) << "a half circle going on along +X";
  OdGePoint3d last;
  p->getPointAt(3, last);
  EXPECT_TRUE(last.isEqualTo({5, 10, 0}));
  // The polyline is closed before DBLIST runs, since that command reads the same entity.
  p->close();
  console().pushScript(L"DBLIST\n");
  QvHost::instance().runScript();
  EXPECT_NE(console().transcript().find(L"\n  vertex (10.000000, 0.000000, 0.000000)\n  bulge 1.000000"),
            std::wstring::npos);
  EXPECT_NE(console().transcript().find(L"\n  closed"), std::wstring::npos);
}

TEST_F(Selecting, LastAngleIsAnAngle) {
  resbuf rb{};
  rb.restype = RTREAL;
  rb.resval.rreal = 1.5;
  ASSERT_EQ(qvedSetVar(L"LASTANGLE", &rb), RTNORM);
  resbuf read{};
  ASSERT_EQ(qvedGetVar(L"LASTANGLE", &read), RTNORM);
  // The type read back belongs to the variable and not to the value that set it: a plain real went
  // in, an angle comes out, with the number unchanged.
  EXPECT_EQ(read.restype, RTANG);
  EXPECT_EQ(read.resval.rreal, 1.5);
}

}  // namespace
