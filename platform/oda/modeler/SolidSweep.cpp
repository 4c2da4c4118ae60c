// Solids and surfaces swept from a profile along a path: alignment of the
// profile to the path, scale, twist and bank, and sweeps of a solid's face.
#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_Plane.hxx>
#include <Law_Linear.hxx>
#include <Precision.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>
#include <memory>

#include "Extrusion.h"
#include "KernelGuard.h"
#include "SolidShape.h"
#include "oda/GeCurve3d.h"

namespace {

bool bounded(const OdGeCurveGeometry& g) {
  return !Precision::IsInfinite(g.first) && !Precision::IsInfinite(g.last);
}

// The centre of a profile: of its area when it bounds one, else of its
// curves.
gp_Pnt centreOf(const TopoDS_Shape& profile) {
  GProp_GProps props;
  if (TopExp_Explorer(profile, TopAbs_FACE).More())
    BRepGProp::SurfaceProperties(profile, props);
  else
    BRepGProp::LinearProperties(profile, props);
  return props.CentreOfMass();
}

// The wire a sweep runs along; null when the entity can't be a path.
TopoDS_Wire pathWire(OdDbEntity* pathEntity, OdGeCurveGeometry& path) {
  if (!qvoda::curveGeometryOf(pathEntity, path) || !bounded(path))
    return TopoDS_Wire();
  return qvoda::kernelValue(TopoDS_Wire(), [&] {
    if (qvoda::lengthBetween(path, path.first, path.last) <= OdGeContext::gTol.equalPoint())
      return TopoDS_Wire();
    return qvoda::wireOf(path);
  });
}

// The same wire run from its end to its start.
TopoDS_Wire reversedWire(const TopoDS_Wire& wire) {
  std::vector<TopoDS_Edge> edges;
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next())
    edges.push_back(it.Current());
  BRepBuilderAPI_MakeWire reversed;
  for (auto it = edges.rbegin(); it != edges.rend(); ++it)
    reversed.Add(TopoDS::Edge(it->Reversed()));
  return reversed.Wire();
}

// The normal n0 at p0 (tangent t0) carried on to p1 (tangent t1) turning
// as little as it can about the path: a rotation-minimising frame by
// double reflection.
gp_Dir nextNormal(const gp_Pnt& p0, const gp_Dir& t0, const gp_Dir& n0, const gp_Pnt& p1, const gp_Dir& t1) {
  gp_Vec v1(p0, p1);
  const double c1 = v1.SquareMagnitude();
  if (c1 <= Precision::SquareConfusion())
    return n0;
  gp_Vec nL = gp_Vec(n0) - v1 * (2 / c1 * v1.Dot(gp_Vec(n0)));
  gp_Vec tL = gp_Vec(t0) - v1 * (2 / c1 * v1.Dot(gp_Vec(t0)));
  gp_Vec v2 = gp_Vec(t1) - tL;
  const double c2 = v2.SquareMagnitude();
  gp_Vec n1 = c2 <= Precision::SquareConfusion() ? nL : nL - v2 * (2 / c2 * v2.Dot(nL));
  n1 -= gp_Vec(t1) * n1.Dot(gp_Vec(t1));
  return n1.Magnitude() > Precision::Confusion() ? gp_Dir(n1) : n0;
}

// A curve winding round the spine, turning by twist from its start to its
// end, that the profile's X axis follows: the pipe's auxiliary spine. It
// turns from the planar path's binormal, else from a rotation-minimising
// frame, or, banked, from the path's principal normal where it bends.
TopoDS_Wire twistSpine(const TopoDS_Wire& spine, double twist, const gp_Dir* fixedBinormal, bool bank) {
  BRepAdaptor_CompCurve along(spine, Standard_True);
  const double u0 = along.FirstParameter(), u1 = along.LastParameter();
  const double length = u1 - u0;
  const int samples = std::max(48, static_cast<int>(std::ceil(std::fabs(twist) / (M_PI / 24))) * 4);
  const double radius = std::min(1.0, length / 20);
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, samples + 1);
  gp_Pnt p0;
  gp_Vec d0;
  along.D1(u0, p0, d0);
  gp_Dir t0(d0);
  gp_Dir normal = gp_Ax2(p0, t0).XDirection();
  for (int i = 0; i <= samples; ++i) {
    const double u = u0 + length * i / samples;
    gp_Pnt p;
    gp_Vec d1, d2;
    along.D2(u, p, d1, d2);
    gp_Dir t(d1);
    if (fixedBinormal) {
      normal = gp_Dir(fixedBinormal->Crossed(t));
    } else {
      gp_Vec bend = d2 - gp_Vec(t) * d2.Dot(gp_Vec(t));
      if (bank && bend.Magnitude() > 1e-9)
        normal = gp_Dir(bend);
      else if (i > 0)
        normal = nextNormal(p0, t0, normal, p, t);
    }
    const gp_Dir binormal = t.Crossed(normal);
    const double angle = twist * i / samples;
    points->SetValue(i + 1, p.Translated(gp_Vec(normal) * (radius * std::cos(angle)) +
                                         gp_Vec(binormal) * (radius * std::sin(angle))));
    p0 = p;
    t0 = t;
  }
  GeomAPI_Interpolate curve(points, Standard_False, Precision::Confusion());
  curve.Perform();
  if (!curve.IsDone())
    return TopoDS_Wire();
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(curve.Curve())).Wire();
}

// The planar profile's plane; a straight profile lies in no one plane and
// is taken as lying across the path's start. False for anything else.
bool profilePlaneOf(const TopoDS_Shape& profile, const gp_Vec& tangent, gp_Pln& plane) {
  BRepLib_FindSurface found(profile, Precision::Confusion(), Standard_True);
  if (found.Found()) {
    Handle(Geom_Plane) surface = Handle(Geom_Plane)::DownCast(found.Surface());
    if (surface.IsNull())
      return false;
    plane = surface->Pln();
    return true;
  }
  TopExp_Explorer vertex(profile, TopAbs_VERTEX);
  if (TopExp_Explorer(profile, TopAbs_FACE).More() || !vertex.More())
    return false;
  plane = gp_Pln(BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())), gp_Dir(tangent));
  return true;
}

// Where the options put the profile before the pipe runs: the transform
// that moves it onto the path's start.
gp_Trsf placement(const OdDbSweepOptions& options, const TopoDS_Shape& profile, const gp_Pln& plane,
                  const gp_Pnt& pathStart, const gp_Vec& tangent) {
  const gp_Dir n = plane.Axis().Direction();
  gp_Pnt anchor;
  gp_Dir xAxis = plane.XAxis().Direction();
  const OdGeMatrix3d& common = options.sweepEntityTransform();
  if (options.hasBasePoint()) {
    anchor = qvoda::toPnt(options.basePoint());
  } else if (options.hasSweepEntityTransform()) {
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    common.getCoordSystem(origin, x, y, z);
    anchor = qvoda::toPnt(origin);
    gp_Vec along = qvoda::toVec(x) - gp_Vec(n) * qvoda::toVec(x).Dot(gp_Vec(n));
    if (along.Magnitude() > Precision::Confusion())
      xAxis = gp_Dir(along);
  } else {
    anchor = centreOf(profile);
  }
  anchor.Translate(gp_Vec(n) * -gp_Vec(plane.Location(), anchor).Dot(gp_Vec(n)));

  gp_Trsf place;
  switch (options.align()) {
    case OdDbSweepOptions::kNoAlignment:
      break;
    case OdDbSweepOptions::kAlignSweepEntityToPath:
      place.SetDisplacement(gp_Ax3(anchor, n, xAxis), gp_Ax3(pathStart, gp_Dir(tangent)));
      break;
    case OdDbSweepOptions::kTranslateSweepEntityToPath:
      place.SetTranslation(anchor, pathStart);
      break;
    case OdDbSweepOptions::kTranslatePathToSweepEntity: {
      // Moving the path onto the profile's plane is moving the profile
      // onto the path and the result back.
      double off = gp_Vec(plane.Location(), pathStart).Dot(gp_Vec(n));
      if (off != 0)
        place.SetTranslation(gp_Vec(n) * off);
      break;
    }
  }
  return place;
}

}  // namespace

OdResult OdDbSweepOptions::checkPathCurve(OdDbEntity* pathEntity, bool) {
  OdGeCurveGeometry path;
  return pathWire(pathEntity, path).IsNull() ? eInvalidInput : eOk;
}

OdResult OdDbSweepOptions::setSweepEntityTransform(const std::vector<OdDbEntity*>& sweepEntities, bool) {
  GProp_GProps areas, curves;
  OdGeVector3d normal;
  for (OdDbEntity* entity : sweepEntities) {
    TopoDS_Shape shape;
    const qvoda::ProfileShape kind = qvoda::profileShapeOf(entity, shape);
    if (kind == qvoda::ProfileShape::kNone)
      continue;
    GProp_GProps props;
    if (kind == qvoda::ProfileShape::kArea) {
      BRepGProp::SurfaceProperties(shape, props);
      areas.Add(props);
    } else {
      BRepGProp::LinearProperties(shape, props);
      curves.Add(props);
    }
    OdDb::Planarity planarity;
    OdGePoint3d point;
    OdGeVector3d vector;
    bool closed = false;
    double length = 0;
    if (normal.isZeroLength() && checkSweepCurve(entity, planarity, point, vector, closed, length) == eOk &&
        planarity == OdDb::kPlanar)
      normal = vector;
  }
  const GProp_GProps& used = areas.Mass() > 0 ? areas : curves;
  if (used.Mass() <= 0)
    return eInvalidInput;
  const OdGePoint3d origin = qvoda::fromPnt(used.CentreOfMass());
  OdGeMatrix3d transform;
  if (normal.isZeroLength()) {
    transform.setToTranslation(origin.asVector());
  } else {
    const OdGeVector3d z = normal.normal();
    const OdGeVector3d x = z.perpVector().normal();
    transform.setCoordSystem(origin, x, z.crossProduct(x), z);
  }
  setSweepEntityTransform(transform);
  return eOk;
}

namespace qvoda {

OdResult sweepProfile(const TopoDS_Shape& profileShape, OdDbEntity* pathEntity, OdDbSweepOptions& sweepOptions,
                      TopoDS_Shape& made) {
  if (!(sweepOptions.scaleFactor() > 0))
    return eInvalidInput;
  const double draft = sweepOptions.draftAngle();
  const bool tapered = draft != 0;
  if (tapered && (std::fabs(sweepOptions.twistAngle()) > Precision::Angular() ||
                  std::fabs(sweepOptions.scaleFactor() - 1) > Precision::Confusion()))
    return eNotImplementedYet;
  OdGeCurveGeometry path;
  TopoDS_Wire spine = pathWire(pathEntity, path);
  if (spine.IsNull() || profileShape.IsNull())
    return eInvalidInput;
  gp_Pnt pathStart;
  gp_Vec tangent;
  gp_Pln profilePlane;
  gp_Trsf place;
  // How far the taper draws the outline in by the path's end.
  double inset = 0;
  const OdResult framed = kernelCall(
      [&] {
        if (tapered)
          inset = qvoda::lengthBetween(path, path.first, path.last) * std::tan(draft);
        if (sweepOptions.alignStart()) {
          path.curve->D1(path.first, pathStart, tangent);
        } else {
          path.curve->D1(path.last, pathStart, tangent);
          tangent.Reverse();
          spine = reversedWire(spine);
        }
        if (!profilePlaneOf(profileShape, tangent, profilePlane))
          return eInvalidInput;
        place = placement(sweepOptions, profileShape, profilePlane, pathStart, tangent);
        return eOk;
      },
      eInvalidInput);
  if (framed != eOk)
    return framed;
  const bool solid = TopExp_Explorer(profileShape, TopAbs_FACE).More();
  if (tapered && !solid && !profileShape.Closed())
    return eNotImplementedYet;
  const OdDbSweepOptions& options = sweepOptions;
  return guardedShape(
      [&]() -> TopoDS_Shape {
        // The pipe gets a copy either way: moved, or copied as it stands.
        const bool moved = place.Form() != gp_Identity;
        const TopoDS_Shape profile =
            moved ? BRepBuilderAPI_Transform(profileShape, place, true).Shape() : workingCopy(profileShape);
        // Along a planar (or straight) path the profile keeps its angle to
        // the path's plane; along a path in space it follows the path's
        // turning, leaning into its bends when banked.
        gp_Pln pathPlane;
        const bool planarPath = qvoda::curvePlane(path, pathPlane) != OdDb::kNonPlanar;
        const gp_Dir binormal = pathPlane.Axis().Direction();
        TopoDS_Wire auxiliary;
        if (std::fabs(options.twistAngle()) > Precision::Angular()) {
          auxiliary = twistSpine(spine, options.twistAngle(), planarPath ? &binormal : nullptr, options.bank());
          if (auxiliary.IsNull())
            return TopoDS_Shape();
        }
        auto follow = [&](BRepOffsetAPI_MakePipeShell& pipe) {
          if (!auxiliary.IsNull())
            pipe.SetMode(auxiliary, Standard_False, BRepFill_NoContact);
          else if (planarPath)
            pipe.SetMode(binormal);
          else
            pipe.SetMode(options.bank() ? Standard_True : Standard_False);
          pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
        };
        // A tapered pipe runs from the section to the section drawn in by
        // `drawIn`, carried to the path's end as the pipe carries a section.
        auto taperedSections = [&](BRepOffsetAPI_MakePipeShell& pipe, const TopoDS_Wire& section,
                                   double drawIn) {
          const TopoDS_Wire narrowed = qvoda::offsetWire(section, -drawIn);
          if (narrowed.IsNull())
            return false;
          BRepOffsetAPI_MakePipeShell carrier(spine);
          follow(carrier);
          carrier.Add(narrowed, Standard_False, Standard_False);
          carrier.Build();
          if (!carrier.IsDone() || carrier.LastShape().ShapeType() != TopAbs_WIRE)
            return false;
          TopoDS_Vertex first, last;
          TopExp::Vertices(spine, first, last);
          pipe.Add(section, first, Standard_False, Standard_False);
          pipe.Add(carrier.LastShape(), last, Standard_False, Standard_False);
          return true;
        };
        auto pipeOf = [&](const TopoDS_Wire& section, double drawIn) -> TopoDS_Shape {
          BRepOffsetAPI_MakePipeShell pipe(spine);
          follow(pipe);
          if (drawIn != 0) {
            if (!taperedSections(pipe, section, drawIn))
              return TopoDS_Shape();
          } else if (std::fabs(options.scaleFactor() - 1) > Precision::Confusion()) {
            Handle(Law_Linear) scale = new Law_Linear;
            scale->Set(0, 1, 1, options.scaleFactor());
            pipe.SetLaw(section, scale, Standard_False, Standard_False);
          } else {
            pipe.Add(section, Standard_False, Standard_False);
          }
          pipe.Build();
          if (!pipe.IsDone() || (solid && !pipe.MakeSolid()))
            return TopoDS_Shape();
          return pipe.Shape();
        };
        TopoDS_Shape swept;
        if (!solid) {
          swept = pipeOf(TopoDS::Wire(TopExp_Explorer(profile, TopAbs_WIRE).Current()), inset);
        } else {
          // A face with holes: its outline swept, less its holes swept.
          TopoDS_Compound bodies;
          BRep_Builder builder;
          builder.MakeCompound(bodies);
          int count = 0;
          for (TopExp_Explorer faces(profile, TopAbs_FACE); faces.More(); faces.Next(), ++count) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            const TopoDS_Wire outer = BRepTools::OuterWire(face);
            swept = pipeOf(outer, inset);
            for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More() && !swept.IsNull(); wires.Next()) {
              if (wires.Current().IsSame(outer))
                continue;
              // A hole widens as the outline narrows.
              const TopoDS_Shape hole = pipeOf(TopoDS::Wire(wires.Current().Oriented(TopAbs_FORWARD)), -inset);
              if (hole.IsNull())
                return TopoDS_Shape();
              BRepAlgoAPI_Cut cut(swept, hole);
              swept = doneShape(cut);
            }
            if (swept.IsNull())
              return TopoDS_Shape();
            builder.Add(bodies, swept);
          }
          if (count > 1)
            swept = bodies;
        }
        if (swept.IsNull())
          return swept;
        if (moved && options.align() == OdDbSweepOptions::kTranslatePathToSweepEntity)
          swept = BRepBuilderAPI_Transform(swept, place.Inverted(), true).Shape();
        return swept;
      },
      made);
}

}  // namespace qvoda

OdResult OdDb3dSolid::createSweptSolid(OdDbEntity* sweepEntity, OdDbEntity* pathEntity,
                                       OdDbSweepOptions& sweepOptions) {
  TopoDS_Shape profile;
  if (qvoda::profileShapeOf(sweepEntity, profile) != qvoda::ProfileShape::kArea)
    return eInvalidInput;
  Shape made;
  OdResult result = qvoda::sweepProfile(profile, pathEntity, sweepOptions, made.shape);
  if (result != eOk)
    return result;
  made.noteChecked();
  return takeShape(made, OdDbShPrimitiveRecord());
}

OdResult OdDb3dSolid::createSweptSolid(OdDbEntity* sweepEntity, const OdDbSubentId& faceSubentId,
                                       OdDbEntity* pathEntity, OdDbSweepOptions& sweepOptions) {
  auto* owner = odrxCast<OdDb3dSolid>(sweepEntity);
  if (!owner || faceSubentId.type() != OdDb::kFaceSubentType)
    return eInvalidInput;
  std::unique_ptr<OdDbEntity> face(owner->subentPtr(OdDbFullSubentPath(OdDbObjectIdArray(), faceSubentId)));
  if (!face)
    return eInvalidInput;
  return createSweptSolid(face.get(), pathEntity, sweepOptions);
}
