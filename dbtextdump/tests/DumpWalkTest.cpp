/*
 * Builds databases in memory, dumps them and checks the text: whole against a golden file, by line
 * counts, and by fragments that must or must not appear. Most cases start from the shared fixture
 * and find their entity through the id map it returns, turned into the handle text the dump
 * prints. Others use an empty drawing or entities left at their start values. The last two look at
 * what the walk leaves open after an exception and at a round trip through a drawing file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "DumpKit.h"
#include "DumpSupport.h"
#include "DwgExportImpl.h"
#include "Fixture.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDictionary.h"
#include "oda/DbLeader.h"
#include "oda/DbMText.h"
#include "oda/DbMlineStyle.h"
#include "oda/DbProxyEntity.h"
#include "oda/DbRasterImage.h"
#include "oda/DbRegion.h"
#include "oda/DbRotatedDimension.h"
#include "oda/DbTrace.h"
#include "oda/RxClass.h"

namespace {

std::string golden(const std::string& name) {
  return std::string(DBTEXTDUMP_GOLDEN_DIR) + "/" + name;
}

// The ASSERT leaves just this helper when the open fails, so the calling test carries on with the
// object still in the drawing. Erasing needs the write open, and the close ends it.
void erase(const OdDbObjectId& id) {
  OdDbObject* object = nullptr;
  ASSERT_EQ(oddbOpenObject(object, id, OdDb::kForWrite), eOk);
  object->erase();
  object->close();
}

// The search resumes one character after the last hit, so overlapping matches would count
// separately; for the single newline counted below this makes no difference.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(DumpWalk, TheFixtureDrawingDumpsAsItsGoldenFile) {
  OdDbDatabase db;
  buildFixture(db);
  // Mass and area properties come from the modeller: compared to a millionth.
  EXPECT_TRUE(dumpkit::matchesGolden(dumpOf(db), golden("fixture.txt"), 1e-6));
}

TEST(DumpWalk, EachClassWritesItsNumberOfLines) {
  OdDbDatabase db;
  // Not const, because the lookups below use operator[], which needs a mutable map and gives a
  // null id for a key the fixture did not set.
  auto ids = buildFixture(db);
  struct Expected {
    const char* entity;
    const char* classLine;
    size_t lines;
  };
  // The sums split fixed lines from repeated ones, so they depend on the fixture's counts: three
  // lwpolyline vertices at 7 lines give 12 + 21 = 33, and two proxy references at 3 lines give 6 +
  // 6 = 12. Class lines are compared exactly as the dump spells them. The 2dpolyline row expects a
  // frame that stops after the common lines, which entityFrames reports as an empty class line and
  // zero.
  const std::vector<Expected> table = {
      {"ellipse", "AcDbEllipse", 8},
      {"leader", "AcDbLeader", 28 + 1 + 3},
      {"lwpolyline", "AcDbPolyline", 12 + 7 * 3},
      {"3dpolyline", "AcDb3dPolyline", 2 + 3 * 3},
      {"spline", "AcDbSpline", 10 + 4 * 3 + 2 * 2},
      {"mline", "AcDbMline", 13 + 2},
      {"looseattribute", "pNewDbAttribute", 10},
      {"text", "AcDbText", 18},
      {"mtext", "AcDbMText", 35},
      {"hatch", "AcDbHatch", 24},
      {"image", "AcDbRasterImage", 21 + 2 + 1 + 5},
      {"point", "AcDbPoint", 4},
      {"polyface", "AcDbPolyFaceMesh", 2 + 4},
      {"polygonmesh", "AcDbPolygonMesh", 6 + 2 * 4},
      {"shape", "AcDbShape", 9},
      {"solid", "AcDbSolid", 2 + 2 * 4},
      {"trace", "AcDbTrace", 7 + 2 * 4},
      {"face", "AcDbFace", 16},
      {"3dsolid", "AcDb3dSolid", 21},
      {"region", "AcDbRegion", 22},
      {"fcf", "Fcf", 16},
      {"viewport", "AcDbViewport", 73},
      {"light", "AcDbLight", 43},
      {"rotated", "AcDbDimension", 27 + 90 + 7},
      {"aligned", "AcDbDimension", 27 + 90 + 6},
      {"2line", "AcDbDimension", 27 + 90 + 6},
      {"3point", "AcDbDimension", 27 + 90 + 5},
      {"diametric", "AcDbDimension", 27 + 90 + 5},
      {"radial", "AcDbDimension", 27 + 90 + 5},
      {"ordinate", "AcDbDimension", 27 + 90 + 5},
      {"insert", "AcDbBlockReference", 13},
      {"minsert", "AcDbBlockReference", 13},
      {"proxy", "AcDbProxyEntity", 6 + 3 * 2},
      {"ole", "AcDbOle2Frame", 19},
      {"2dpolyline", "", 0},
      {"line", "AcDbLine", 4},
      {"circle", "AcDbCircle", 4},
      {"arc", "AcDbArc", 6},
      {"ray", "AcDbRay", 2},
      {"xline", "AcDbbXline", 2},
  };
  // Keyed by handle, so the order of the walk does not matter, and frames of entities outside the
  // table go unchecked.
  std::map<std::string, EntityFrame> frames;
  for (const EntityFrame& frame : entityFrames(dumpOf(db)))
    frames[frame.handle] = frame;
  for (const Expected& e : table) {
    auto it = frames.find(handleOf(ids[e.entity]));
    // A missing frame ends the test here, since the iterator is dereferenced next; wrong counts
    // are reported and the loop goes on.
    ASSERT_NE(it, frames.end()) << e.entity;
    EXPECT_EQ(it->second.classLine, e.classLine) << e.entity;
    EXPECT_EQ(it->second.classLines, e.lines) << e.entity;
  }
}

TEST(DumpWalk, RecordsWriteTheirNumberOfLines) {
  OdDbDatabase db;
  buildFixture(db);
  std::string dump = dumpOf(db);
  struct Expected {
    const char* name;
    size_t lines;  // inside the frame, after the record class line
  };
  for (const Expected& e : std::vector<Expected>{{"Front", 42}, {"Split", 22}, {"Metric", 100}, {"Triple", 14}}) {
    std::string record = dumpkit::recordDump(dump, e.name);
    ASSERT_FALSE(record.empty()) << e.name;
    // The extra four are the start, own handle, record class and end lines: Triple's 14 inner
    // lines make 18 newlines in the cut-out record.
    EXPECT_EQ(count(record, "\n"), e.lines + 4) << e.name;
  }
}

TEST(DumpWalk, AnEmptyDrawingHasItsStandardRecordsAndAnEmptyModelSpace) {
  OdDbDatabase db;
  std::string dump = dumpOf(db);
  // Comparing the tail, not searching for it, proves that no entity follows the model space
  // heading.
  EXPECT_EQ(dump.substr(dump.size() - std::string("AcDbBlockTable\n\t<*Model_Space>\n").size()),
            "AcDbBlockTable\n\t<*Model_Space>\n");
  // The headings of the UCS and view tables are directly followed by the next heading, which shows
  // that both tables hold no records.
  EXPECT_NE(dump.find("AcDbUCSTableRecord\nAcDbViewTableRecord\nAcDbViewportTableRecord\n"), std::string::npos);
  EXPECT_NE(dump.find("\tAcDbViewportTableRecord\n\t\tName : *Active\n"), std::string::npos);
  EXPECT_NE(dump.find("\t\tconst ACHAR * name() : Standard\n"), std::string::npos);
  // Paper space is a layout block the block walk dumps; model space is not.
  EXPECT_NE(dump.find("\t\tName :< *Paper_Space >\n"), std::string::npos);
  EXPECT_EQ(dump.find("Name :< *Model_Space >"), std::string::npos);
  EXPECT_NE(dump.find("\tAcDbSymbolTable End\n\nAcDbBlockTable\n\t*Paper_Space\n"), std::string::npos);
}

TEST(DumpWalk, TheViewRecordLineEndsInABlankAndTheViewportRecordLineDoesNot) {
  OdDbDatabase db;
  buildFixture(db);
  std::string dump = dumpOf(db);
  // The trailing blank is part of the expected format. Trimming it in the dumper would break this
  // line and the golden file alike.
  EXPECT_NE(dump.find("\tAcDbViewTableRecord \n\t\tName : Front\n"), std::string::npos);
  EXPECT_NE(dump.find("\tAcDbViewportTableRecord\n\t\tName : Split\n"), std::string::npos);
}

TEST(DumpWalk, ErasedObjectsAreLeftOut) {
  OdDbDatabase db;
  auto ids = buildFixture(db);
  {
    OdDb3dPolyline* polyline = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(polyline, ids["3dpolyline"], OdDb::kForRead), eOk);
    // The id is copied out so that the polyline can be closed before its vertex is opened for
    // writing.
    OdDbObjectId middle = polyline->vertexIds()[1];
    polyline->close();
    erase(middle);
  }
  // The fixture's ellipse, mline and inserts still refer to the layer, style and block erased
  // here, so the dump also has to get through references to erased objects.
  for (const char* name : {"layer", "mlinestyle", "text", "block"})
    erase(ids[name]);
  std::string dump = dumpOf(db);
  EXPECT_EQ(dump.find("Name : Walls"), std::string::npos);
  EXPECT_EQ(dump.find("name() : Triple"), std::string::npos);
  // The newline ends the handle, so a longer handle starting with the same digits is not taken for
  // this one.
  EXPECT_EQ(dump.find("Own Handle : " + handleOf(ids["text"]) + "\n"), std::string::npos);
  EXPECT_EQ(dump.find("Name :< Door >"), std::string::npos);
  std::string polyline = dumpkit::entityDump(dump, handleOf(ids["3dpolyline"]));
  // Indexes count the vertices that are left: with the middle one gone, the third vertex (4, 5, 6)
  // is printed as number 1, and number 2 no longer occurs.
  EXPECT_NE(polyline.find("\t\tAcDb3dVertex : 1\n\t\t\tAcDb::Vertex3dType vertexType() : 0\n\t\t\t"
                          "AcGePoint3d position() : (  4.000000;  5.000000;  6.000000  )\n"),
            std::string::npos)
      << polyline;
  EXPECT_EQ(polyline.find("AcDb3dVertex : 2"), std::string::npos);
}

TEST(DumpWalk, FailingGettersShowTheirStatusAndTheStartValues) {
  OdDbDatabase db;
  auto* leader = new OdDbLeader;
  OdDbObjectId leaderId = appendEntity(db, leader);
  OdDbObjectId mtextId = appendEntity(db, new OdDbMText);
  auto* trace = new OdDbTrace;
  // A zero-length normal defines no plane, so getPlane fails while the entity itself can still be
  // dumped.
  trace->setNormal(OdGeVector3d());
  OdDbObjectId traceId = appendEntity(db, trace);
  OdDbObjectId imageId = appendEntity(db, new OdDbRasterImage);
  OdDbObjectId solidId = appendEntity(db, new OdDb3dSolid);
  OdDbObjectId regionId = appendEntity(db, new OdDbRegion);
  auto* proxy = new OdDbProxyEntity;
  // Three ids, the last one null, meet a single type, which covers both a missing type and a
  // missing object.
  proxy->setReferenceIds({db.getLayerTableId(), db.getBlockTableId(), OdDbObjectId()});
  proxy->setReferenceTypes({7});
  OdDbObjectId proxyId = appendEntity(db, proxy);
  std::string dump = dumpOf(db);

  std::string leaderDump = dumpkit::entityDump(dump, handleOf(leaderId));
  // Each expected fragment spans neighbouring lines, so it checks that the status is printed and
  // also what comes straight after it.
  EXPECT_NE(leaderDump.find("\t\tAcad::ErrorStatus getDimstyleData() : 16\n\t\tAcDbLeader::AnnoType"),
            std::string::npos);
  EXPECT_EQ(leaderDump.find("vertexAt"), std::string::npos);

  std::string mtext = dumpkit::entityDump(dump, handleOf(mtextId));
  // After a failing getter the variable keeps its start value, here colour index 256 and column
  // count -1, and that value is still printed. getColumnType succeeds, so its status is 0.
  for (const char* expected :
       {"\t\tAcad::ErrorStatus getBackgroundFillColor() : 2\n\t\t\ticolorIndex : 256\n",
        "\t\t\tdouble actualWidth() : 0.000000\n\t\tAcad::ErrorStatus getColumnType() : 0\n",
        "\t\tAcad::ErrorStatus getColumnCount() : 2\n\t\tint ColumnCount : -1\n",
        "\t\tbool ColumnFlowReversed : FALSE\n\tAcDbEntity End\n"})
    EXPECT_NE(mtext.find(expected), std::string::npos) << expected << "\n" << mtext;

  std::string traceDump = dumpkit::entityDump(dump, handleOf(traceId));
  EXPECT_NE(traceDump.find("\t\tAcad::ErrorStatus getPlane() : 55\n\t\t\tAcDb::Planarity Planarity : 0\n"
                           "\t\t\tAcGePoint3d origin : (  0.000000;  0.000000;  0.000000  )\n"
                           "\t\t\tAcGeVector3d axis1() : (  0.000000;  0.000000;  0.000000  )\n"),
            std::string::npos)
      << traceDump;

  std::string image = dumpkit::entityDump(dump, handleOf(imageId));
  EXPECT_NE(image.find("sourceFileName() : (null)\n\t\tconst ACHAR * activeFileName() : (null)\n"), std::string::npos);
  // Without a clip boundary the clip count is 0, yet the extents outline still has its five
  // vertices.
  EXPECT_NE(image.find("\t\tint NumclipBoundaryPoint : 0\n\t\tthe number of image extents vertices() : 5\n"),
            std::string::npos);

  std::string solid = dumpkit::entityDump(dump, handleOf(solidId));
  EXPECT_NE(solid.find("\t\tAcad::ErrorStatus getMassProp() : 3\n"), std::string::npos);
  // The start extents are inverted, with the maximum at -1e20 and the minimum at +1e20, so a
  // failed query shows up as a box that contains no point.
  EXPECT_NE(solid.find("maxPoint : (  -100000000000000000000.000000;"), std::string::npos);
  EXPECT_NE(solid.find("minPoint : (  100000000000000000000.000000;"), std::string::npos);

  std::string region = dumpkit::entityDump(dump, handleOf(regionId));
  EXPECT_NE(region.find("\t\tAdesk::Boolean isNull() : 1\n\t\tAcad::ErrorStatus getNormal() : 3\n"),
            std::string::npos);

  // A type list shorter than the id list is never read past.
  std::string proxyDump = dumpkit::entityDump(dump, handleOf(proxyId));
  EXPECT_NE(proxyDump.find("\t\t\tint Referenctype[0]: 7\n"), std::string::npos);
  EXPECT_NE(proxyDump.find("\t\t\tint Referenctype[1]: -1\n"), std::string::npos);
  // The null id prints an empty line and handle 0, and its type falls back to -1 like that of the
  // second reference.
  EXPECT_NE(proxyDump.find("\t\t\tObjectId ReferenceId[2]: \n\t\t\tHandle : 0\n\t\t\tint Referenctype[2]: -1\n"),
            std::string::npos);
}

// A dimension whose measurement fails the way a broken drawing would.
class ThrowingDimension : public OdDbRotatedDimension {
public:
  OdResult measurement(double&) const override { throw OdError(eGeneralModelingFailure); }
};

TEST(DumpWalk, AnExceptionInTheWalkLeavesNoObjectOpen) {
  OdDbDatabase db;
  auto ids = buildFixture(db);
  OdDbObjectId broken = appendEntity(db, new ThrowingDimension);
  // The dumper is used directly because dumpOf would lose the collected lines together with its
  // local object when the exception passes through.
  CDwgExportImpl dumper;
  dumper.database = &db;
  EXPECT_THROW(dumper.dumpDatabase(), OdError);
  // Lines written before the exception stay in the dumper, and the last of them shows that the
  // walk had reached the broken dimension.
  EXPECT_EQ(dumper.lines.back(), L"\t\tAdesk::Boolean isUsingDefaultTextPosition() : 1\n");
  // Every object the walk opened can be changed again.
  for (const char* name : {"3dpolyline", "block", "layer", "mlinestyle"}) {
    OdDbObject* object = nullptr;
    // An object the walk had left open would refuse this write open. The null check keeps such a
    // failure from turning into a crash.
    EXPECT_EQ(oddbOpenObject(object, ids[name], OdDb::kForWrite), eOk) << name;
    if (object)
      object->close();
  }
  // These are the failing entity itself and the containers the walk passes through on its way to
  // the entities and styles.
  for (const OdDbObjectId& id : {broken, db.getModelSpaceId(), db.getBlockTableId(), db.getNamedObjectsDictionaryId(),
                                 db.getMLStyleDictionaryId()}) {
    OdDbObject* object = nullptr;
    EXPECT_EQ(oddbOpenObject(object, id, OdDb::kForWrite), eOk);
    if (object)
      object->close();
  }
}

TEST(DumpWalk, TheDumpSurvivesASaveAndReadOfTheDrawingFile) {
  OdDbDatabase db;
  buildFixture(db);
  // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/dbtextdump-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/fixture.dwg";
  // Widening byte by byte is correct for ASCII text, which this path consists of.
  ASSERT_EQ(db.saveAs(OdString(std::wstring(path.begin(), path.end()))), eOk);
  OdDbDatabase copy;
  ASSERT_EQ(copy.readDwgFile(OdString(std::wstring(path.begin(), path.end()))), eOk);
  unlink(path.c_str());
  rmdir(folder);
  // No tolerance is passed, so the numbers must come back identical to their six decimals, and
  // handles and record order must match as well.
  EXPECT_TRUE(dumpkit::sameDump(dumpOf(db), dumpOf(copy)));
}

}  // namespace
