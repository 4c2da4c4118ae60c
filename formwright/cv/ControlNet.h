// The geometry the control-vertex jigs share: the point of a curve or
// surface under the cursor (seen along the view direction), the control
// polygon of a spline, where a point of the spline falls on that polygon,
// which control point a polygon point belongs to, and for NURBS surfaces
// one spline and polygon per net line and the row an insertion would add.
// A surface's net line of U index i runs in V through CV(i, 0..numV-1);
// with alongU a row runs in U (one point per U index) at a V parameter.
// Everything made is outside any database; nothing is printed.
#pragma once
#include <vector>

#include "oda/Db3dPolyline.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSpline.h"

bool pointOnCurveUnderCursor(const OdDbEntity* curve, const OdGePoint3d& cursor, OdGePoint3d& point);
bool pointOnSurfaceUnderCursor(const OdDbSurface* surface, const OdGePoint3d& cursor, OdGePoint3d& point);
// A new polygon (the caller's) through the spline's control points, the
// first repeated at the end of a closed spline; its vertices are appended
// to points. False without control points.
bool buildControlPolygon(const OdDbSpline* spline, OdDb3dPolyline*& polygon, OdGePoint3dArray& points);
// Where the line through the spline point along its second derivative
// meets the polygon, the meeting nearest the point.
bool normalLineCandidate(const OdDbSpline* spline, const OdGePoint3d& point, const OdDb3dPolyline* polygon,
                         OdGePoint3d& candidate);
// The polygon's point as far along it, proportionally, as the spline point
// is along the spline.
bool arcLengthCandidate(const OdDbSpline* spline, const OdGePoint3d& point, const OdDb3dPolyline* polygon,
                        OdGePoint3d& candidate);
// The normal-line candidate when it falls on the same polygon segment as
// the arc-length one, else the arc-length one; the arc-length one's
// success.
bool chooseCandidate(const OdDbSpline* spline, const OdGePoint3d& point, const OdDb3dPolyline* polygon,
                     OdGePoint3d& candidate);
// The control point the polygon point belongs to: the nearer end of the
// first segment holding it (the lower on a tie); -1 for none.
int controlPointIndexAt(const OdDbSpline* spline, const OdGePoint3d& point);
// The net splines of the U indexes (alongU) or of the V indexes, and their
// polygons in the same order. The arrays own what they hold.
bool buildNetSplines(bool alongU, const OdDbNurbSurface* surface, std::vector<OdDbSpline*>& splines);
bool buildNetPolygons(const std::vector<OdDbSpline*>& splines, std::vector<OdDb3dPolyline*>& polygons);
// The row an insertion at the surface point adds, with the degree, kind
// and knots of the direction it runs in.
bool computeInsertRow(const OdDbNurbSurface* surface, const OdGePoint3d& point, bool alongU, int& degree,
                      bool& rational, bool& closed, bool& periodic, OdGePoint3dArray& points, OdGeDoubleArray& knots,
                      OdGeDoubleArray& weights);
// Appends the control points of the row at the index: CV(i, index) for
// every U index when alongU, else CV(index, j) for every V index.
bool collectControlRow(const OdDbNurbSurface* surface, bool alongU, int index, OdGePoint3dArray& points);
// Deletes what the arrays own and empties them.
void deleteNet(std::vector<OdDbSpline*>& splines, std::vector<OdDb3dPolyline*>& polygons);
