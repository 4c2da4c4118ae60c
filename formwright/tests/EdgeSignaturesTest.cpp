// Edge signatures: which curves count as the same edge within the
// tolerance, and that sets of signatures and points find an equal member
// wherever tolerant ties would mislead an ordered search.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"
#include "xedges/EdgeSignatures.h"

namespace {

std::unique_ptr<OdDbEntity> line(const OdGePoint3d& from, const OdGePoint3d& to) {
  auto made = std::make_unique<OdDbLine>();
  made->setStartPoint(from);
  made->setEndPoint(to);
  return made;
}

std::unique_ptr<OdDbEntity> arc(const OdGeVector3d& normal, double start, double end) {
  auto made = std::make_unique<OdDbArc>();
  made->setCenter(OdGePoint3d(1, 2, 3));
  made->setRadius(2);
  made->setNormal(normal);
  made->setStartAngle(start);
  made->setEndAngle(end);
  return made;
}

std::unique_ptr<OdDbEntity> circle(const OdGeVector3d& normal) {
  auto made = std::make_unique<OdDbCircle>();
  made->setCenter(OdGePoint3d(1, 2, 3));
  made->setRadius(2);
  made->setNormal(normal);
  return made;
}

std::unique_ptr<OdDbEntity> polyline(const std::vector<OdGePoint3d>& points) {
  auto made = std::make_unique<OdDb3dPolyline>();
  for (const OdGePoint3d& point : points) {
    OdDbObjectId unused;
    made->appendVertex(unused, new OdDb3dPolylineVertex(point));
  }
  return made;
}

std::unique_ptr<OdDbEntity> point(double x, double y, double z) {
  return std::make_unique<OdDbPoint>(OdGePoint3d(x, y, z));
}

std::unique_ptr<CTvSimpleGraphBase> signatureOf(const OdDbEntity& entity) {
  int kind = 8;
  return createSimpleGraph(&entity, kind);
}

enum class Order { kEqual, kBefore };

struct Pair {
  const char* name;
  std::function<std::unique_ptr<OdDbEntity>()> a, b;
  Order order;
};

TEST(EdgeSignatures, CurvesOfTheSameEdgeAreEqualAndOthersOrdered) {
  const std::vector<Pair> pairs = {
      {"line and its reverse",
       [] {
         return line({0, 0, 0}, {1, 2, 3});
       },
       [] {
         return line({1, 2, 3}, {0, 0, 0});
       },
       Order::kEqual},
      {"line and a longer one",
       [] {
         return line({0, 0, 0}, {1, 2, 3});
       },
       [] {
         return line({0, 0, 0}, {2, 2, 3});
       },
       Order::kBefore},
      {"arc and the same arc about the opposite normal", [] { return arc(OdGeVector3d::kZAxis, 0, M_PI / 2); },
       [] { return arc(-OdGeVector3d::kZAxis, M_PI / 2, M_PI); }, Order::kEqual},
      {"arc and a longer one", [] { return arc(OdGeVector3d::kZAxis, 0, M_PI / 2); },
       [] { return arc(OdGeVector3d::kZAxis, 0, M_PI); }, Order::kBefore},
      {"circles in different planes", [] { return circle(OdGeVector3d::kZAxis); },
       [] { return circle(OdGeVector3d::kXAxis); }, Order::kEqual},
      {"3D polylines with their vertices in another order",
       [] {
         return polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
       },
       [] {
         return polyline({{1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
       },
       Order::kEqual},
      {"3D polyline and one with an extra vertex",
       [] {
         return polyline({{0, 0, 0}, {1, 0, 0}});
       },
       [] {
         return polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
       },
       Order::kBefore},
      {"points closer than the tolerance", [] { return point(1, 2, 3); },
       [] { return point(1 + 5e-11, 2 - 5e-11, 3 + 5e-11); }, Order::kEqual},
      {"points a tolerance apart", [] { return point(1, 2, 3); }, [] { return point(1, 2, 3 + 2e-10); },
       Order::kBefore},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    auto a = pair.a(), b = pair.b();
    auto sa = signatureOf(*a), sb = signatureOf(*b);
    ASSERT_TRUE(sa && sb);
    EXPECT_EQ(sa->isEqual(*sb), pair.order == Order::kEqual);
    EXPECT_EQ(sa->isLess(*sb), pair.order == Order::kBefore);
    EXPECT_FALSE(sb->isLess(*sa));
  }
}

TEST(EdgeSignatures, SignaturesOfDifferentKindsNeverOrder) {
  OdDbSpline spline;
  auto straight = line({0, 0, 0}, {1, 0, 0});
  int kind = 8;
  auto ss = createSimpleGraph(&spline, kind);
  EXPECT_EQ(kind, 7);
  auto sl = signatureOf(*straight);
  EXPECT_FALSE(ss->isLess(*sl));
  EXPECT_FALSE(sl->isLess(*ss));
  EXPECT_FALSE(ss->isEqual(*sl));

  // A lightweight polyline has no signature.
  OdDbPolyline unsupported;
  kind = 8;
  EXPECT_EQ(createSimpleGraph(&unsupported, kind), nullptr);
  EXPECT_EQ(kind, 8);
}

// a, b and c order c < b < a < c: ties in x let y decide between
// neighbours while a and c are a tolerance apart in x. q ties with c but
// orders before a, so a search ordered by the tolerant order that meets a
// first never reaches c.
TEST(EdgeSignatures, EqualMembersAreFoundWhereTolerantTiesDoNotChain) {
  const OdGePoint3d a(0, 5, 0), c(1.2e-10, -5, 0), q(0.5e-10, -5, 0);
  ASSERT_TRUE(pointLess(q, a));
  ASSERT_TRUE(pointLess(a, c));
  ASSERT_FALSE(pointLess(q, c) || pointLess(c, q));

  EdgeSignatureSet signatures;
  for (const OdGePoint3d& p : {a, c})
    EXPECT_TRUE(signatures.insert(signatureOf(*point(p.x, p.y, p.z))));
  EXPECT_FALSE(signatures.insert(signatureOf(*point(q.x, q.y, q.z))));

  SignaturePointSet points;
  EXPECT_TRUE(points.insert(a));
  EXPECT_TRUE(points.insert(c));
  EXPECT_FALSE(points.insert(q));
  EXPECT_EQ(points.size(), 2u);
}

TEST(EdgeSignatures, CharacteristicPointsOfEachKind) {
  SignaturePointSet points;
  signatureOf(*arc(OdGeVector3d::kZAxis, 0, M_PI / 2))->collectPoints(points);
  // The arc's start and its centre.
  ASSERT_EQ(points.size(), 2u);
  signatureOf(*line({3, 2, 3}, {3, 5, 3}))->collectPoints(points);
  // The line starts at the arc's start: only its end is new.
  EXPECT_EQ(points.size(), 3u);
  EXPECT_NEAR(mirrorAngle(M_PI / 2), M_PI / 2, 1e-12);
  EXPECT_NEAR(mirrorAngle(3 * M_PI / 2), 3 * M_PI / 2, 1e-12);
  EXPECT_NEAR(mirrorAngle(2 * M_PI), M_PI, 1e-12);
}

}  // namespace
