// Cutting solids and surfaces in two by a plane or a surface, and the
// sections a plane makes of them.
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <ElSLib.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <functional>
#include <vector>

#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "ShapeBooleans.h"
#include "SolidShape.h"
#include "oda/DbRegion.h"

namespace {

gp_Pnt toPnt(const OdGePoint3d& p) {
  return gp_Pnt(p.x, p.y, p.z);
}

// A face of the plane wide enough to cross the whole shape.
TopoDS_Face planeFaceAcross(const TopoDS_Shape& shape, const OdGePlane& plane) {
  // The bounding box measures how far the face must reach. SquareExtent is the squared diagonal,
  // so size is twice the diagonal plus 1. A 3 by 4 by 12 box has a diagonal of 13, tolerance
  // aside, which gives size 27 and a face 54 wide. The added 1 keeps the face from shrinking to
  // nothing for an empty box.
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  const double size = 2 * std::sqrt(box.SquareExtent()) + 1;
  // Centred where the shape's box lies, so that the face reaches past it
  // however far the plane's point is from the shape.
  const OdGePoint3d origin = plane.pointOnPlane();
  // A void box has no corners to ask for, so the plane's own point stands in.
  gp_Pnt centre = box.IsVoid() ? toPnt(origin) : gp_Pnt((box.CornerMin().XYZ() + box.CornerMax().XYZ()) / 2);
  const OdGeVector3d& n = plane.normal();
  // gp_Dir scales the normal to unit length but throws on a zero one, so callers turn away a
  // zero-length normal first.
  gp_Pln pln(toPnt(origin), gp_Dir(n.x, n.y, n.z));
  double u = 0, v = 0;
  // Projects the centre onto the plane. Where the plane crosses the box, no point of the crossing
  // is further from this projection than half the diagonal, well within size.
  ElSLib::Parameters(pln, centre, u, v);
  return BRepBuilderAPI_MakeFace(pln, u - size, u + size, v - size, v + size).Face();
}

// A point of the piece to tell its side by: a solid's centre of mass, else
// the middle of its first face.
gp_Pnt samplePoint(const TopoDS_Shape& piece) {
  // A piece wholly on one side of a plane has its centre of mass on that side too, even when the
  // piece is hollow or bent and the centre falls outside its material.
  if (piece.ShapeType() == TopAbs_SOLID) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(piece, props);
    return props.CentreOfMass();
  }
  // The piece must hold at least one face. splitBySide passes only solids or single faces, so that
  // holds here.
  TopExp_Explorer it(piece, TopAbs_FACE);
  const TopoDS_Face& face = TopoDS::Face(it.Current());
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  return BRepAdaptor_Surface(face).Value((u0 + u1) / 2, (v0 + v1) / 2);
}

// Which side of a cutting surface the point lies on: positive where the
// nearest face's normal points.
double sideOfSurface(const TopoDS_Shape& cutter, const gp_Pnt& point) {
  // The cutter is the second shape, so the results read below are the ones for shape 2. Solutions
  // are numbered from 1.
  BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(point).Vertex(), cutter);
  if (!distance.IsDone() || distance.NbSolution() == 0)
    return 0;
  const gp_Pnt nearest = distance.PointOnShape2(1);
  TopoDS_Face face;
  double u = 0, v = 0;
  // Parameters on a face can be asked for only when the nearest point lies inside one, not on an
  // edge or a vertex.
  if (distance.SupportTypeShape2(1) == BRepExtrema_IsInFace) {
    face = TopoDS::Face(distance.SupportOnShape2(1));
    distance.ParOnFaceS2(1, u, v);
  } else {
    TopExp_Explorer it(cutter, TopAbs_FACE);
    face = TopoDS::Face(it.Current());
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    u = (u0 + u1) / 2;
    v = (v0 + v1) / 2;
  }
  gp_Pnt at;
  gp_Vec normal;
  // This normal follows the face's orientation, so a reversed face swaps the sides. It is not of
  // unit length, so only the sign of the result means anything, not its size.
  BRepGProp_Face(face).Normal(u, v, at, normal);
  return gp_Vec(nearest, point).Dot(normal);
}

using SideOf = std::function<double(const TopoDS_Shape& piece)>;

// Splits the shape by the tool and sorts the pieces of the kind by side.
// The working copies keep the stored shape untouched; a planned fault or
// kernel failure leaves both lists empty and gives the failure.
OdResult splitBySide(const TopoDS_Shape& shape, const TopoDS_Shape& tool, TopAbs_ShapeEnum kind,
                     const SideOf& sideOf, std::vector<TopoDS_Shape>& positive, std::vector<TopoDS_Shape>& negative) {
  TopoDS_Shape pieces;
  OdResult result = qvoda::guardedShape(
      [&] {
        TopTools_ListOfShape arguments, tools;
        arguments.Append(qvoda::workingCopy(shape));
        tools.Append(tool);
        BRepAlgoAPI_Splitter splitter;
        splitter.SetArguments(arguments);
        splitter.SetTools(tools);
        splitter.Build();
        return splitter.IsDone() ? splitter.Shape() : TopoDS_Shape();
      },
      pieces);
  if (result != eOk)
    return result;
  // Telling the sides measures shapes in the kernel and may throw as well, so it runs under a
  // guard of its own. Callers read the lists only after eOk.
  return qvoda::kernelCall([&] {
    // A side of exactly 0 counts as positive, and so does a piece that sideOfSurface can't place.
    // A box from z = 0 to 10 cut by an upward plane at z = 4 has pieces centred at z = 7 and 2, at
    // distances 3 and -2, so each list gets one.
    for (TopExp_Explorer it(pieces, kind); it.More(); it.Next())
      (sideOf(it.Current()) >= 0 ? positive : negative).push_back(it.Current());
    return eOk;
  });
}

SideOf planeSide(const OdGePlane& plane) {
  return [plane](const TopoDS_Shape& piece) {
    const gp_Pnt p = samplePoint(piece);
    return plane.signedDistanceTo(OdGePoint3d(p.X(), p.Y(), p.Z()));
  };
}

SideOf surfaceSide(const TopoDS_Shape& cutter) {
  // The cutter is captured by value. That copies a handle, not the geometry, and keeps the B-rep
  // alive as long as the function.
  return [cutter](const TopoDS_Shape& piece) { return sideOfSurface(cutter, samplePoint(piece)); };
}

// The solid keeps the positive pieces, and the negative ones go to a new solid that the caller
// owns, or are dropped when not asked for. With pieces on one side only, whichever side it is,
// nothing changes and missesWhenWhole picks the result.
OdResult sliceSolid(OdDb3dSolid& solid, const TopoDS_Shape& tool, const SideOf& sideOf, bool missesWhenWhole,
                    bool getNegHalfToo, OdDb3dSolid*& negHalfSolid) {
  negHalfSolid = nullptr;
  std::vector<TopoDS_Shape> positive, negative;
  const OdResult cut =
      splitBySide(OdDbSolidShapeAccess::shape(solid), tool, TopAbs_SOLID, sideOf, positive, negative);
  if (cut != eOk)
    return cut;
  if (negative.empty() || positive.empty()) {
    // Nothing to cut: the solid stays whole.
    return missesWhenWhole ? eSectionMissesObject : eOk;
  }
  // The old traits are keyed by face and edge numbers of the uncut shape, so they are not carried
  // over to the cut one.
  OdDbSolidShapeAccess::Stored made;
  made.shape = positive.empty() ? TopoDS_Shape() : qvoda::gatherShapes(positive);
  if (getNegHalfToo && !negative.empty()) {
    negHalfSolid = new OdDb3dSolid;
    OdDbSolidShapeAccess::setShape(*negHalfSolid, qvoda::gatherShapes(negative));
  }
  return OdDbSolidShapeAccess::take(solid, made);
}

OdResult sliceSurface(OdDbSurface& surface, const TopoDS_Shape& tool, const SideOf& sideOf,
                      OdDbSurface*& negHalfSurface, OdDbSurface*& newSurface) {
  negHalfSurface = newSurface = nullptr;
  std::vector<TopoDS_Shape> positive, negative;
  const OdResult cut = splitBySide(OdDbShapeAccess::shape(surface), tool, TopAbs_FACE, sideOf, positive, negative);
  if (cut != eOk)
    return cut;
  // Returns before anything is allocated or changed, so a miss leaves the surface as it was and
  // both outputs null.
  if (positive.empty() || negative.empty())
    return eSectionMissesObject;
  negHalfSurface = new OdDbSurface;
  OdDbShapeAccess::setShape(*negHalfSurface, qvoda::gatherShapes(negative));
  const TopoDS_Shape kept = qvoda::gatherShapes(positive);
  // Only a plain OdDbSurface takes the positive half in place. An object of a derived class stays
  // untouched, and its positive half comes back as newSurface, so callers must check that pointer
  // to know where the half went.
  if (surface.isA() == OdDbSurface::desc()) {
    surface.assertWriteEnabled();
    OdDbShapeAccess::setShape(surface, kept);
  } else {
    newSurface = new OdDbSurface;
    OdDbShapeAccess::setShape(*newSurface, kept);
  }
  return eOk;
}

}  // namespace

OdResult OdDb3dSolid::getSlice(const OdGePlane& plane, bool getNegHalfToo, OdDb3dSolid*& negHalfSolid) {
  negHalfSolid = nullptr;
  if (isNull() || plane.normal().isZeroLength())
    return eInvalidInput;
  TopoDS_Face cutter;
  const OdResult made = qvoda::kernelCall([&] {
    cutter = planeFaceAcross(m_shape->shape, plane);
    return eOk;
  });
  if (made != eOk)
    return made;
  // A plane that misses is no error here: the result is eOk with negHalfSolid null.
  return sliceSolid(*this, cutter, planeSide(plane), false, getNegHalfToo, negHalfSolid);
}

OdResult OdDb3dSolid::getSlice(const OdDbSurface* surface, bool getNegHalfToo, OdDb3dSolid*& negHalfSolid) {
  negHalfSolid = nullptr;
  if (isNull() || !surface || OdDbShapeAccess::shape(*surface).IsNull())
    return eInvalidInput;
  const TopoDS_Shape& cutter = OdDbShapeAccess::shape(*surface);
  // Unlike the slice by a plane, a surface that leaves the solid whole gives eSectionMissesObject.
  return sliceSolid(*this, cutter, surfaceSide(cutter), true, getNegHalfToo, negHalfSolid);
}

OdResult OdDb3dSolid::getSection(const OdGePlane& plane, OdDbRegion*& sectionRegion) const {
  sectionRegion = nullptr;
  if (isNull() || plane.normal().isZeroLength())
    return eInvalidInput;
  TopoDS_Shape common;
  const OdResult result = qvoda::guardedShape(
      [&] {
        const TopoDS_Shape solid = qvoda::workingCopy(m_shape->shape);
        // A solid and a face have only faces in common, so the result is the filled section, not
        // just its outline.
        BRepAlgoAPI_Common cut(solid, planeFaceAcross(solid, plane));
        return qvoda::doneShape(cut);
      },
      common);
  if (result != eOk)
    return result;
  // The operation can succeed and still find no face, as when the plane passes the solid by.
  if (!qvoda::hasSubShape(common, TopAbs_FACE))
    return eSectionMissesObject;
  sectionRegion = new OdDbRegion;
  // The faces go into one region: a plane through both legs of a U gives two separate faces but a
  // single entity.
  OdDbShapeAccess::setShape(*sectionRegion, qvoda::gatherSubShapes(common, TopAbs_FACE));
  return eOk;
}

OdResult OdDbSurface::sliceByPlane(const OdGePlane& plane, OdDbSurface*& negHalfSurface, OdDbSurface*& newSurface) {
  negHalfSurface = newSurface = nullptr;
  if (OdDbShapeAccess::shape(*this).IsNull() || plane.normal().isZeroLength())
    return eInvalidInput;
  TopoDS_Face cutter;
  const OdResult made = qvoda::kernelCall([&] {
    cutter = planeFaceAcross(OdDbShapeAccess::shape(*this), plane);
    return eOk;
  });
  if (made != eOk)
    return made;
  return sliceSurface(*this, cutter, planeSide(plane), negHalfSurface, newSurface);
}

OdResult OdDbSurface::sliceBySurface(const OdDbSurface* slicingSurface, OdDbSurface*& negHalfSurface,
                                     OdDbSurface*& newSurface) {
  negHalfSurface = newSurface = nullptr;
  // The surface can't slice itself, as its pieces would lie on the cutter and have no side.
  if (OdDbShapeAccess::shape(*this).IsNull() || !slicingSurface || slicingSurface == this ||
      OdDbShapeAccess::shape(*slicingSurface).IsNull())
    return eInvalidInput;
  const TopoDS_Shape& cutter = OdDbShapeAccess::shape(*slicingSurface);
  return sliceSurface(*this, cutter, surfaceSide(cutter), negHalfSurface, newSurface);
}

OdResult OdDbSurface::getSection(const OdGePlane& plane, std::vector<OdDbEntity*>& sectionCurves) const {
  if (OdDbShapeAccess::shape(*this).IsNull() || plane.normal().isZeroLength())
    return eInvalidInput;
  TopoDS_Face cutter;
  const OdResult made = qvoda::kernelCall([&] {
    cutter = planeFaceAcross(OdDbShapeAccess::shape(*this), plane);
    return eOk;
  });
  if (made != eOk)
    return made;
  TopoDS_Shape edges;
  const OdResult result = qvoda::sectionShape(OdDbShapeAccess::shape(*this), cutter, edges);
  if (result != eOk)
    return result;
  // Curves gather in a local list, so a failure part way can delete them and leave the caller's
  // list as it was.
  std::vector<OdDbEntity*> curves;
  const OdResult listed = qvoda::kernelCall([&] {
    for (TopExp_Explorer it(edges, TopAbs_EDGE); it.More(); it.Next())
      if (OdDbEntity* curve = qvoda::curveOfEdge(TopoDS::Edge(it.Current())))
        curves.push_back(curve);
    return eOk;
  });
  if (listed != eOk) {
    for (OdDbEntity* curve : curves)
      delete curve;
    return listed;
  }
  // Also reached when there are edges but curveOfEdge made no entity from them.
  if (curves.empty())
    return eSectionMissesObject;
  // Appends to what the caller already holds; the new entities are the caller's to delete.
  sectionCurves.insert(sectionCurves.end(), curves.begin(), curves.end());
  return eOk;
}
