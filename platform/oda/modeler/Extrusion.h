// Extrusion of planar profiles along a vector, straight or tapered: the
// modeller's side that solids and surfaces share.
#pragma once
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec.hxx>

#include "CurveGeometry.h"
#include "oda/DbSweepOptions.h"

namespace qvoda {

// The geometry of a curve entity; false for anything else or a curve of
// none.
bool curveGeometryOf(OdDbEntity* entity, OdGeCurveGeometry& geometry);

// What a profile entity stands for: a planar area (a closed planar curve,
// a region, a surface's faces) or a wire (any other curve). Without
// wantArea every profile is its wires: a curve its own, a region or
// surface the loops round its faces.
enum class ProfileShape { kNone, kArea, kWire };
ProfileShape profileShapeOf(OdDbEntity* entity, TopoDS_Shape& shape, bool wantArea = true);

// The closed planar wire grown outward by distance (drawn in when
// negative); a null wire when the offset is not one closed wire.
TopoDS_Wire offsetWire(const TopoDS_Wire& wire, double distance);

// The profile moved along the vector, its outline drawn in by
// |vector| tan(draftAngle) at the far end (out for a negative angle).
// Areas become solids, wires (closed ones only when tapered) surfaces.
// eOk with the shape, eInvalidInput for a zero vector, eNotImplementedYet
// for a tapered open wire, eGeneralModelingFailure when the modeller
// fails or the taper closes the outline.
OdResult extrudeProfile(const TopoDS_Shape& profile, const gp_Vec& vector, double draftAngle, TopoDS_Shape& made);

// The profile (a planar face, or a planar wire for a surface) swept along
// the path curve as the options say; a face makes a solid, a wire a
// surface. A draft angle draws the outline in by the path's length times
// its tangent by the path's end (a closed profile only, and neither with
// a twist nor a scale: eNotImplementedYet). eInvalidInput for a profile in
// no plane or a path that can't be one.
OdResult sweepProfile(const TopoDS_Shape& profile, OdDbEntity* pathEntity, OdDbSweepOptions& sweepOptions,
                      TopoDS_Shape& made);

}  // namespace qvoda
