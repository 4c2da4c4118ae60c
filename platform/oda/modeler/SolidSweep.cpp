// Solids swept from a profile along a path.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <memory>

#include "Extrusion.h"
#include "SolidShape.h"
#include "oda/GeCurve3d.h"

namespace {

bool bounded(const OdGeCurveGeometry& g) {
  return !Precision::IsInfinite(g.first) && !Precision::IsInfinite(g.last);
}

gp_Pnt centroidOf(const TopoDS_Shape& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.CentreOfMass();
}

// The wire a sweep runs along; null when the entity can't be a path.
TopoDS_Wire pathWire(OdDbEntity* pathEntity, OdGeCurveGeometry& path) {
  if (!qvoda::curveGeometryOf(pathEntity, path) || !bounded(path))
    return TopoDS_Wire();
  try {
    if (qvoda::lengthBetween(path, path.first, path.last) <= OdGeContext::gTol.equalPoint())
      return TopoDS_Wire();
    return qvoda::wireOf(path);
  } catch (const Standard_Failure&) {
    return TopoDS_Wire();
  }
}

}  // namespace

OdResult OdDbSweepOptions::checkPathCurve(OdDbEntity* pathEntity, bool) {
  OdGeCurveGeometry path;
  return pathWire(pathEntity, path).IsNull() ? eInvalidInput : eOk;
}

OdResult OdDb3dSolid::createSweptSolid(OdDbEntity* sweepEntity, OdDbEntity* pathEntity,
                                       OdDbSweepOptions& sweepOptions) {
  if (sweepOptions.draftAngle() != 0)
    return eNotImplementedYet;
  OdGeCurveGeometry profileCurve, path;
  gp_Pln profilePlane, pathPlane;
  if (!qvoda::curveGeometryOf(sweepEntity, profileCurve) || !bounded(profileCurve) ||
      qvoda::curvePlane(profileCurve, profilePlane) != OdDb::kPlanar)
    return eInvalidInput;
  TopoDS_Wire spine = pathWire(pathEntity, path);
  if (spine.IsNull())
    return eInvalidInput;
  Shape made;
  try {
    TopoDS_Wire outline = qvoda::wireOf(profileCurve);
    if (outline.IsNull() || !outline.Closed())
      return eInvalidInput;
    BRepBuilderAPI_MakeFace face(outline, true);
    if (!face.IsDone())
      return eInvalidInput;
    TopoDS_Shape profile = face.Face();

    gp_Pnt pathStart;
    gp_Vec tangent;
    path.curve->D1(path.first, pathStart, tangent);
    gp_Trsf place;
    switch (sweepOptions.align()) {
      case OdDbSweepOptions::kNoAlignment:
        break;
      case OdDbSweepOptions::kAlignSweepEntityToPath:
        place.SetDisplacement(gp_Ax3(centroidOf(profile), profilePlane.Axis().Direction(), profilePlane.XAxis().Direction()),
                              gp_Ax3(pathStart, gp_Dir(tangent)));
        break;
      case OdDbSweepOptions::kTranslateSweepEntityToPath:
        place.SetTranslation(centroidOf(profile), pathStart);
        break;
      case OdDbSweepOptions::kTranslatePathToSweepEntity: {
        // Moving the path onto the profile's plane is moving the profile
        // onto the path and the result back.
        gp_Dir n = profilePlane.Axis().Direction();
        double off = gp_Vec(profilePlane.Location(), pathStart).Dot(gp_Vec(n));
        if (off != 0)
          place.SetTranslation(gp_Vec(n) * off);
        break;
      }
    }
    bool moved = place.Form() != gp_Identity;
    if (moved)
      profile = BRepBuilderAPI_Transform(profile, place, true).Shape();

    // Along a planar (or straight) path the profile keeps its angle to the
    // path's plane; along a path in space it follows the path's turning.
    bool fixedBinormal = qvoda::curvePlane(path, pathPlane) != OdDb::kNonPlanar;
    BRepOffsetAPI_MakePipeShell pipe(spine);
    if (fixedBinormal)
      pipe.SetMode(pathPlane.Axis().Direction());
    else
      pipe.SetMode(Standard_False);
    pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
    TopoDS_Wire section;
    for (TopExp_Explorer wires(profile, TopAbs_WIRE); wires.More(); wires.Next())
      section = TopoDS::Wire(wires.Current());
    pipe.Add(section, Standard_False, Standard_False);
    pipe.Build();
    if (!pipe.IsDone() || !pipe.MakeSolid())
      return eGeneralModelingFailure;
    made.shape = pipe.Shape();
    if (moved && sweepOptions.align() == OdDbSweepOptions::kTranslatePathToSweepEntity)
      made.shape = BRepBuilderAPI_Transform(made.shape, place.Inverted(), true).Shape();
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  return takeShape(made, OdDbShPrimitiveRecord());
}
