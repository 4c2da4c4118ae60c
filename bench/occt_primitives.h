// The primitives made with OpenCASCADE directly, the way the drawing
// library's solid makes them: the other side of the solid benchmarks.
#pragma once
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace occt {

enum Kind { kBox, kWedge, kSphere, kCone, kCylinder, kTorus, kPyramid };

inline TopoDS_Shape make(Kind kind) {
  const gp_Dir z(0, 0, 1);
  switch (kind) {
    case kBox:
      // A corner and three sizes: the box spans -1 to 1, -2 to 2 and -1.5 to 1.5, centred on the
      // origin.
      return BRepPrimAPI_MakeBox(gp_Pnt(-1, -2, -1.5), 2, 4, 3).Shape();
    case kWedge:
      // With the axis along -y and x kept, the wedge's local y points along world z. It fills x
      // from -2 to 2, y from -1 to 1 and z from -1.5 to 1.5; the final 0.0 shrinks the top to an
      // edge at x = -2.
      return BRepPrimAPI_MakeWedge(gp_Ax2(gp_Pnt(-2, 1, -1.5), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), 4, 3, 2, 0.0)
          .Shape();
    case kSphere:
      return BRepPrimAPI_MakeSphere(2).Shape();
    case kCone:
      return BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, -2.5), z), 2, 0, 5).Shape();
    case kCylinder:
      return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -2.5), z), 2, 5).Shape();
    case kTorus:
      return BRepPrimAPI_MakeTorus(5, 1).Shape();
    case kPyramid: {
      BRepBuilderAPI_MakePolygon base;
      for (int k = 0; k < 4; ++k) {
        // Corners lie at 45, 135, 225 and 315 degrees on a circle of radius 2, about (±1.41,
        // ±1.41), so the base's sides run parallel to the axes.
        double angle = M_PI / 4 + M_PI / 2 * k;
        base.Add(gp_Pnt(2 * std::cos(angle), 2 * std::sin(angle), -1.5));
      }
      base.Close();
      // The flags ask for a solid and for ruled faces, so the base joins the apex vertex through
      // flat sides.
      BRepOffsetAPI_ThruSections loft(true, true);
      loft.AddWire(base.Wire());
      loft.AddVertex(BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 1.5)).Vertex());
      loft.Build();
      return loft.Shape();
    }
  }
  return TopoDS_Shape();
}

inline TopoDS_Shape placed(const TopoDS_Shape& shape, double x, double y) {
  gp_Trsf placement;
  // Three rows of four: an identity rotation with the shift (x, y, 1.5) in the last column. The
  // lift puts a shape whose bottom is at -1.5 on z = 0.
  placement.SetValues(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 1.5);
  return BRepBuilderAPI_Transform(shape, placement, false).Shape();
}

}  // namespace occt
