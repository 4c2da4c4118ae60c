// A region: a bounded planar area kept by the modeller behind a private
// implementation.
#pragma once
#include <memory>
#include <vector>

#include "oda/DbBoolOperType.h"
#include "oda/DbEntity.h"
#include "oda/RxObject.h"

class QVODA_API OdDbRegion : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbRegion);

public:
  OdDbRegion();
  ~OdDbRegion() override;

  // Makes one region from each outer closed planar loop that the curves
  // form: closed curves on their own, open ones joined end to end; a loop
  // inside another in its plane becomes a hole of it. The regions are new
  // and belong to the caller. eInvalidInput (and no region) when a curve is
  // not bounded, a curve is left over that closes no loop, or a loop is not
  // planar.
  static OdResult createFromCurves(const std::vector<OdDbEntity*>& curves, std::vector<OdDbRegion*>& regions);

  bool isNull() const;
  // The area inside the outer loops less the holes; eInvalidInput for an
  // empty region.
  OdResult getArea(double& area) const;
  // A region of several separate areas breaks into one region per area; a
  // region of one area into its boundary curves (lines, arcs, circles,
  // ellipses, splines), outer loop first. The pieces are new and belong
  // to the caller.
  OdResult explode(std::vector<OdDbEntity*>& entitySet) const override;
  // eInvalidInput for an empty region.
  OdResult getNormal(OdGeVector3d& normal) const;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return !isNull(); }
  // Area properties in the plane coordinate system of origin, xAxis and
  // yAxis (which must lie in the region's plane): the moments about its
  // axes, the principal moments and axes through the centroid and the
  // extents. eInvalidInput for an empty region or axes off its plane.
  OdResult getAreaProp(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                       double& perimeter, double& area, OdGePoint2d& centroid, double momInertia[2],
                       double& prodInertia, double prinMoments[2], OdGeVector2d prinAxes[2],
                       double radiiGyration[2], OdGePoint2d& extentsLow, OdGePoint2d& extentsHigh) const;
  // Unites, intersects or subtracts the other region, which must lie in
  // this region's plane, into this one. On eOk this region holds the
  // result (empty when nothing is left) and the other is used up (empty);
  // on failure both stay as they were. eNotApplicable for regions of
  // different planes, eInvalidInput for a missing or empty operand.
  OdResult booleanOper(OdDb::BoolOperType operation, OdDbRegion* otherRegion);

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  struct Shape;
  friend struct OdDbShapeAccess;
  std::unique_ptr<Shape> m_shape;
};

// Explodes the region as OdDbRegion::explode does.
QVODA_API OdResult oddbExplodeRegion(const OdDbRegion* region, std::vector<OdDbEntity*>& entitySet);

// Regions from whatever closed planar loops the entities form (curves,
// joined end to end where they meet, and the outlines of 3D faces, traces
// and 2D solids), holes inside outer loops as createFromCurves makes them;
// entities that close no loop are left out. For each region, usedCurves
// (when given) gets the entities that went into it. The regions are new
// and belong to the caller. eInvalidInput when no region comes out.
QVODA_API OdResult oddbCreateFromCurves(const std::vector<OdDbEntity*>& curves, std::vector<OdDbRegion*>& regions,
                                        std::vector<std::vector<OdDbEntity*>>* usedCurves);
