/*
 * Builds the shapes made by moving a profile along a vector. profileShapeOf turns an entity into
 * faces or wires, and extrudeProfile makes a prism of them or, when a draft angle moves the
 * outline noticeably, rules a surface between each outline and its offset copy at the far end. A
 * tapered face is built loop by loop, with the holes cut from the outer body. Inside, a null shape
 * stands for failure and stops the work at each level above it.
 */
#include "Extrusion.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "KernelGuard.h"
#include "oda/GeCurve3d.h"
#include "ShapeAccess.h"
#include "ShapeBooleans.h"

namespace qvoda {

TopoDS_Wire offsetWire(const TopoDS_Wire& wire, double distance) {
  // The second argument accepts plane faces only, so a wire that lies in no plane fails here.
  BRepBuilderAPI_MakeFace face(wire, true);
  if (!face.IsDone())
    return TopoDS_Wire();
  // An outline drawn in past its widest inscribed circle vanishes, and the
  // modeller's offset can crash on it: that radius is at most twice the
  // area over the perimeter.
  GProp_GProps area, length;
  BRepGProp::SurfaceProperties(face.Face(), area);
  BRepGProp::LinearProperties(wire, length);
  // A square of side 10 has the limit 2 * 100 / 40 = 5, just its inscribed radius, so -5 is
  // refused. A 10 by 20 rectangle has 2 * 200 / 60 = 6.67 against a true 5, so -6 gets past and is
  // left to the checks on the result.
  if (distance < 0 && -distance >= 2 * std::fabs(area.Mass()) / length.Mass())
    return TopoDS_Wire();
  // Intersection joins lengthen neighbouring edges until they meet, so corners stay sharp where
  // arc joins would round them.
  BRepOffsetAPI_MakeOffset offset(face.Face(), GeomAbs_Intersection);
  offset.Perform(distance);
  if (!offset.IsDone())
    return TopoDS_Wire();
  TopoDS_Wire result;
  int wires = 0;
  for (TopExp_Explorer it(offset.Shape(), TopAbs_WIRE); it.More(); it.Next(), ++wires)
    result = TopoDS::Wire(it.Current());
  // Drawing in an outline with a narrow waist can split it into two wires, and a loft needs
  // exactly one closed partner.
  return wires == 1 && result.Closed() ? result : TopoDS_Wire();
}

namespace {

// The ruled body between the wire and its offset moved along the vector.
TopoDS_Shape taperedWire(const TopoDS_Wire& wire, const gp_Vec& vector, double inset, bool solid) {
  // The signs run opposite ways: a positive inset draws in, while offsetWire grows for a positive
  // distance. The offset is made in the profile's own plane, before the move.
  TopoDS_Wire far = offsetWire(wire, -inset);
  if (far.IsNull())
    return TopoDS_Shape();
  gp_Trsf move;
  move.SetTranslation(vector);
  far = TopoDS::Wire(BRepBuilderAPI_Transform(far, move, true).Shape());
  // The first argument caps the ends to make a solid, the second keeps the sides ruled, straight
  // from one wire to the other.
  BRepOffsetAPI_ThruSections loft(solid, true);
  loft.AddWire(wire);
  loft.AddWire(far);
  loft.Build();
  return loft.IsDone() ? loft.Shape() : TopoDS_Shape();
}

// A tapered solid of one face: its outer outline drawn in, its holes
// widened, each ruled and the holes cut out.
TopoDS_Shape taperedFace(const TopoDS_Face& face, const gp_Vec& vector, double inset) {
  TopoDS_Wire outer = BRepTools::OuterWire(face);
  TopoDS_Shape body = taperedWire(outer, vector, inset, true);
  for (TopExp_Explorer it(face, TopAbs_WIRE); it.More() && !body.IsNull(); it.Next()) {
    const TopoDS_Wire& hole = TopoDS::Wire(it.Current());
    // The explorer gives the outer loop as well. Cutting with it would take away the whole body.
    if (hole.IsSame(outer))
      continue;
    // The sign flips for a hole. With an inset of 2 a 20 wide outline narrows to 16 at the far end
    // while a 6 wide hole widens to 10, so the material thins from both sides.
    TopoDS_Shape cut = taperedWire(hole, vector, -inset, true);
    if (cut.IsNull())
      return TopoDS_Shape();
    BRepAlgoAPI_Cut difference(body, cut);
    body = difference.IsDone() ? difference.Shape() : TopoDS_Shape();
  }
  return body;
}

}  // namespace

bool curveGeometryOf(OdDbEntity* entity, OdGeCurveGeometry& geometry) {
  auto* curve = odrxCast<OdDbCurve>(entity);
  OdGeCurve3d* made = nullptr;
  if (!curve || curve->getOdGeCurve(made) != eOk)
    return false;
  // The curve is handed out as a raw pointer that this function has to free, and the geometry is
  // copied out before that happens.
  std::unique_ptr<OdGeCurve3d> owned(made);
  geometry = owned->geometry();
  return true;
}

ProfileShape profileShapeOf(OdDbEntity* entity, TopoDS_Shape& shape, bool wantArea) {
  TopoDS_Shape faces;
  if (auto* region = odrxCast<OdDbRegion>(entity))
    faces = OdDbShapeAccess::shape(*region);
  else if (auto* surface = odrxCast<OdDbSurface>(entity))
    faces = OdDbShapeAccess::shape(*surface);
  if (!faces.IsNull()) {
    if (wantArea) {
      shape = faces;
      return ProfileShape::kArea;
    }
    const TopoDS_Shape wires = gatherSubShapes(faces, TopAbs_WIRE);
    if (wires.IsNull())
      return ProfileShape::kNone;
    shape = wires;
    return ProfileShape::kWire;
  }
  OdGeCurveGeometry geometry;
  // Rays and endless lines have an infinite parameter at one end or both and can't make a bounded
  // wire.
  if (!curveGeometryOf(entity, geometry) || Precision::IsInfinite(geometry.first) ||
      Precision::IsInfinite(geometry.last))
    return ProfileShape::kNone;
  TopoDS_Wire wire = wireOf(geometry);
  if (wire.IsNull())
    return ProfileShape::kNone;
  gp_Pln plane;
  // A closed curve that runs out and back along one line is kLinear, not kPlanar, and bounds no
  // area. It goes on as a wire, as does a curve whose face can't be made.
  if (wantArea && wire.Closed() && curvePlane(geometry, plane) == OdDb::kPlanar) {
    BRepBuilderAPI_MakeFace face(wire, true);
    if (face.IsDone()) {
      shape = face.Face();
      return ProfileShape::kArea;
    }
  }
  shape = wire;
  return ProfileShape::kWire;
}

OdResult extrudeProfile(const TopoDS_Shape& profile, const gp_Vec& vector, double draftAngle, TopoDS_Shape& made) {
  if (profile.IsNull() || vector.Magnitude() <= Precision::Confusion())
    return eInvalidInput;
  // A vector of length 10 with a draft angle of 0.1 radians gives an inset of 10 * tan(0.1), about
  // 1.003. An inset within the modeller's confusion distance counts as straight.
  const double inset = vector.Magnitude() * std::tan(draftAngle);
  const bool tapered = std::fabs(inset) > Precision::Confusion();
  const bool hasFaces = TopExp_Explorer(profile, TopAbs_FACE).More();
  // Without faces, only a single closed wire can taper. A compound of several wires is turned away
  // here too, even if each one is closed.
  if (tapered && !hasFaces && (profile.ShapeType() != TopAbs_WIRE || !profile.Closed()))
    return eNotImplementedYet;
  return guardedShape(
      [&]() -> TopoDS_Shape {
        if (!tapered) {
          // The last argument copies the profile, so the prism doesn't share its geometry.
          BRepPrimAPI_MakePrism prism(profile, vector, true);
          return doneShape(prism);
        }
        if (!hasFaces)
          return taperedWire(TopoDS::Wire(profile), vector, inset, false);
        std::vector<TopoDS_Shape> bodies;
        for (TopExp_Explorer it(profile, TopAbs_FACE); it.More(); it.Next()) {
          bodies.push_back(taperedFace(TopoDS::Face(it.Current()), vector, inset));
          // One face that can't be tapered fails the whole extrusion, so a result with some bodies
          // left out isn't returned.
          if (bodies.back().IsNull())
            return TopoDS_Shape();
        }
        return gatherShapes(bodies);
      },
      made);
}

}  // namespace qvoda
