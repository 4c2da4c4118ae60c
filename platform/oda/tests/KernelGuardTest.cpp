// Sizes past what the modeller can measure: creation refuses them with an
// error status, measures that would not be numbers fail, listings stay
// within their lines, and nothing the kernel throws leaves the call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "oda/Db3dSolid.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbFiler.h"
#include "oda/DbHelix.h"
#include "oda/DbRegion.h"
#include "oda/GeMatrix3d.h"

namespace {

const double kHuge = 1e308;

TEST(KernelGuard, SolidsTooLargeToMeasureAreRefused) {
  struct Case {
    const char* label;
    std::function<OdResult(OdDb3dSolid&)> make;
  };
  const Case cases[] = {
      {"cylinder", [](OdDb3dSolid& s) { return s.createFrustum(kHuge, kHuge, kHuge, kHuge); }},
      {"cone", [](OdDb3dSolid& s) { return s.createFrustum(1, kHuge, kHuge, 0); }},
      {"sphere", [](OdDb3dSolid& s) { return s.createSphere(kHuge); }},
      {"box", [](OdDb3dSolid& s) { return s.createBox(1e200, 1, 1); }},
      {"wedge", [](OdDb3dSolid& s) { return s.createWedge(1, kHuge, 1); }},
      {"torus", [](OdDb3dSolid& s) { return s.createTorus(kHuge, 1); }},
      {"pyramid", [](OdDb3dSolid& s) { return s.createPyramid(1, 6, kHuge, 0); }},
      {"infinite box", [](OdDb3dSolid& s) { return s.createBox(HUGE_VAL, 1, 1); }},
      {"NaN sphere", [](OdDb3dSolid& s) { return s.createSphere(std::nan("")); }},
  };
  for (const Case& c : cases) {
    OdDb3dSolid solid;
    OdResult result = eOk;
    EXPECT_NO_THROW(result = c.make(solid)) << c.label;
    EXPECT_NE(result, eOk) << c.label;
    EXPECT_TRUE(solid.isNull()) << c.label;
  }
}

TEST(KernelGuard, MeasuresThatAreNoNumbersFail) {
  // A box this large still has a volume, but its moments run past a double.
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(1e90, 1e90, 1e90), eOk);
  double volume = 0, moments[3], products[3], principal[3], radii[3];
  OdGePoint3d centroid;
  OdGeVector3d axes[3];
  OdGeExtents3d extents;
  EXPECT_NE(box.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents), eOk);
  // Scaled past what can be measured, the box stays as it was.
  OdDb3dSolid small;
  ASSERT_EQ(small.createBox(2, 2, 2), eOk);
  OdGeMatrix3d scale;
  scale.setCoordSystem(OdGePoint3d(), OdGeVector3d::kXAxis * 1e305, OdGeVector3d::kYAxis * 1e305,
                       OdGeVector3d::kZAxis * 1e305);
  EXPECT_NE(small.transformBy(scale), eOk);
  ASSERT_EQ(small.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents), eOk);
  EXPECT_DOUBLE_EQ(volume, 8);

  // A circle this large is a curve, but no length along it is a number,
  // and it neither bounds a region nor extrudes.
  OdDbCircle circle;
  circle.setRadius(kHuge);
  double end = 0, length = 0;
  ASSERT_EQ(circle.getEndParam(end), eOk);
  EXPECT_NE(circle.getDistAtParam(end, length), eOk);
  std::vector<OdDbRegion*> regions;
  EXPECT_NE(OdDbRegion::createFromCurves({&circle}, regions), eOk);
  EXPECT_TRUE(regions.empty());
  OdDbExtrudedSurface surface;
  OdDbSweepOptions options;
  EXPECT_NE(surface.createExtrudedSurface(&circle, OdGeVector3d(0, 0, 1), options), eOk);
  EXPECT_TRUE(surface.isNull());
}

// A helix whose length is no number gets no curve instead of an exception.
TEST(KernelGuard, AHelixTooLargeToMeasureHasNoCurve) {
  OdDbHelix helix;
  EXPECT_NO_THROW(helix.setBaseRadius(kHuge));
  EXPECT_NO_THROW(helix.setTopRadius(kHuge));
  EXPECT_EQ(helix.numControlPoints(), 0);
  helix.setBaseRadius(1);
  helix.setTopRadius(1);
  EXPECT_GT(helix.numControlPoints(), 0);
}

// Listing a solid with huge extents writes whole lines: the text is
// formatted to its length, not cut or run past a fixed buffer.
TEST(KernelGuard, ListingsOfHugeValuesAreWholeLines) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(1e60, 1e60, 1e60), eOk);
  std::wstring printed;
  oddbHostApplicationServices()->setPrinter([&](const OdString& text) { printed += text.str(); });
  box.list();
  oddbHostApplicationServices()->setPrinter(nullptr);
  EXPECT_NE(printed.find(L"extents (-49999999999999997469"), std::wstring::npos);
  EXPECT_NE(printed.find(L"volume 99999999999999966373"), std::wstring::npos);
  EXPECT_NE(printed.find(L"face 6  plane  area 99999999999999969331"), std::wstring::npos);
}

// The B-rep text of a solid's record with one part of it replaced, its
// length kept right, so that only the text is damaged.
std::vector<uint8_t> withText(const std::vector<uint8_t>& record, const std::string& from, const std::string& to) {
  const std::string bytes(record.begin(), record.end());
  const size_t start = bytes.find("\nCASCADE Topology");
  EXPECT_NE(start, std::string::npos);
  int32_t length = 0;
  std::memcpy(&length, bytes.data() + start - 4, 4);
  std::string text = bytes.substr(start, static_cast<size_t>(length));
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  const int32_t newLength = static_cast<int32_t>(text.size());
  std::string damaged = bytes.substr(0, start - 4);
  damaged.append(reinterpret_cast<const char*>(&newLength), 4);
  damaged += text + bytes.substr(start + static_cast<size_t>(length));
  return std::vector<uint8_t>(damaged.begin(), damaged.end());
}

// A record whose B-rep text claims more than it holds (tables and arrays of
// billions, words longer than the reader's buffers, curves nested without
// end) is refused before the kernel reads it: the solid reads as damaged
// and nothing large is allocated.
TEST(KernelGuard, DamagedSolidTextIsRefusedBeforeTheKernelReadsIt) {
  OdDb3dSolid cylinder;
  ASSERT_EQ(cylinder.createFrustum(5, 2, 2, 2), eOk);
  OdDbMemoryFiler writer(OdDbDwgFiler::kCopyFiler, nullptr);
  cylinder.dwgOutFields(&writer);
  const std::vector<uint8_t> record = writer.buffer();
  struct Case {
    const char* label;
    std::string from, to;
  };
  const Case cases[] = {
      {"as written", "Curves", "Curves"},
      {"a table of billions", "Curves 3", "Curves 2000000000"},
      {"billions of shapes", "TShapes 13", "TShapes 2000000000"},
      {"a triangulation of billions", "Triangulations 0", "Triangulations 1\n2000000000 1 0 0 0.1"},
      {"a word past the reader's buffer", "Surfaces", std::string(300, 'S')},
      {"a number past the reader's buffer", "\n1e-07", "\n" + std::string(300, '1')},
      {"curves nested without end", "Curves 3\n", "Curves 3\n" + [] {
         std::string nested;
         for (int i = 0; i < 100; ++i)
           nested += "8 0 1 ";
         return nested;
       }()},
  };
  for (const Case& c : cases) {
    OdDbMemoryFiler reader(OdDbDwgFiler::kCopyFiler, nullptr);
    reader.setBuffer(withText(record, c.from, c.to));
    OdDb3dSolid read;
    OdResult result = eOk;
    EXPECT_NO_THROW(result = read.dwgInFields(&reader)) << c.label;
    if (c.from == c.to) {
      EXPECT_EQ(result, eOk);
      EXPECT_EQ(read.numFaces(), 3);
    } else {
      EXPECT_EQ(result, eFileError) << c.label;
      EXPECT_TRUE(read.isNull()) << c.label;
    }
  }
}

}  // namespace
