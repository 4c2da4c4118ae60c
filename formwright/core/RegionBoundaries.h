// The boundary of a region or surface as closed curves, and the joining of
// open curves into closed polylines and splines that it uses. Work lists
// hold curves outside any database that belong to the function holding
// the list: a curve a join takes from the list is freed by the join.
#pragma once
#include <vector>

#include "oda/DbCurve.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"

// Appends the closed boundary loops of a region or surface (new curves,
// owned by the caller) to curves: closed curves as the explode gives them,
// open edges joined end to end into closed lightweight polylines when they
// are coplanar lines and arcs, else into closed splines. False, curves
// unchanged, for anything else, an entity that doesn't explode, edges that
// close no loop or no loop at all.
bool getRegionBoundaryCurves(const OdDbEntity* entity, std::vector<OdDbEntity*>& curves);

// The options record callers pass; every flag is false in every caller,
// and none changes what the loops are.
struct RegionBoundaryOptions {
  bool flags[4] = {false, false, false, false};
};
bool getRegionBoundaryCurves(const RegionBoundaryOptions& options, const OdDbEntity* entity,
                             std::vector<OdDbEntity*>& curves);

// The normal of a set of lines and arcs and whether they lie in one plane
// with it: two curves take the first arc's normal (two lines: RTERROR);
// three or more the normal of the first two chords, checked against every
// arc's normal and every line's chord. RTNORM, or RTERROR for ends that
// can't be read.
int getCurvesNormal(const std::vector<OdDbCurve*>& curves, OdGeVector3d& normal, bool& planar);
// A two-vertex polyline in the plane of the normal for a line or arc whose
// chord lies in that plane (an arc's own normal along it); null otherwise.
OdDbPolyline* curveToPolyline(const OdDbCurve* curve, const OdGeVector3d& normal);
// Appends the curve at the polyline's end (or start) where the curve's
// start (or end) is the joint; closes the polyline when it comes back to
// its start. RTNORM or RTERROR.
int appendCurveToPolyline(OdDbPolyline* polyline, const OdDbCurve* curve, bool atStart, bool curveStartIsJoint);
// A closed polyline joined from curves of the list, or null (the list then
// emptied and freed); a polyline closed before the list runs out leaves
// the rest for the next call.
OdDbPolyline* joinIntoPolyline(std::vector<OdDbCurve*>& curves, const OdGeVector3d& normal);
// The same for splines of any curves.
int appendCurveToSpline(OdDbSpline*& spline, const OdDbCurve* curve, bool atStart, bool reverseCurve);
OdDbSpline* joinIntoSpline(std::vector<OdDbCurve*>& curves);
// Joins the second spline to the end of the first, whose data change.
bool joinSplines(OdDbSpline* spline, const OdDbSpline* second);
