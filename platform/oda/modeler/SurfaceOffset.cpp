// Offsets and thickenings of surfaces and regions, the markers that show
// which side they go to, and rays shot at surfaces.
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>

#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"

namespace {

// The faces of a surface or region; empty for anything else.
TopoDS_Shape areaShapeOf(const OdDbEntity* entity) {
  // A null shape for other entities lets the callers turn them down with the same test that
  // catches an empty surface.
  if (auto* region = odrxCast<OdDbRegion>(entity))
    return OdDbShapeAccess::shape(*region);
  if (auto* surface = odrxCast<OdDbSurface>(entity))
    return OdDbShapeAccess::shape(*surface);
  return TopoDS_Shape();
}

// The point in the middle of the face's parameter box and the face's
// normal there as the face faces; false where the normal is undefined.
bool faceMarker(const TopoDS_Face& face, gp_Pnt& point, gp_Dir& normal) {
  double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
  BRepTools::UVBounds(face, u1, u2, v1, v2);
  BRepAdaptor_Surface surface(face);
  // Order 1 is enough for a normal. The middle of the box need not lie on the face itself: for a
  // flat ring it falls in the hole.
  BRepLProp_SLProps props(surface, (u1 + u2) / 2, (v1 + v2) / 2, 1, Precision::Confusion());
  if (!props.IsNormalDefined())
    return false;
  point = props.Value();
  normal = props.Normal();
  // The adaptor reads the underlying surface and ignores the face's orientation, so a reversed
  // face needs its normal turned here.
  if (face.Orientation() == TopAbs_REVERSED)
    normal.Reverse();
  return true;
}

// Whether moving the faces by the distance along their normals would take
// some point past its centre of curvature, where the offset turns inside
// out. Each face is sampled over its parameter box.
bool offsetCrossesItself(const TopoDS_Shape& shape, double distance) {
  const int kSamples = 8;
  for (const TopoDS_Face& face : qvoda::facesOf(shape)) {
    BRepAdaptor_Surface surface(face);
    // A plane has no curvature, so no distance can make its offset cross itself.
    if (surface.GetType() == GeomAbs_Plane)
      continue;
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    BRepTools::UVBounds(face, u1, u2, v1, v2);
    const double side = face.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0;
    // Nine values each way make 81 samples a face, both borders of the box included. A tight bend
    // between two samples can go unnoticed.
    for (int i = 0; i <= kSamples; ++i)
      for (int j = 0; j <= kSamples; ++j) {
        // Curvature needs second derivatives, hence order 2.
        BRepLProp_SLProps props(surface, u1 + (u2 - u1) * i / kSamples, v1 + (v2 - v1) * j / kSamples, 2,
                                Precision::Confusion());
        // Points such as the apex of a cone have no curvature and say nothing about the offset.
        if (!props.IsCurvatureDefined())
          continue;
        // Curvatures are signed towards the surface's own normal.
        const double bending = std::max(props.MaxCurvature(), props.MinCurvature()) * side * distance;
        const double other = std::min(props.MaxCurvature(), props.MinCurvature()) * side * distance;
        // Both values are tested because a negative side or distance swaps which of them is
        // larger. The margin also catches an offset that shrinks exactly onto its centre.
        if (bending >= 1 - 1e-9 || other >= 1 - 1e-9)
          return true;
      }
  }
  return false;
}

// The faces moved off themselves by the distance: a single planar face is
// translated, anything else offset; null when that can't be done.
TopoDS_Shape offsetFaces(const TopoDS_Shape& shape, double distance) {
  const std::vector<TopoDS_Face> faces = qvoda::facesOf(shape);
  if (faces.empty())
    return TopoDS_Shape();
  // Translation keeps the outline of a flat face exactly and needs neither the curvature test nor
  // the offset algorithm.
  if (faces.size() == 1 && BRepAdaptor_Surface(faces.front()).GetType() == GeomAbs_Plane) {
    gp_Pnt point;
    gp_Dir normal;
    if (!faceMarker(faces.front(), point, normal))
      return TopoDS_Shape();
    gp_Trsf move;
    // The normal already follows the face's orientation, so a negative distance moves the face
    // against the way it faces.
    move.SetTranslation(gp_Vec(normal) * distance);
    // The true copies the geometry, so the moved face shares none with the original.
    BRepBuilderAPI_Transform moved(shape, move, true);
    return qvoda::doneShape(moved);
  }
  if (offsetCrossesItself(shape, distance))
    return TopoDS_Shape();
  BRepOffsetAPI_MakeOffsetShape offset;
  // A lone face has no neighbours to stay connected to, so its surface is offset directly. Several
  // faces need the join, which closes the gaps that open along convex edges with arcs.
  if (faces.size() == 1)
    offset.PerformBySimple(shape, distance);
  else
    offset.PerformByJoin(shape, distance, Precision::Confusion(), BRepOffset_Skin, false, false, GeomAbs_Arc);
  return qvoda::doneShape(offset);
}

// The solid the faces thicken into; null when the modeller can't make
// one that faces outwards.
TopoDS_Shape thickenFaces(const TopoDS_Shape& shape, double thickness) {
  if (offsetCrossesItself(shape, thickness))
    return TopoDS_Shape();
  BRepOffset_MakeOffset offset;
  // The closing true asks for thickening: the original faces, their offset and the walls between
  // them make up a solid. GeomAbs_Intersection extends neighbouring faces until they meet instead
  // of rounding the gaps.
  offset.Initialize(shape, thickness, Precision::Confusion(), BRepOffset_Skin, false, false, GeomAbs_Intersection,
                    true);
  offset.MakeOffsetShape();
  if (!offset.IsDone() || offset.Error() != BRepOffset_NoError)
    return TopoDS_Shape();
  TopoDS_Shape solid = offset.Shape();
  // A compound is accepted when it holds exactly one solid, which is unwrapped; none or several
  // give null.
  if (solid.ShapeType() == TopAbs_COMPOUND) {
    TopExp_Explorer solids(solid, TopAbs_SOLID);
    if (!solids.More())
      return TopoDS_Shape();
    solid = solids.Current();
    solids.Next();
    if (solids.More())
      return TopoDS_Shape();
  }
  if (solid.ShapeType() != TopAbs_SOLID)
    return TopoDS_Shape();
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  // A solid of practically no volume has collapsed and is refused before the sign is read.
  if (std::fabs(props.Mass()) <= Precision::Confusion())
    return TopoDS_Shape();
  // The signed volume is negative when the faces point inwards, so the solid is reversed to face
  // outwards.
  if (props.Mass() < 0)
    solid.Reverse();
  return solid;
}

// A new surface of the offset's kind: a plane surface where the input lies
// in one, else a plain surface.
OdDbSurface* newOffsetSurface(const OdDbEntity* input) {
  // A region is flat, so its offset can be a plane surface as well.
  if (odrxCast<OdDbRegion>(input) || odrxCast<OdDbPlaneSurface>(input))
    return new OdDbPlaneSurface;
  return new OdDbSurface;
}

}  // namespace

OdResult OdDbSurface::createOffsetSurface(OdDbEntity* inputSurface, double offsetDistance,
                                          OdDbEntity*& offsetSurface) {
  offsetSurface = nullptr;
  const TopoDS_Shape shape = areaShapeOf(inputSurface);
  // The finite test is needed for NaN, which would pass the comparison after it. A distance within
  // the modeller's tolerance counts as no offset.
  if (shape.IsNull() || !std::isfinite(offsetDistance) || std::fabs(offsetDistance) <= Precision::Confusion())
    return eInvalidInput;
  TopoDS_Shape made;
  OdResult result =
      qvoda::guardedShape([&] { return offsetFaces(qvoda::workingCopy(shape), offsetDistance); }, made);
  if (result != eOk)
    return result;
  OdDbSurface* surface = newOffsetSurface(inputSurface);
  OdDbShapeAccess::setShape(*surface, made);
  surface->setPropertiesFrom(inputSurface);
  offsetSurface = surface;
  return eOk;
}

OdResult OdDbSurface::createOffsetSurface(OdDbEntity* inputSurface, double offsetDistance, bool,
                                          OdDbObjectId& offsetSurfaceId) {
  offsetSurfaceId = OdDbObjectId();
  // Without an input the argument is invalid; an input that has no id or no owner gives no block
  // to append to.
  if (!inputSurface || inputSurface->objectId().isNull() || inputSurface->ownerId().isNull())
    return inputSurface ? eNoDatabase : eInvalidInput;
  OdDbEntity* made = nullptr;
  OdResult result = createOffsetSurface(inputSurface, offsetDistance, made);
  if (result != eOk)
    return result;
  // The block is opened once the geometry exists, so a failed offset never touches it.
  OdDbBlockTableRecord* block = nullptr;
  result = oddbOpenObjectAs(block, inputSurface->ownerId(), OdDb::kForWrite);
  if (result != eOk) {
    delete made;
    return result;
  }
  offsetSurfaceId = block->appendOdDbEntity(made);
  block->close();
  // Until the append succeeds the new entity belongs to this method, so the failure paths delete
  // it. Afterwards it is just closed.
  if (offsetSurfaceId.isNull()) {
    delete made;
    return eNoDatabase;
  }
  made->close();
  return eOk;
}

OdResult OdDbSurface::thicken(double thickness, bool bothSides, OdDb3dSolid*& solid) const {
  solid = nullptr;
  const TopoDS_Shape& shape = OdDbShapeAccess::shape(*this);
  if (shape.IsNull() || !std::isfinite(thickness) || std::fabs(thickness) <= Precision::Confusion())
    return eInvalidInput;
  TopoDS_Shape made;
  OdResult result = qvoda::guardedShape(
      [&]() -> TopoDS_Shape {
        TopoDS_Shape faces = qvoda::workingCopy(shape);
        if (!bothSides)
          return thickenFaces(faces, thickness);
        // Both sides: from the far side of the other way, twice as thick.
        if (offsetCrossesItself(faces, thickness))
          return TopoDS_Shape();
        TopoDS_Shape start = offsetFaces(faces, -thickness);
        return start.IsNull() ? start : thickenFaces(start, 2 * thickness);
      },
      made, eThickenSelfIntersects);
  if (result != eOk)
    return result;
  solid = new OdDb3dSolid;
  OdDbSolidShapeAccess::setShape(*solid, made);
  return eOk;
}

OdResult OdDbSurface::rayTest(const OdGePoint3d& rayBasePoint, const OdGeVector3d& rayDir, double rayRadius,
                              OdArray<OdDbSubentId>& subentIds, OdGeDoubleArray& parameters) const {
  const TopoDS_Shape& shape = OdDbShapeAccess::shape(*this);
  if (shape.IsNull() || rayDir.isZeroLength() || !std::isfinite(rayRadius))
    return eInvalidInput;
  // The radius widens the hit tolerance, never below the modeller's own precision.
  const double tolerance = std::max(std::fabs(rayRadius), Precision::Confusion());
  TopTools_IndexedMapOfShape faces;
  // The map numbers the faces from 1 in the order they are explored, and that number becomes the
  // index of the subentity.
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  // Hits are gathered here first, so an error leaves both output arrays as they were.
  std::vector<std::pair<double, int>> hits;
  try {
    IntCurvesFace_ShapeIntersector intersector;
    intersector.Load(shape, tolerance);
    // Starting slightly behind the base point catches a surface that the point lies on. The
    // direction has unit length, so parameters are distances whatever the length of rayDir.
    intersector.Perform(gp_Lin(qvoda::toPnt(rayBasePoint), qvoda::toDir(rayDir)), -tolerance,
                        Precision::Infinite());
    if (!intersector.IsDone())
      return eGeneralModelingFailure;
    for (int i = 1; i <= intersector.NbPnt(); ++i)
      hits.emplace_back(std::max(0.0, intersector.WParameter(i)), faces.FindIndex(intersector.Face(i)));
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  // Orders by distance, then by face index where distances are equal, so the nearest comes first.
  std::sort(hits.begin(), hits.end());
  for (const auto& hit : hits) {
    parameters.append(hit.first);
    subentIds.append(OdDbSubentId(OdDb::kFaceSubentType, hit.second));
  }
  return eOk;
}

OdResult oddbSurfOffsetMarkers(const OdDbEntity* entity, OdGePoint3dArray& points, OdArray<OdGeVector3d>& vectors) {
  const TopoDS_Shape shape = areaShapeOf(entity);
  if (shape.IsNull())
    return eInvalidInput;
  try {
    for (const TopoDS_Face& face : qvoda::facesOf(shape)) {
      gp_Pnt point;
      gp_Dir normal;
      // A face without a normal adds neither point nor vector. The two arrays stay in step, but
      // their positions need not match the order of the faces.
      if (!faceMarker(face, point, normal))
        continue;
      points.append(qvoda::fromPnt(point));
      vectors.append(qvoda::fromVec(gp_Vec(normal)));
    }
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  return eOk;
}
