// The DXB reader on byte strings built here, one table of the format's
// cases, its refusals of short, damaged and non-finite files, and the
// DXBIN command's file-name rules and dialog.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "CommandFixture.h"
#include "host/NavDialog.h"
#include "host/Paths.h"
#include "mfc/DialogDriver.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyline.h"
#include "oda/DbTrace.h"
#include "transforms/DxbReader.h"
#include "win/Text.h"

namespace {

// A DXB file's bytes, built record by record after the header.
class Dxb {
public:
  // The length 18 is given because the text is raw bytes and not meant to end at a terminator. The
  // zero byte that closes the header is added separately, making 19 bytes.
  Dxb() : m_bytes("AutoCAD DXB 1.0\r\n\x1a", 18) { m_bytes.push_back('\0'); }
  Dxb& type(uint8_t value) { return put(value); }
  Dxb& i16(int16_t value) { return put(value); }
  Dxb& i32(int32_t value) { return put(value); }
  Dxb& f64(double value) { return put(value); }
  // The cast decides the width: put writes as many bytes as its argument's type has, so a plain 0
  // would write four. The same byte also ends a layer name.
  Dxb& end() { return put(uint8_t{0}); }
  Dxb& cut(size_t bytes) {
    m_bytes.resize(m_bytes.size() - bytes);
    return *this;
  }
  const std::string& bytes() const { return m_bytes; }

private:
  // Bytes are copied in the machine's own order, so the little-endian records come out right on a
  // little-endian machine.
  template <class T>
  Dxb& put(T value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    m_bytes.append(raw, sizeof value);
    return *this;
  }
  std::string m_bytes;
};

class DxbReading : public CommandFixture {
protected:
  // Files go to the support folder, where DXBIN looks for names given without a folder. Binary
  // mode matters, as text mode could alter the line end in the header. Writing under the same name
  // again replaces the earlier file.
  static std::wstring writeFile(const std::string& bytes, const std::string& name = "case.dxb") {
    const std::string folder = qvwin::localPath(qvutSupportFolder());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return qvwin::wide(path);
  }
  // Opens and reads the bytes: -1 when the file is refused, else whether
  // the end record was reached.
  static int readBytes(const std::string& bytes) {
    const std::wstring path = writeFile(bytes);
    CDxbReader reader;
    if (!reader.open(path.c_str()))
      return -1;
    return reader.read() ? 1 : 0;
  }
  // Returns the first entity of the type open for reading, and the caller must close it. The
  // result is null when there is none, so checks assert it before use.
  template <class T>
  static T* first() {
    const auto ids = idsOf<T>();
    T* entity = nullptr;
    if (!ids.empty())
      oddbOpenObjectAs(entity, ids.front(), OdDb::kForRead);
    return entity;
  }
};

bool near(const OdGePoint3d& a, double x, double y, double z = 0) {
  return a.isEqualTo(OdGePoint3d(x, y, z), OdGeTol(1e-9));
}

// check may be null where the return value and the number of entities say enough.
struct DxbCase {
  const char* name;
  Dxb file;
  int read;  // -1 refused, 0 stopped, 1 reached the end record
  int entities;
  std::function<void()> check;
};

TEST_F(DxbReading, RecordsBecomeEntities) {
  // -1 means that open refused the file, 0 that reading stopped early, 1 that the end record was
  // reached. Entities finished before a stop stay in the drawing: in the case of unknown type 5
  // the first point is kept, and the one after it is never read.
  const std::vector<DxbCase> cases = {
      {"header and end only", Dxb().end(), 1, 0, nullptr},
      {"header without end", Dxb(), -1, 0, nullptr},
      {"circle in integer mode",
       Dxb().type(3).i16(5).i16(6).i16(2).end(), 1, 1,
       [] {
         OdDbCircle* circle = first<OdDbCircle>();
         ASSERT_TRUE(circle);
         EXPECT_TRUE(near(circle->center(), 5, 6));
         EXPECT_DOUBLE_EQ(circle->radius(), 2);
         circle->close();
       }},
      {"circle in floating mode",
       Dxb().type(135).i16(1).type(3).f64(5.5).f64(6).f64(2.5).end(), 1, 1,
       [] {
         OdDbCircle* circle = first<OdDbCircle>();
         ASSERT_TRUE(circle);
         EXPECT_TRUE(near(circle->center(), 5.5, 6));
         EXPECT_DOUBLE_EQ(circle->radius(), 2.5);
         circle->close();
       }},
      {"scaled line and its continuation",
       Dxb().type(128).f64(2).type(1).i16(1).i16(1).i16(3).i16(1).type(130).i16(3).i16(4).end(), 1, 2,
       [] {
         // Scale 2 turns (1, 1)-(3, 1) into (2, 2)-(6, 2). The continuation gives just one point,
         // (3, 4), and starts where the line before it ended, so it becomes (6, 2)-(6, 8).
         const auto ids = idsOf<OdDbLine>();
         ASSERT_EQ(ids.size(), 2u);
         OdDbLine* line = nullptr;
         oddbOpenObjectAs(line, ids[0], OdDb::kForRead);
         EXPECT_TRUE(near(line->startPoint(), 2, 2));
         EXPECT_TRUE(near(line->endPoint(), 6, 2));
         line->close();
         oddbOpenObjectAs(line, ids[1], OdDb::kForRead);
         EXPECT_TRUE(near(line->startPoint(), 6, 2));
         EXPECT_TRUE(near(line->endPoint(), 6, 8));
         line->close();
       }},
      {"base offset kept after the scale changes",
       Dxb().type(128).f64(2).type(132).i16(10).i16(0).type(128).f64(1).type(2).i16(1).i16(0).end(), 1, 1,
       [] {
         // The base is scaled when it is read: 10 x 2 = 20. The point then adds 1 x 1 and lands at
         // 21. A base kept unscaled would give 11.
         OdDbPoint* point = first<OdDbPoint>();
         ASSERT_TRUE(point);
         EXPECT_TRUE(near(point->position(), 21, 0));
         point->close();
       }},
      {"arc in millionths of a degree",
       Dxb().type(8).i16(0).i16(0).i16(4).i32(0).i32(90000000).end(), 1, 1,
       [] {
         // 90000000 millionths are 90 degrees, which the arc holds as π / 2.
         OdDbArc* arc = first<OdDbArc>();
         ASSERT_TRUE(arc);
         EXPECT_NEAR(arc->startAngle(), 0, 1e-12);
         EXPECT_NEAR(arc->endAngle(), M_PI / 2, 1e-12);
         arc->close();
       }},
      {"polyline widths and a bulge",
       Dxb().type(19).i16(0).type(20).i16(0).i16(0).type(134).i16(1).i16(2).type(133).i32(65536)
           .type(20).i16(4).i16(0).type(20).i16(4).i16(4).type(17).end(),
       1, 1,
       [] {
         OdDbPolyline* polyline = first<OdDbPolyline>();
         ASSERT_TRUE(polyline);
         ASSERT_EQ(polyline->numVerts(), 3u);
         // The width record comes after the first vertex and still has to reach it, so all three
         // vertices carry 1 and 2.
         for (unsigned i = 0; i < 3; ++i) {
           double start = 0, end = 0;
           polyline->getWidthsAt(i, start, end);
           EXPECT_EQ(start, 1) << i;
           EXPECT_EQ(end, 2) << i;
         }
         // The bulge is stored in units of 1 / 65536, so 65536 is 1.0. It stands between the first
         // and second vertex and belongs to the segment joining them. It is used once, so the next
         // segment is straight again.
         double bulges[2] = {0, 0};
         polyline->getBulgeAt(0, bulges[0]);
         polyline->getBulgeAt(1, bulges[1]);
         EXPECT_DOUBLE_EQ(bulges[0], 1.0);
         EXPECT_DOUBLE_EQ(bulges[1], 0.0);
         polyline->close();
       }},
      {"width right after the start is constant",
       Dxb().type(19).i16(1).type(134).i16(5).i16(9).type(20).i16(0).i16(0).type(20).i16(4).i16(0)
           .type(20).i16(4).i16(4).type(17).end(),
       1, 1,
       [] {
         OdDbPolyline* polyline = first<OdDbPolyline>();
         ASSERT_TRUE(polyline);
         EXPECT_TRUE(polyline->isClosed());
         // No vertex had been read when the width came, so its first value, 5, becomes the
         // constant width and the 9 is dropped. The 1 in the start record is what closes the
         // polyline.
         double width = 0;
         EXPECT_EQ(polyline->getConstantWidth(width), eOk);
         EXPECT_EQ(width, 5);
         polyline->close();
       }},
      {"colours 257 and 7",
       Dxb().type(136).i16(257).type(2).i16(0).i16(0).type(136).i16(7).type(2).i16(1).i16(0).end(), 1, 2,
       [] {
         const auto ids = idsOf<OdDbPoint>();
         ASSERT_EQ(ids.size(), 2u);
         OdDbPoint* point = nullptr;
         oddbOpenObjectAs(point, ids[0], OdDb::kForRead);
         // 257 in the file becomes colour index 256, which stands for the layer's colour, while an
         // ordinary number such as 7 is kept as it is.
         EXPECT_EQ(point->colorIndex(), 256);
         point->close();
         oddbOpenObjectAs(point, ids[1], OdDb::kForRead);
         EXPECT_EQ(point->colorIndex(), 7);
         point->close();
       }},
      {"trace and its continuation",
       Dxb().type(9).i16(0).i16(0).i16(0).i16(1).i16(4).i16(0).i16(4).i16(1).type(131).i16(8).i16(0).i16(8).i16(1)
           .end(),
       1, 2,
       [] {
         // The continuation brings two corners, (8, 0) and (8, 1). Its first two are the last two
         // of the trace before it, (4, 0) and (4, 1).
         const auto ids = idsOf<OdDbTrace>();
         ASSERT_EQ(ids.size(), 2u);
         OdDbTrace* trace = nullptr;
         oddbOpenObjectAs(trace, ids[1], OdDb::kForRead);
         EXPECT_TRUE(near(trace->corners()[0], 4, 0));
         EXPECT_TRUE(near(trace->corners()[1], 4, 1));
         EXPECT_TRUE(near(trace->corners()[3], 8, 1));
         trace->close();
       }},
      {"unknown type 5 stops after what came before",
       Dxb().type(2).i16(0).i16(0).type(5).type(2).i16(1).i16(1).end(), 0, 1, nullptr},
      {"layer name without its zero byte", Dxb().type(129).type('A').type('B'), 0, 0, nullptr},
      {"layer record is skipped", Dxb().type(129).type('A').end().type(2).i16(0).i16(0).end(), 1, 1, nullptr},
      {"truncated record", Dxb().type(1).i16(0).i16(0).i16(4), 0, 0, nullptr},
      {"record without a byte after it", Dxb().type(2).i16(0).i16(0), 0, 0, nullptr},
      {"not a number stops the reading",
       Dxb().type(2).i16(3).i16(3).type(135).i16(1).type(1).f64(0).f64(NAN).f64(1).f64(1).type(2).f64(1).f64(1).end(),
       0, 1, nullptr},
      {"an infinite scale stops the reading", Dxb().type(128).f64(INFINITY).type(2).i16(1).i16(1).end(), 0, 0,
       nullptr},
      {"an overflowing coordinate stops the reading",
       Dxb().type(135).i16(1).type(128).f64(1e305).type(135).i16(0).type(2).i16(30000).i16(0).end(), 0, 0, nullptr},
  };
  for (const DxbCase& c : cases) {
    SetUp();
    OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
    // Colour records must affect just the entities that are read. The drawing's current colour is
    // compared afterwards, also for files that stop half way.
    const int colorBefore = database->cecolor().colorIndex();
    EXPECT_EQ(readBytes(c.file.bytes()), c.read) << c.name;
    EXPECT_EQ(liveEntities(), c.entities) << c.name;
    EXPECT_EQ(database->cecolor().colorIndex(), colorBefore) << c.name;
    // Not-a-number and infinite values must not reach the drawing. They can also arise from finite
    // input: a scale of 1e305 times 30000 is beyond the range of a double. Entities without
    // extents are passed over.
    forEachEntity([&](const OdDbObjectId&, OdDbEntity* entity) {
      OdGeExtents3d extents;
      if (entity->getGeomExtents(extents) == eOk) {
        EXPECT_TRUE(std::isfinite(extents.minPoint().x) && std::isfinite(extents.maxPoint().y)) << c.name;
      }
    });
    if (c.check)
      c.check();
    TearDown();
  }
}

TEST_F(DxbReading, ShortOrForeignFilesAreRefused) {
  // Header and zero byte alone are 19 bytes and too short. The next file has 20, enough in length,
  // but is refused for its version text.
  EXPECT_EQ(readBytes(std::string("AutoCAD DXB 1.0\r\n\x1a", 18) + std::string(1, '\0')), -1);
  EXPECT_EQ(readBytes(std::string("AutoCAD DXB 1.1\r\n\x1a", 18) + std::string(2, '\0')), -1);
  CDxbReader reader;
  EXPECT_FALSE(reader.open(L"/nonexistent/plan.dxb"));
  // After a failed open there is nothing to read, and read has to say so by returning false.
  EXPECT_FALSE(reader.read());
}

class Dxbin : public DxbReading {
protected:
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    DxbReading::TearDown();
  }
  // A file with a single point, so the number of live entities tells how many times a file was
  // read.
  static std::string onePoint() { return Dxb().type(2).i16(7).i16(8).end().bytes(); }
};

TEST_F(Dxbin, NamesAreLookedUpWithTheirExtensionAlongTheSupportFolder) {
  // With FILEDIA at 0 the command asks for the name on the command line, where the script can
  // answer.
  setShortVar(L"FILEDIA", 0);
  writeFile(onePoint(), "plan.dxb");
  // The folder part is dropped and ".dxb" added.
  run({L"DXBIN", L"", L"C:\\data\\plan"});
  EXPECT_TRUE(printed(L"文件名不能为空"));
  EXPECT_EQ(liveEntities(), 1);
  // An extension of another case is kept, and the name found ignoring case.
  run({L"DXBIN", L"PLAN.DXB"});
  EXPECT_EQ(liveEntities(), 2);
  console().clearTranscript();
  run({L"DXBIN", L"missing"});
  EXPECT_TRUE(printed(L"\"missing.dxb\" was not found"));
  EXPECT_EQ(liveEntities(), 2);
  // Blanks are reported as an invalid name and not as an empty one, and the message quotes them
  // unchanged.
  run({L"DXBIN", L"   "});
  EXPECT_TRUE(printed(L"\"   \": 文件名无效。"));
  EXPECT_EQ(liveEntities(), 2);
  // CMDECHO must read 1 after all these runs, the failed ones included.
  EXPECT_EQ(shortVar(L"CMDECHO"), 1);
}

TEST_F(Dxbin, TheDialogChoosesTheFileAndItsCancelAuditsNothing) {
  const std::wstring path = writeFile(onePoint(), "chosen.dxb");
  std::wstring caption;
  // The cast relies on the class name given to setDialogDriver, which ties this driver to the
  // navigation dialog.
  qvmfc::setDialogDriver(L"CQvUiNavDialog", [&](CDialog& dialog) {
    auto& navigation = static_cast<CQvUiNavDialog&>(dialog);
    caption = navigation.caption();
    navigation.chooseFiles({path});
  });
  setShortVar(L"FILEDIA", 1);
  run({L"DXBIN"});
  EXPECT_EQ(caption, L"选择 DXB 文件");
  EXPECT_EQ(liveEntities(), 1);
  // "~" asks for the dialog also when FILEDIA is 0; cancelled, it audits
  // nothing.
  qvmfc::setDialogDriver(L"CQvUiNavDialog", [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  setShortVar(L"FILEDIA", 0);
  console().clearTranscript();
  run({L"DXBIN", L"~"});
  // The summary with zero counts is printed even though nothing was read. The transcript was
  // cleared before this run, so the missing "Auditing" speaks for this run alone.
  EXPECT_TRUE(printed(L"共发现 0 个错误，已修复 0 个\n已删除 0 个对象"));
  EXPECT_FALSE(printed(L"Auditing"));
  EXPECT_EQ(liveEntities(), 1);
}

}  // namespace
