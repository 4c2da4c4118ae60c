/*
 * Drives the mleader command with scripted answers and checks the multileader it leaves in the
 * drawing, the CreatedMode value in the registry and the calls the association service received.
 * The registry helpers set and read the creation order around a run, and lineVertices() reads back
 * the geometry. Further tests set up a block, a style or a layer first, then run the command and
 * open the result. The last test calls snapToAngleIncrement() directly, without a drawing.
 */
#include <cmath>

#include "PinnoteFixture.h"
#include "core/SharedFunctions.h"
#include "host/DimAssoc.h"
#include "host/Host.h"
#include "host/SysVars.h"
#include "host/TvSystem.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "win/Registry.h"

namespace {

struct Vertex {
  double x, y;
};

// One scripted run and its expected result. Empty vertices together with createdMode 0 still
// expect a multileader, one that has content but no line; with another mode they expect nothing in
// the drawing.
struct Case {
  const char* name;
  std::vector<std::wstring> script;
  std::vector<Vertex> vertices;  // of the one line; empty: no multileader
  OdDbMLeaderStyle::ContentType content;
  const wchar_t* text;  // MText contents
  int createdMode;
};

// Returns -1 when the key or the value can't be read, which no row expects, so a missing value
// fails the comparison.
int createdMode() {
  HKEY key = nullptr;
  std::wstring path = std::wstring(qvrxProductKey()) + L"\\Profiles";
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return -1;
  // size goes in as the room in value, four bytes; longer data makes the query fail instead of
  // overrunning it.
  DWORD type = 0, value = 0, size = sizeof value;
  LONG read = RegQueryValueExW(key, L"CreatedMode", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? static_cast<int>(value) : -1;
}

// ASSERT_EQ returns from the function it stands in, so this one has to be void, and a failure here
// ends the helper but not the test that called it.
void setCreatedMode(int mode) {
  HKEY key = nullptr;
  std::wstring path = std::wstring(qvrxProductKey()) + L"\\Profiles";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD value = static_cast<DWORD>(mode);
  RegSetValueExW(key, L"CreatedMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// Reads the first leader line, arrowhead first, and drops z. A multileader without lines gives an
// empty list, which is what the row without a leader compares with.
std::vector<Vertex> lineVertices(const OdDbObjectId& id) {
  OpenedMLeader leader(id);
  OdIntArray lines;
  leader->getLeaderLineIndexes(lines);
  std::vector<Vertex> found;
  if (lines.isEmpty())
    return found;
  int count = 0;
  leader->numVertices(lines[0], count);
  for (int i = 0; i < count; ++i) {
    OdGePoint3d p;
    leader->getVertex(lines[0], i, p);
    found.push_back({p.x, p.y});
  }
  return found;
}

class MLeaderCmdTest : public PinnoteFixture {};

// Whichever end is given first, the line is stored from the arrowhead: the landing-first row types
// 10,5 before 0,0 and still expects 0,0 as vertex 0. A node limit of 0 lets the line go on until
// End or Enter. In the row without a leader the two points are the corners of the text's box.
TEST_F(MLeaderCmdTest, CreationOrdersLeaderTypesAndContents) {
  const Case cases[] = {
      {"arrowhead first, two points", {L"mleader", L"0,0", L"10,5", L"Hello"}, {{0, 0}, {10, 5}},
       OdDbMLeaderStyle::kMTextContent, L"Hello", 1},
      {"landing first", {L"mleader", L"L", L"10,5", L"0,0", L"Hi"}, {{0, 0}, {10, 5}},
       OdDbMLeaderStyle::kMTextContent, L"Hi", 2},
      {"no limit, End", {L"mleader", L"O", L"M", L"0", L"X", L"0,0", L"5,5", L"10,5", L"E", L"txt"},
       {{0, 0}, {5, 5}, {10, 5}}, OdDbMLeaderStyle::kMTextContent, L"txt", 1},
      {"no limit, Enter", {L"mleader", L"O", L"M", L"0", L"X", L"0,0", L"5,5", L"10,5", L"", L"txt"},
       {{0, 0}, {5, 5}, {10, 5}}, OdDbMLeaderStyle::kMTextContent, L"txt", 1},
      {"one point then Enter erases", {L"mleader", L"0,0", L""}, {}, OdDbMLeaderStyle::kNoneContent, L"", 1},
      {"no leader stores content first", {L"mleader", L"O", L"L", L"N", L"X", L"0,0", L"5,-2", L"Note"}, {},
       OdDbMLeaderStyle::kMTextContent, L"Note", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvHost::instance().shutDown();
    QvHost::instance().startUp();
    // Each row starts in mode 1, arrowhead first, whatever the row before left behind, such as 2
    // after the landing-first row.
    setCreatedMode(1);
    run(c.script);
    std::vector<OdDbObjectId> made = mleaders();
    bool expectsLeader = !c.vertices.empty() || c.createdMode == 0;
    ASSERT_EQ(made.size(), expectsLeader ? 1u : 0u);
    EXPECT_EQ(createdMode(), c.createdMode);
    // With no multileader made there is no made[0] to open below.
    if (!expectsLeader)
      continue;
    std::vector<Vertex> vertices = lineVertices(made[0]);
    ASSERT_EQ(vertices.size(), c.vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
      EXPECT_NEAR(vertices[i].x, c.vertices[i].x, 1e-9);
      EXPECT_NEAR(vertices[i].y, c.vertices[i].y, 1e-9);
    }
    OpenedMLeader leader(made[0]);
    EXPECT_EQ(leader->contentType(), c.content);
    // mtext() hands over an object the caller has to delete, hence the unique_ptr.
    std::unique_ptr<OdDbMText> text(leader->mtext());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->contentsText().str(), c.text);
    EXPECT_EQ(leader->visibility(), OdDb::kVisible);
  }
}

// The landing at 10,5 lies right of the arrowhead, so the dogleg continues along +X and the text,
// aligned left, starts beyond x 10.
TEST_F(MLeaderCmdTest, ArrowheadFirstLandsOnTheFarSideAndTellsTheAssociationService) {
  run({L"mleader", L"0,0", L"10,5", L"Hello"});
  ASSERT_EQ(mleaders().size(), 1u);
  OpenedMLeader leader(mleaders()[0]);
  OdGeVector3d dogleg;
  leader->getDoglegDirection(0, dogleg);
  EXPECT_TRUE(dogleg.isEqualTo(OdGeVector3d::kXAxis));
  EXPECT_EQ(leader->textAlignmentType(), OdDbMLeaderStyle::kLeftAlignment);
  OdGePoint3d location;
  leader->getTextLocation(location);
  EXPECT_GT(location.x, 10.0);
  auto* service = dynamic_cast<CTvDimAssoc*>(CTvSystem::instance()->serviceRegistry()->lookup(L"CTvDimAssoc"));
  ASSERT_EQ(service->calls.size(), 2u);
  // The order of the two calls is part of the check: operation 1 comes first, and operation 2 then
  // carries the id of the new multileader.
  EXPECT_EQ(service->calls[0].operation, 1);
  EXPECT_EQ(service->calls[0].bit, 1);
  EXPECT_EQ(service->calls[0].kind, 2);
  EXPECT_EQ(service->calls[1].operation, 2);
  EXPECT_EQ(service->calls[1].entity, mleaders()[0]);
}

TEST_F(MLeaderCmdTest, TheMenuRefusesOnePointAndAnglesOffTheSteps) {
  run({L"mleader", L"O", L"M", L"1", L"3", L"F", L"", L"0", L"10", L"15", L"X", L"^C"});
  std::wstring transcript = console().transcript();
  size_t refusals = 0;
  // The search resumes one character after the last hit, so each refusal is counted once.
  for (size_t at = transcript.find(L"输入无效。"); at != std::wstring::npos; at = transcript.find(L"输入无效。", at + 1))
    ++refusals;
  EXPECT_EQ(refusals, 4u);
  EXPECT_TRUE(mleaders().empty());
  // Without clearing, output of the first run could satisfy the check below. The <3> must come
  // from the second run and shows that the limit entered before the cancel was kept.
  console().clearTranscript();
  run({L"mleader", L"O", L"M", L"", L"X", L"^C"});
  EXPECT_TRUE(printed(L"最大节点数 <3>"));
}

// NUM is verified, so its value is asked for twice: 7 is typed first, and 8 in the second round is
// the one stored. The preset and the constant attribute take no answer from the script and get no
// value on the multileader.
TEST_F(MLeaderCmdTest, BlockAttributesAreAskedTwiceWhenVerifiedAndLinesJoin) {
  OdDbObjectId block = addBlock(L"TAG", {{L"NUM", L"Number", L"1", true},
                                         {L"SET", L"Preset", L"p", false, true},
                                         {L"FIX", L"Fixed", L"f", false, false, true}});
  run({L"mleader", L"O", L"C", L"B", L"TAG", L"X", L"0,0", L"10,5", L"7", L"8"});
  ASSERT_EQ(mleaders().size(), 1u);
  EXPECT_TRUE(printed(L"验证属性值"));
  OpenedMLeader leader(mleaders()[0]);
  EXPECT_EQ(leader->contentType(), OdDbMLeaderStyle::kBlockContent);
  EXPECT_EQ(leader->blockContentId(), block);
  OdDbBlockTableRecord* record = nullptr;
  oddbOpenObjectAs(record, block, OdDb::kForRead);
  std::vector<OdDbObjectId> entities = record->entityIds();
  record->close();
  OdDbAttribute* value = nullptr;
  // Entry 0 of the block is not an attribute definition; the three definitions follow it in the
  // order they were given.
  ASSERT_EQ(leader->getBlockAttributeValue(entities[1], value), eOk);
  EXPECT_EQ(value->textString().str(), L"8");
  delete value;
  EXPECT_NE(leader->getBlockAttributeValue(entities[2], value), eOk);
  EXPECT_NE(leader->getBlockAttributeValue(entities[3], value), eOk);
}

// The two typed lines are stored as one value with the MText paragraph code \P between them, and
// an empty line ends the input.
TEST_F(MLeaderCmdTest, MTextAttributeLinesAreJoinedByParagraphBreaks) {
  OdDbObjectId block = addBlock(L"NOTE", {{L"BODY", L"Body", L""}});
  {
    OdDbBlockTableRecord* record = nullptr;
    oddbOpenObjectAs(record, block, OdDb::kForRead);
    OdDbObjectId definitionId = record->entityIds()[1];
    record->close();
    OdDbAttributeDefinition* definition = nullptr;
    oddbOpenObjectAs(definition, definitionId, OdDb::kForWrite);
    // Setting MText contents turns the plain definition into a multi-line one, which makes the
    // command go on asking for lines. The definition is closed again before the run so that the
    // command can open it.
    definition->setMTextContents(L"old");
    definition->close();
  }
  run({L"mleader", L"O", L"C", L"B", L"NOTE", L"X", L"0,0", L"10,5", L"line one", L"line two", L""});
  ASSERT_EQ(mleaders().size(), 1u);
  OpenedMLeader leader(mleaders()[0]);
  OdDbBlockTableRecord* record = nullptr;
  oddbOpenObjectAs(record, block, OdDb::kForRead);
  OdDbObjectId definitionId = record->entityIds()[1];
  record->close();
  OdDbAttribute* value = nullptr;
  ASSERT_EQ(leader->getBlockAttributeValue(definitionId, value), eOk);
  EXPECT_EQ(value->textString().str(), L"line one\\Pline two");
  delete value;
}

// With landing switched off in the style, the command asks for one more point. From the landing at
// 10,5 to 12,5 is 2 units, which becomes the dogleg length and switches landing on for this
// multileader.
TEST_F(MLeaderCmdTest, TheLandingDragSetsTheDoglegLength) {
  setCurrentStyle([](OdDbMLeaderStyle* style) { style->setEnableLanding(false); });
  run({L"mleader", L"0,0", L"10,5", L"12,5", L"Hello"});
  ASSERT_EQ(mleaders().size(), 1u);
  OpenedMLeader leader(mleaders()[0]);
  EXPECT_NEAR(leader->doglegLength(0), 2.0, 1e-9);
  EXPECT_TRUE(leader->enableLanding());
}

// The text height on paper is divided by the annotation scale: 2.5 / 0.5 = 5. The lock on the
// current layer must neither stop the command nor be gone afterwards.
TEST_F(MLeaderCmdTest, ALockedLayerIsLockedAgainAndAnnotativeTextScales) {
  setCurrentStyle([](OdDbMLeaderStyle* style) {
    style->setAnnotative(true);
    style->setTextHeight(2.5);
  });
  resbuf half;
  half.restype = RTREAL;
  half.resval.rreal = 0.5;
  ASSERT_EQ(qvedSetVar(L"CANNOSCALEVALUE", &half), RTNORM);
  OdDbLayerTableRecord* layer = nullptr;
  oddbOpenObjectAs(layer, database()->getCLAYER(), OdDb::kForWrite);
  layer->setIsLocked(true);
  layer->close();
  run({L"mleader", L"0,0", L"10,5", L"Hello"});
  ASSERT_EQ(mleaders().size(), 1u);
  EXPECT_EQ(OpenedMLeader(mleaders()[0])->layerId(), database()->getCLAYER()) << "drawn on the current layer";
  oddbOpenObjectAs(layer, database()->getCLAYER(), OdDb::kForRead);
  EXPECT_TRUE(layer->isLocked());
  layer->close();
  OpenedMLeader leader(mleaders()[0]);
  std::unique_ptr<OdDbMText> text(leader->mtext());
  EXPECT_NEAR(text->textHeight(), 5.0, 1e-9);
}

// Both runs are in one script. A second Standard would show as a second dictionary entry, and the
// current style must be that one entry, by id as well as by name.
TEST_F(MLeaderCmdTest, StandardIsMadeOnceAndBecomesCurrent) {
  run({L"mleader", L"0,0", L"10,5", L"a", L"mleader", L"0,10", L"10,15", L"b"});
  EXPECT_EQ(mleaders().size(), 2u);
  OdDbDictionary* styles = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(styles, database()->getMLeaderStyleDictionaryId(false), OdDb::kForRead), eOk);
  EXPECT_EQ(styles->numEntries(), 1u);
  EXPECT_EQ(styles->getAt(L"Standard"), database()->mleaderstyle());
  styles->close();
  resbuf name;
  ASSERT_EQ(qvedGetVar(L"CMLEADERSTYLE", &name), RTNORM);
  EXPECT_STREQ(name.resval.rstring, L"Standard");
  free(name.resval.rstring);
}

// The step is 15 degrees. The tie at 7.5 degrees goes down to 0, and 9 degrees goes up to 15,
// where y is 10 * sin 15, about 2.59. The distance of 10 is measured in the XY plane and z comes
// from the base point; a step of 0 leaves x and y alone but still takes the base's z.
TEST(SnapToAngleIncrement, TiesTakeTheLowerMultipleAndZeroKeepsThePoint) {
  const double step = 3.14159265358979323846 / 12;
  OdGePoint3d tie(std::cos(step / 2) * 10, std::sin(step / 2) * 10, 4);
  OdGePoint3d snapped = snapToAngleIncrement(step, OdGePoint3d(0, 0, 1), tie);
  EXPECT_NEAR(snapped.x, 10, 1e-9);
  EXPECT_NEAR(snapped.y, 0, 1e-9);
  EXPECT_NEAR(snapped.z, 1, 1e-9);
  OdGePoint3d above(std::cos(step * 0.6) * 10, std::sin(step * 0.6) * 10, 0);
  EXPECT_NEAR(snapToAngleIncrement(step, OdGePoint3d(), above).y, std::sin(step) * 10, 1e-9);
  OdGePoint3d kept = snapToAngleIncrement(0, OdGePoint3d(0, 0, 2), OdGePoint3d(3, 4, 9));
  EXPECT_NEAR(kept.x, 3, 1e-12);
  EXPECT_NEAR(kept.y, 4, 1e-12);
  EXPECT_NEAR(kept.z, 2, 1e-12);
}

}  // namespace
