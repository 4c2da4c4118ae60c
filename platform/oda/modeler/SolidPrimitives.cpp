// The primitives a solid can be made as.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Ellipse.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <functional>
#include <initializer_list>

#include "KernelGuard.h"
#include "SolidShape.h"

namespace {

// The numbers are stored in the order given, so each caller's list fixes what each position means.
// Only the pyramid passes a side count.
OdDbShPrimitiveRecord record(const wchar_t* className, std::initializer_list<double> numbers, int32_t sides = 0) {
  OdDbShPrimitiveRecord made;
  made.className = className;
  for (double n : numbers)
    made.numbers[made.count++] = n;
  made.sides = sides;
  return made;
}

// Sizes that are numbers above zero.
bool positive(std::initializer_list<double> sizes) {
  for (double s : sizes)
    if (!(s > 0) || !std::isfinite(s))
      return false;
  return true;
}

// The modeller's shape; null when it throws, builds nothing, or builds a
// shape too large to measure.
TopoDS_Shape build(const std::function<TopoDS_Shape()>& make) {
  return qvoda::kernelShape(make);
}

const gp_Dir kZ(0, 0, 1);

// A ruled solid through a bottom section and a top section or apex.
TopoDS_Shape ruledSolid(const TopoDS_Wire& bottom, const TopoDS_Wire* top, const gp_Pnt& apex) {
  // The flags ask for a closed solid and for straight rulings between the sections instead of a
  // smooth surface. The apex is read only when top is null.
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(bottom);
  if (top)
    loft.AddWire(*top);
  else
    loft.AddVertex(BRepBuilderAPI_MakeVertex(apex).Vertex());
  loft.Build();
  return loft.IsDone() ? loft.Shape() : TopoDS_Shape();
}

TopoDS_Wire ellipseWire(double z, double xRadius, double yRadius) {
  // The modeller's ellipse has its major axis along its X direction.
  bool alongX = xRadius >= yRadius;
  // The kernel wants the major radius no smaller than the minor. For radii 2 along X and 5 along Y
  // the frame's X direction is turned to (0, 1, 0), and the radii go in as 5 and 2.
  gp_Ax2 frame(gp_Pnt(0, 0, z), kZ, alongX ? gp_Dir(1, 0, 0) : gp_Dir(0, 1, 0));
  Handle(Geom_Ellipse) ellipse =
      new Geom_Ellipse(frame, std::max(xRadius, yRadius), std::min(xRadius, yRadius));
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(ellipse).Edge()).Wire();
}

TopoDS_Wire polygonWire(double z, int sides, double radius) {
  BRepBuilderAPI_MakePolygon polygon;
  for (int k = 0; k < sides; ++k) {
    // Corners start half a step round, so with 4 sides the first is at 45 degrees and the sides
    // run parallel to X and Y. The radius reaches to the corners, not to the middle of the sides.
    // Bottom and top use the same angles, so their corners line up for the loft.
    double angle = M_PI / sides + 2 * M_PI * k / sides;
    polygon.Add(gp_Pnt(radius * std::cos(angle), radius * std::sin(angle), z));
  }
  polygon.Close();
  return polygon.Wire();
}

// The part of the tube's disc (centre (a, 0, 0), radius t, in the XZ plane)
// on the positive side of the Z axis, turned about Z. REQUIRES: t > |a|.
TopoDS_Shape revolvedTube(double a, double t) {
  // The disc's edge crosses the Z axis at this height. For a = 3 and t = 5 it is 4, and the arc
  // runs from (0, 0, -4) through (8, 0, 0) to (0, 0, 4). For a = -3 it passes through (2, 0, 0)
  // instead, which gives a lemon shape.
  double zc = std::sqrt(t * t - a * a);
  gp_Pnt low(0, 0, -zc), high(0, 0, zc);
  Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(low, gp_Pnt(a + t, 0, 0), high).Value();
  // The straight edge closes the outline along the axis itself, so the face touches the axis
  // without crossing it and the full turn does not overlap.
  BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(arc).Edge(), BRepBuilderAPI_MakeEdge(high, low).Edge());
  TopoDS_Face disc = BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
  return BRepPrimAPI_MakeRevol(disc, gp_Ax1(gp_Pnt(0, 0, 0), kZ), 2 * M_PI).Shape();
}

}  // namespace

OdResult OdDb3dSolid::createBox(double xLen, double yLen, double zLen) {
  if (!positive({xLen, yLen, zLen}))
    return eInvalidInput;
  // The box is centred on the origin: sizes 10, 4 and 2 start at the corner (-5, -2, -1). If the
  // build fails, takeShape is handed the null shape and its answer is returned.
  return takeShape(Shape{build([&] {
                     return BRepPrimAPI_MakeBox(gp_Pnt(-xLen / 2, -yLen / 2, -zLen / 2), xLen, yLen, zLen).Shape();
                   })},
                   record(L"AcDbShBox", {xLen, yLen, zLen}));
}

OdResult OdDb3dSolid::createWedge(double xLen, double yLen, double zLen) {
  if (!positive({xLen, yLen, zLen}))
    return eInvalidInput;
  // The modeller's wedge rises along its own Y axis and narrows to an edge
  // at its own X = 0: its Y is our Z, its Z runs along our -Y.
  gp_Ax2 frame(gp_Pnt(-xLen / 2, yLen / 2, -zLen / 2), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0));
  // The sizes go in as x, z, y to suit the turned frame. The last argument, 0, shrinks the top to
  // an edge above x = -xLen / 2, from where the slope falls to the base at x = xLen / 2.
  return takeShape(Shape{build([&] { return BRepPrimAPI_MakeWedge(frame, xLen, zLen, yLen, 0.0).Shape(); })},
                   record(L"AcDbShWedge", {xLen, yLen, zLen}));
}

OdResult OdDb3dSolid::createFrustum(double height, double xRadius, double yRadius, double topXRadius) {
  // The top radius may be zero, which makes a pointed cone.
  if (!positive({height, xRadius, yRadius}) || !(topXRadius >= 0) || !std::isfinite(topXRadius))
    return eInvalidInput;
  // The top keeps the base's proportions: radii 4 and 2 with a top of 2 give 1 along Y. Both
  // ellipses therefore have their major axis the same way, and the loft does not twist.
  double topYRadius = topXRadius * yRadius / xRadius;
  // Both comparisons are relative to the radius, so they behave alike for tiny and huge solids.
  // Equal radii have to go to the cylinder, because the kernel's cone does not accept them.
  bool cylinder = std::fabs(topXRadius - xRadius) <= 1e-10 * xRadius;
  bool circular = std::fabs(xRadius - yRadius) <= 1e-10 * xRadius;
  gp_Ax2 base(gp_Pnt(0, 0, -height / 2), kZ);
  Shape made{build([&]() -> TopoDS_Shape {
    if (circular && cylinder)
      return BRepPrimAPI_MakeCylinder(base, xRadius, height).Shape();
    if (circular)
      return BRepPrimAPI_MakeCone(base, xRadius, topXRadius, height).Shape();
    TopoDS_Wire bottom = ellipseWire(-height / 2, xRadius, yRadius);
    if (topXRadius == 0)
      return ruledSolid(bottom, nullptr, gp_Pnt(0, 0, height / 2));
    TopoDS_Wire top = ellipseWire(height / 2, topXRadius, topYRadius);
    return ruledSolid(bottom, &top, gp_Pnt());
  })};
  if (cylinder)
    return takeShape(made, record(L"AcDbShCylinder", {xRadius, yRadius, height, topXRadius, topYRadius}));
  // The cone's first number is a ratio, not a length: a top of 2 over a base of 4 is kept as 0.5.
  return takeShape(made, record(L"AcDbShCone", {topXRadius / xRadius, xRadius, yRadius, height}));
}

OdResult OdDb3dSolid::createSphere(double radius) {
  if (!positive({radius}))
    return eInvalidInput;
  return takeShape(Shape{build([&] { return BRepPrimAPI_MakeSphere(radius).Shape(); })},
                   record(L"AcDbShSphere", {radius}));
}

OdResult OdDb3dSolid::createTorus(double majorRadius, double minorRadius) {
  // A negative major radius is allowed only if the tube is larger than its size: -3 with 5 passes,
  // while -5 with 3 has no part of the disc left beyond the axis.
  if (!positive({minorRadius}) || !std::isfinite(majorRadius) || (majorRadius < 0 && minorRadius <= -majorRadius))
    return eInvalidInput;
  return takeShape(Shape{build([&] {
                     // A tube thinner than the major radius leaves a hole, and the kernel's torus
                     // does that. Otherwise the tube reaches the axis, and only the part on one
                     // side of it is turned, so the solid does not cut through itself.
                     if (majorRadius > 0 && minorRadius < majorRadius)
                       return BRepPrimAPI_MakeTorus(majorRadius, minorRadius).Shape();
                     return revolvedTube(majorRadius, minorRadius);
                   })},
                   record(L"AcDbShTorus", {majorRadius, minorRadius}));
}

OdResult OdDb3dSolid::createPyramid(double height, int sides, double radius, double topRadius) {
  // Three corners are the fewest that enclose an area, and 32 is the largest count accepted.
  if (!positive({height, radius}) || !(topRadius >= 0) || !std::isfinite(topRadius) || sides < 3 || sides > 32)
    return eInvalidInput;
  return takeShape(Shape{build([&] {
                     TopoDS_Wire bottom = polygonWire(-height / 2, sides, radius);
                     // A top radius of 0 would put all the top corners on one point, so an apex
                     // takes the place of the second polygon.
                     if (topRadius == 0)
                       return ruledSolid(bottom, nullptr, gp_Pnt(0, 0, height / 2));
                     TopoDS_Wire top = polygonWire(height / 2, sides, topRadius);
                     return ruledSolid(bottom, &top, gp_Pnt());
                   })},
                   record(L"AcDbShPyramid", {radius, topRadius, height}, sides));
}
