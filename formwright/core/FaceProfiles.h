// 3D faces, traces and 2D solids as profiles: their distinct corners and
// whether those make a usable outline, and polylines through points.
#pragma once
#include "oda/DbEntity.h"
#include "oda/DbPolyline.h"
#include "oda/OdArray.h"

// The distinct corners of a 3D face (vertices 0-3), a trace or a 2D solid
// (points 0, 1, 3, 2: round their outline), in that order, and whether
// they lie on one line, in one plane and make an outline that does not
// cross itself. normal (when given) takes the face's plane normal or the
// entity's normal. False for no entity or fewer than three distinct
// corners; true with no points for any other entity.
bool getProfileFromFace(const OdDbEntity* entity, OdArray<OdGePoint3d>& points, bool& collinear, bool& planar,
                        bool& validRegion, OdGeVector3d* normal);
// How a command names a face that outlines no area.
struct FaceOutlineMessages {
  unsigned nonPlanarId;
  const wchar_t* nonPlanar;
  unsigned invalidId;
  const wchar_t* invalid;
};
enum class FaceOutline { kNotAFace, kUsable, kUnusable };
// The distinct corners and plane normal of a 3D face, trace or 2D solid as
// getProfileFromFace gives them; kUnusable, with the message printed, when
// they lie on one line, not in one plane or cross themselves.
FaceOutline faceOutlineCorners(const OdDbEntity* entity, const FaceOutlineMessages& messages,
                               OdArray<OdGePoint3d>& points, OdGeVector3d& normal);
// No points are not collinear; one or two are.
bool isPointsCollinear(const OdArray<OdGePoint3d>& points);
// No points are not planar; up to three are.
bool isPointsPlanar(const OdArray<OdGePoint3d>& points);
// A new lightweight polyline (the caller's, in no database) through the
// world points in the plane of the normal; null for fewer than two points
// or a zero normal.
OdDbPolyline* createPolylineFromPoints(const OdArray<OdGePoint3d>& points, const OdGeVector3d& normal,
                                       const bool* closed);
