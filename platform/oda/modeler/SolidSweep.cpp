// Solids swept from a profile along a path.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <Geom_Plane.hxx>
#include <BRep_Tool.hxx>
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

namespace qvoda {

OdResult sweepProfile(const TopoDS_Shape& profileShape, OdDbEntity* pathEntity, OdDbSweepOptions& sweepOptions,
                      TopoDS_Shape& made) {
  if (sweepOptions.draftAngle() != 0)
    return eNotImplementedYet;
  OdGeCurveGeometry path;
  gp_Pln pathPlane;
  TopoDS_Wire spine = pathWire(pathEntity, path);
  if (spine.IsNull() || profileShape.IsNull())
    return eInvalidInput;
  try {
    gp_Pnt pathStart;
    gp_Vec tangent;
    path.curve->D1(path.first, pathStart, tangent);
    TopoDS_Shape profile = profileShape;
    const bool solid = profile.ShapeType() == TopAbs_FACE;
    // A straight profile lies in no one plane: it is taken as lying across
    // the path's start.
    gp_Pln profilePlane;
    BRepLib_FindSurface found(profileShape, Precision::Confusion(), Standard_True);
    if (found.Found()) {
      profilePlane = Handle(Geom_Plane)::DownCast(found.Surface())->Pln();
    } else {
      TopExp_Explorer vertex(profileShape, TopAbs_VERTEX);
      if (solid || !vertex.More())
        return eInvalidInput;
      profilePlane = gp_Pln(BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())), gp_Dir(tangent));
    }
    gp_Pnt anchor = solid ? centroidOf(profile) : profilePlane.Location();

    gp_Trsf place;
    switch (sweepOptions.align()) {
      case OdDbSweepOptions::kNoAlignment:
        break;
      case OdDbSweepOptions::kAlignSweepEntityToPath:
        place.SetDisplacement(gp_Ax3(anchor, profilePlane.Axis().Direction(), profilePlane.XAxis().Direction()),
                              gp_Ax3(pathStart, gp_Dir(tangent)));
        break;
      case OdDbSweepOptions::kTranslateSweepEntityToPath:
        place.SetTranslation(anchor, pathStart);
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
    if (!pipe.IsDone() || (solid && !pipe.MakeSolid()))
      return eGeneralModelingFailure;
    made = pipe.Shape();
    if (moved && sweepOptions.align() == OdDbSweepOptions::kTranslatePathToSweepEntity)
      made = BRepBuilderAPI_Transform(made, place.Inverted(), true).Shape();
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  return eOk;
}

}  // namespace qvoda

OdResult OdDb3dSolid::createSweptSolid(OdDbEntity* sweepEntity, OdDbEntity* pathEntity,
                                       OdDbSweepOptions& sweepOptions) {
  TopoDS_Shape profile;
  if (qvoda::profileShapeOf(sweepEntity, profile) != qvoda::ProfileShape::kArea)
    return eInvalidInput;
  Shape made;
  OdResult result = qvoda::sweepProfile(profile, pathEntity, sweepOptions, made.shape);
  return result == eOk ? takeShape(made, OdDbShPrimitiveRecord()) : result;
}
