/*
 * Draws bodies as a view shows them, by hidden line removal, and gives the visible and hidden
 * edges as new curve entities. oddbFlatProjection checks the view and gathers copies of the bodies
 * into one compound, so that they can hide each other. projectBodies then runs the exact or the
 * mesh method and turns the resulting edges into curves. Those lie flat in the view's own
 * coordinates, and viewFrameToWorld builds the matrix back to the world from the same viewFrame,
 * so the two must keep agreeing.
 */
#include "oda/DbFlatProjection.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <BRepLib.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "FlatProjection.h"
#include "KernelGuard.h"
#include "PlannedFaults.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "oda/Db3dSolid.h"
#include "oda/DbSubDMesh.h"

namespace {

bool finite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Working copies of the entities' bodies in one compound: adding a shape to
// a compound marks it as no longer free, and meshing writes triangulations
// into it, so the stored shapes never go in. A mesh counts as the solid it
// converts to.
TopoDS_Compound bodiesOf(const OdArray<OdDbEntity*>& entities) {
  TopoDS_Compound bodies;
  BRep_Builder builder;
  builder.MakeCompound(bodies);
  for (OdDbEntity* entity : entities) {
    if (auto* mesh = odrxCast<OdDbSubDMesh>(entity)) {
      OdDb3dSolid* solid = nullptr;
      // The conversion makes a new solid, which is freed at the end of this block, after its shape
      // has been copied. A mesh that doesn't convert is left out and raises no error.
      if (mesh->convertToSolid(false, true, solid) == eOk && solid) {
        std::unique_ptr<OdDb3dSolid> owned(solid);
        if (const TopoDS_Shape* shape = odBodyShapeOf(solid); shape && !shape->IsNull())
          builder.Add(bodies, qvoda::workingCopy(*shape));
      }
      continue;
    }
    // An entity without a body shape is skipped. If none has one, the compound stays empty and the
    // projection succeeds with no curves.
    if (const TopoDS_Shape* shape = odBodyShapeOf(entity); shape && !shape->IsNull())
      builder.Add(bodies, qvoda::workingCopy(*shape));
  }
  return bodies;
}

// The view's frame: Z towards the eye, X to the right (world X for a view
// along world Z, else square to world Z), origin at the centre.
gp_Ax2 viewFrame(const OdDbFlatProjectionView& view) {
  const OdGeVector3d dir = view.viewDirection.normal();
  // For a view from the front, direction (0, -1, 0), the product is (1, 0, 0), so world X runs
  // right and world Z up. Looking straight up or down makes it zero, and gp_Dir can't be built
  // from a zero vector, hence the fallback.
  OdGeVector3d right = OdGeVector3d(0, 0, 1).crossProduct(dir);
  if (right.isZeroLength())
    right = OdGeVector3d(1, 0, 0);
  return gp_Ax2(gp_Pnt(view.centre.x, view.centre.y, view.centre.z), gp_Dir(dir.x, dir.y, dir.z),
                gp_Dir(right.x, right.y, right.z));
}

// The compounds of one side (visible or hidden) a result gives.
template <class ToShape>
std::vector<TopoDS_Shape> sideCompounds(ToShape& toShape, bool visible, bool tangentEdges) {
  std::vector<TopoDS_Shape> compounds;
  if (visible) {
    // Sharp edges and silhouettes come in separate compounds. The smooth edges, where faces meet
    // tangentially, are a third and are added only on request. A compound may be null when there
    // is nothing of its kind; curvesOf skips those.
    compounds = {toShape.VCompound(), toShape.OutLineVCompound()};
    if (tangentEdges)
      compounds.push_back(toShape.Rg1LineVCompound());
  } else {
    compounds = {toShape.HCompound(), toShape.OutLineHCompound()};
    if (tangentEdges)
      compounds.push_back(toShape.Rg1LineHCompound());
  }
  return compounds;
}

struct Sides {
  std::vector<TopoDS_Shape> visible, hidden;
};

Sides exactProjection(const TopoDS_Shape& bodies, const gp_Ax2& frame, const OdDbFlatProjectionView& view) {
  Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
  algo->Add(bodies);
  algo->Projector(HLRAlgo_Projector(frame));
  // The order matters: the projector must be set before Update computes the outlines in that view,
  // and Hide works on what Update made. Only then can the result be read by side.
  algo->Update();
  algo->Hide();
  HLRBRep_HLRToShape toShape(algo);
  Sides sides{sideCompounds(toShape, true, view.tangentEdges), {}};
  // The hidden side stays empty unless the view asks for it, which leaves the caller's hidden list
  // without additions.
  if (view.hiddenLines)
    sides.hidden = sideCompounds(toShape, false, view.tangentEdges);
  return sides;
}

Sides meshProjection(const TopoDS_Shape& bodies, const gp_Ax2& frame, const OdDbFlatProjectionView& view) {
  Bnd_Box box;
  BRepBndLib::Add(bodies, box);
  // The mesh's tolerance follows the size of the bodies: a box diagonal of 200 allows a deviation
  // of 0.2, so small and large models get similar detail. An empty box has no extent, so 1.0
  // stands in.
  const double size = box.IsVoid() ? 1.0 : std::sqrt(box.SquareExtent());
  // The poly algorithm reads the triangles stored on the faces, so meshing has to come before
  // Load. The 0.1 is the angular tolerance in radians.
  BRepMesh_IncrementalMesh(bodies, size * 1e-3, false, 0.1);
  Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
  algo->Load(bodies);
  algo->Projector(HLRAlgo_Projector(frame));
  algo->Update();
  HLRBRep_PolyHLRToShape toShape;
  toShape.Update(algo);
  Sides sides{sideCompounds(toShape, true, view.tangentEdges), {}};
  if (view.hiddenLines)
    sides.hidden = sideCompounds(toShape, false, view.tangentEdges);
  return sides;
}

// Curves are added behind those already in the list. An edge for which curveOfEdge gives null is
// left out without failing the rest.
void curvesOf(const std::vector<TopoDS_Shape>& compounds, std::vector<std::unique_ptr<OdDbEntity>>& curves) {
  for (const TopoDS_Shape& compound : compounds) {
    if (compound.IsNull())
      continue;
    // The results' edges lie in the view plane; those made from the
    // projection's plane curves get their 3D curves here.
    BRepLib::BuildCurves3d(compound);
    for (TopExp_Explorer it(compound, TopAbs_EDGE); it.More(); it.Next())
      if (OdDbEntity* curve = qvoda::curveOfEdge(TopoDS::Edge(it.Current())))
        curves.emplace_back(curve);
  }
}

}  // namespace

namespace qvoda {

void projectBodies(const TopoDS_Shape& bodies, const OdDbFlatProjectionView& view,
                   std::vector<std::unique_ptr<OdDbEntity>>& visible,
                   std::vector<std::unique_ptr<OdDbEntity>>& hidden) {
  // Bodies without a single edge skip the hidden line algorithms and leave both lists as they
  // were.
  if (!TopExp_Explorer(bodies, TopAbs_EDGE).More())
    return;
  const gp_Ax2 frame = viewFrame(view);
  const Sides sides = view.smooth ? meshProjection(bodies, frame, view) : exactProjection(bodies, frame, view);
  curvesOf(sides.visible, visible);
  curvesOf(sides.hidden, hidden);
}

OdGeMatrix3d viewFrameToWorld(const OdDbFlatProjectionView& view) {
  const gp_Ax2 frame = viewFrame(view);
  const gp_Dir x = frame.XDirection(), y = frame.YDirection(), z = frame.Direction();
  OdGeMatrix3d matrix;
  // A flat point (x, y, 0) lands at the centre plus x along the frame's X and y along its Y. For
  // direction (0, -1, 0) and centre (10, 0, 0), the flat point (2, 3, 0) becomes (12, 0, 3).
  matrix.setCoordSystem(view.centre, OdGeVector3d(x.X(), x.Y(), x.Z()), OdGeVector3d(y.X(), y.Y(), y.Z()),
                        OdGeVector3d(z.X(), z.Y(), z.Z()));
  return matrix;
}

}  // namespace qvoda

OdResult oddbFlatProjection(const OdArray<OdDbEntity*>& entities, const OdDbFlatProjectionView& view,
                            OdArray<OdDbEntity*>& visible, OdArray<OdDbEntity*>& hidden) {
  // The frame needs a real direction and centre, so this has to come before any kernel work.
  if (!finite(view.viewDirection) || view.viewDirection.isZeroLength() || !finite(view.centre))
    return eInvalidInput;
  if (qvoda::plannedStepFailure())
    return eGeneralModelingFailure;
  // The curves are owned here while the kernel works. If it fails halfway, those already made are
  // freed and the caller's arrays stay unchanged.
  std::vector<std::unique_ptr<OdDbEntity>> front, behind;
  const OdResult result = qvoda::kernelCall([&] {
    qvoda::projectBodies(bodiesOf(entities), view, front, behind);
    return eOk;
  });
  if (result != eOk)
    return result;
  // Nothing can turn into an error result after this point, so ownership passes to the caller's
  // arrays.
  for (auto& curve : front)
    visible.append(curve.release());
  for (auto& curve : behind)
    hidden.append(curve.release());
  return eOk;
}
