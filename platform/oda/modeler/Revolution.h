// Revolving profiles about an axis: what solids and revolved surfaces
// share.
#pragma once
#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>

#include "oda/DbEntity.h"

namespace qvoda {

// A profile as the modeller sees it, with what the revolve check says of
// it.
struct RevolveProfile {
  // The curve's wire, or the faces of a region or surface.
  TopoDS_Shape shape;
  bool isCurve = false;
  bool closed = false;
  bool planar = false;
  bool endsOnAxis = false;
};

// eInvalidInput for an entity that is no bounded curve, region or surface,
// or that crosses the axis, or a closed profile square to the axis.
OdResult revolveProfileOf(OdDbEntity* entity, const gp_Ax1& axis, RevolveProfile& profile);
// The area a solid revolves from the profile: a closed planar curve's
// face, an open curve closed along the axis between its ends, the faces of
// a region or planar surface; null for anything else.
TopoDS_Shape solidProfile(const RevolveProfile& profile);
// The edges a surface revolves from: the curve, or a region's or surface's
// edges.
TopoDS_Shape surfaceProfile(const RevolveProfile& profile);
// The profile turned by startAngle about the axis, then swept through
// revAngle (a whole turn or more: a full revolution; negative: the other
// way). eInvalidInput for a zero angle, eGeneralModelingFailure when the
// modeller fails or, with wantSolid, makes no valid solid.
OdResult revolveShape(const TopoDS_Shape& profile, const gp_Ax1& axis, double revAngle, double startAngle,
                      bool wantSolid, TopoDS_Shape& made);

}  // namespace qvoda
