// The level-0 cages of the mesh primitives, each in the frame of the solid
// of the same kind.
#include <cmath>

#include "SubDCage.h"
#include "oda/DbSubDMesh.h"

namespace {

const double pi = 3.14159265358979323846;

// SubDCage::patch divides by these counts, so a zero must be refused before any patch is built.
bool positive(std::initializer_list<int32_t> counts) {
  for (int32_t count : counts)
    if (count < 1)
      return false;
  return true;
}

OdGePoint3d lerp(const OdGePoint3d& a, const OdGePoint3d& b, double t) {
  return a + (b - a) * t;
}

}  // namespace

// Builds six patches, one for each side, centred on the origin. Neighbouring patches use the same
// count along their shared edge, so their border points coincide and the cage merges them. Bad
// input returns before setSubDMesh, which leaves the mesh untouched.
OdResult OdDbSubDMesh::setBox(double xLen, double yLen, double zLen, int32_t divX, int32_t divY, int32_t divZ,
                              int32_t level) {
  if (!positive({divX, divY, divZ}) || xLen <= 0 || yLen <= 0 || zLen <= 0)
    return eInvalidInput;
  const double a = xLen / 2, b = yLen / 2, c = zLen / 2;
  auto along = [](double half, double t) { return -half + 2 * half * t; };
  // The size only sets the merge distance: lengths 10, 20 and 30 give 60, a step of 6e-8, and
  // points up to 1.2e-7 apart can merge.
  SubDCage cage(xLen + yLen + zLen);
  // The choice of u and v decides which way a patch faces. Here u runs along y and v along x, and
  // y × x is -z, so the bottom faces outward; the top swaps them to face +z.
  cage.patch(divY, divX, [&](double u, double v) { return OdGePoint3d(along(a, v), along(b, u), -c); });
  cage.patch(divX, divY, [&](double u, double v) { return OdGePoint3d(along(a, u), along(b, v), c); });
  cage.patch(divX, divZ, [&](double u, double v) { return OdGePoint3d(along(a, u), -b, along(c, v)); });
  cage.patch(divZ, divX, [&](double u, double v) { return OdGePoint3d(along(a, v), b, along(c, u)); });
  cage.patch(divZ, divY, [&](double u, double v) { return OdGePoint3d(-a, along(b, v), along(c, u)); });
  cage.patch(divY, divZ, [&](double u, double v) { return OdGePoint3d(a, along(b, u), along(c, v)); });
  return setSubDMesh(cage.vertices(), cage.faces(), level);
}

// Joins a side patch to a bottom cap and, unless the cone ends in a point, a top cap. The seam
// needs no special case: u = 1 lands on the points of u = 0 up to rounding, and the cage merges
// them.
OdResult OdDbSubDMesh::setCone(double majorRadius, double minorRadius, double height, int32_t divAxis,
                               int32_t divHeight, int32_t divCap, double radiusRatio, int32_t level) {
  if (!positive({divAxis, divHeight, divCap}) || divAxis < 3 || majorRadius <= 0 || minorRadius <= 0 ||
      height <= 0 || radiusRatio < 0)
    return eInvalidInput;
  const double h = height / 2;
  // The point at angle t of the section that is scale times the base.
  auto section = [&](double t, double scale, double z) {
    return OdGePoint3d(scale * majorRadius * std::cos(t), scale * minorRadius * std::sin(t), z);
  };
  SubDCage cage(majorRadius + minorRadius + height);
  // The scale runs from 1 at the base to radiusRatio at the top: with a ratio of 0.5 it is 0.75
  // halfway up. A ratio of 0 shrinks the top row to one vertex, and face() turns its quads into
  // triangles.
  cage.patch(divAxis, divHeight, [&](double u, double v) {
    return section(2 * pi * u, 1 + (radiusRatio - 1) * v, -h + height * v);
  });
  // v = 0 is the centre, where the inner ring collapses into triangles, and v = 1 is the rim
  // shared with the side. The angle runs along u, so the cap faces down.
  cage.patch(divAxis, divCap, [&](double u, double v) { return section(2 * pi * u, v, -h); });
  // With a ratio of 0 the top has no area, and the side patch already closes at the apex.
  if (radiusRatio > 0)
    cage.patch(divCap, divAxis, [&](double u, double v) { return section(2 * pi * v, radiusRatio * u, h); });
  return setSubDMesh(cage.vertices(), cage.faces(), level);
}

// A ratio of 1 keeps the section constant along the height; setCone makes the input checks.
OdResult OdDbSubDMesh::setCylinder(double majorRadius, double minorRadius, double height, int32_t divAxis,
                                   int32_t divHeight, int32_t divCap, int32_t level) {
  return setCone(majorRadius, minorRadius, height, divAxis, divHeight, divCap, 1.0, level);
}

// Works like setCone, but side by side: each of the nSides sides adds its own wall and its own
// slice of the caps. Adjoining sides meet in the same corner points, which the cage merges.
OdResult OdDbSubDMesh::setPyramid(double radius, double height, int32_t divLength, int32_t divHeight,
                                  int32_t divCap, int32_t nSides, double radiusRatio, int32_t level) {
  if (!positive({divLength, divHeight, divCap}) || nSides < 3 || nSides > 32 || radius <= 0 || height <= 0 ||
      radiusRatio < 0)
    return eInvalidInput;
  const double h = height / 2;
  auto corner = [&](int32_t k, double scale, double z) {
    // The radius reaches to the corners, not to the middle of the sides. With four sides the
    // angles are 0, 90, 180 and 270 degrees. k = nSides comes a full turn round to corner 0, which
    // closes the last side.
    double angle = pi / nSides - pi / 4 + 2 * pi * k / nSides;
    return OdGePoint3d(scale * radius * std::cos(angle), scale * radius * std::sin(angle), z);
  };
  // The point at t along side k of the section that is scale times the base.
  auto edge = [&](int32_t k, double t, double scale, double z) {
    return lerp(corner(k, scale, z), corner(k + 1, scale, z), t);
  };
  SubDCage cage(radius + height);
  for (int32_t k = 0; k < nSides; ++k) {
    cage.patch(divLength, divHeight, [&](double u, double v) {
      return edge(k, u, 1 + (radiusRatio - 1) * v, -h + height * v);
    });
    cage.patch(divLength, divCap, [&](double u, double v) { return edge(k, u, v, -h); });
    if (radiusRatio > 0)
      cage.patch(divCap, divLength, [&](double u, double v) { return edge(k, v, radiusRatio * u, h); });
  }
  return setSubDMesh(cage.vertices(), cage.faces(), level);
}

// Wraps one patch from the south pole to the north. At least two height divisions are needed,
// because a single one would have only the two poles as rows and every face would collapse.
OdResult OdDbSubDMesh::setSphere(double radius, int32_t divAxis, int32_t divHeight, int32_t level) {
  if (!positive({divAxis, divHeight}) || divAxis < 3 || divHeight < 2 || radius <= 0)
    return eInvalidInput;
  SubDCage cage(radius);
  cage.patch(divAxis, divHeight, [&](double u, double v) {
    // At v = 0 and v = 1 the cosine is zero up to rounding, so each pole row becomes one vertex.
    // With divAxis 4 and divHeight 2 this gives 6 vertices and 8 triangles.
    double t = 2 * pi * u, latitude = -pi / 2 + pi * v;
    return OdGePoint3d(radius * std::cos(latitude) * std::cos(t), radius * std::cos(latitude) * std::sin(t),
                       radius * std::sin(latitude));
  });
  return setSubDMesh(cage.vertices(), cage.faces(), level);
}

// Sweeps a circular section round the z axis in one patch that closes on itself in both
// directions. The ratio must lie strictly between 0 and 1, which keeps the tube clear of the axis;
// the negated test refuses a NaN ratio too.
OdResult OdDbSubDMesh::setTorus(double majorRadius, int32_t divSection, int32_t divSweepPath,
                                double sectionRadiusRatio, double sectionRotate, int32_t level) {
  if (!positive({divSection, divSweepPath}) || divSection < 3 || divSweepPath < 3 || majorRadius <= 0 ||
      !(sectionRadiusRatio > 0 && sectionRadiusRatio < 1))
    return eInvalidInput;
  const double tube = majorRadius * sectionRadiusRatio;
  SubDCage cage(majorRadius + tube);
  cage.patch(divSweepPath, divSection, [&](double u, double v) {
    // sectionRotate is in radians and shifts where the section's vertices start. With majorRadius
    // 10 and a ratio of 0.2 the tube is 2, and reach runs from 8 to 12.
    double t = 2 * pi * u, s = sectionRotate + 2 * pi * v;
    double reach = majorRadius + tube * std::cos(s);
    return OdGePoint3d(reach * std::cos(t), reach * std::sin(t), tube * std::sin(s));
  });
  return setSubDMesh(cage.vertices(), cage.faces(), level);
}

// Patches the bottom, the upright side at -a and the slope, then closes each triangular end with a
// single polygon.
OdResult OdDbSubDMesh::setWedge(double xLen, double yLen, double zLen, int32_t divLength, int32_t divWidth,
                                int32_t divHeight, int32_t divSlope, int32_t divCap, int32_t level) {
  if (!positive({divLength, divWidth, divHeight, divSlope, divCap}) || xLen <= 0 || yLen <= 0 || zLen <= 0)
    return eInvalidInput;
  const double a = xLen / 2, b = yLen / 2, c = zLen / 2;
  auto along = [](double half, double t) { return -half + 2 * half * t; };
  // The end triangle's corners at y: the bottom two, then the top of the
  // upright side.
  auto low = [&](double y) { return OdGePoint3d(-a, y, -c); };
  auto toe = [&](double y) { return OdGePoint3d(a, y, -c); };
  auto top = [&](double y) { return OdGePoint3d(-a, y, c); };
  SubDCage cage(xLen + yLen + zLen);
  cage.patch(divWidth, divLength, [&](double u, double v) { return OdGePoint3d(along(a, v), along(b, u), -c); });
  cage.patch(divHeight, divWidth, [&](double u, double v) { return OdGePoint3d(-a, along(b, v), along(c, u)); });
  // u runs along y and v climbs from the toe to the top edge, so the slope faces up and towards
  // +x.
  cage.patch(divWidth, divSlope, [&](double u, double v) {
    double y = along(b, u);
    return lerp(toe(y), top(y), v);
  });
  for (double y : {-b, b}) {
    std::vector<int32_t> boundary;
    // Each of the three loops stops before its edge's end, which the next loop adds as its start.
    // The points repeat those on the patch borders, so vertex() returns existing indices:
    // divisions 2, 3 and 1 give a polygon of 6 corners.
    for (int32_t i = 0; i < divLength; ++i)
      boundary.push_back(cage.vertex(lerp(low(y), toe(y), double(i) / divLength)));
    for (int32_t i = 0; i < divSlope; ++i)
      boundary.push_back(cage.vertex(lerp(toe(y), top(y), double(i) / divSlope)));
    for (int32_t i = 0; i < divHeight; ++i)
      boundary.push_back(cage.vertex(lerp(top(y), low(y), double(i) / divHeight)));
    // The order low, toe, top faces -y, which is outward at -b; the end at +b needs the reverse.
    if (y > 0)
      std::reverse(boundary.begin(), boundary.end());
    cage.face(boundary);
  }
  return setSubDMesh(cage.vertices(), cage.faces(), level);
}
