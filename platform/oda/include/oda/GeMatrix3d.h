#pragma once
#include "oda/GePoint3d.h"

class OdGePlane;

// Affine transform of 3D space; entry[row][column], points are columns.
class QVODA_API OdGeMatrix3d {
public:
  double entry[4][4];

  OdGeMatrix3d();
  static const OdGeMatrix3d kIdentity;

  OdGeMatrix3d& setToIdentity();
  OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                               const OdGeVector3d& yAxis, const OdGeVector3d& zAxis);
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                      OdGeVector3d& zAxis) const;
  OdGeMatrix3d& setToTranslation(const OdGeVector3d& offset);
  static OdGeMatrix3d translation(const OdGeVector3d& offset);
  // Turns by angle (radians, right hand) about the axis through center.
  OdGeMatrix3d& setToRotation(double angle, const OdGeVector3d& axis,
                              const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis,
                               const OdGePoint3d& center = OdGePoint3d::kOrigin);
  // The reflection in the plane.
  static OdGeMatrix3d mirroring(const OdGePlane& plane);
  // Takes the XY plane to the plane of that normal through the origin, its X
  // axis by the arbitrary-axis rule (OdGeVector3d::perpVector).
  static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
  // The same, moved to the plane's point.
  static OdGeMatrix3d planeToWorld(const OdGePlane& plane);
  // The inverse of planeToWorld: the plane of that normal through the
  // origin onto the XY plane.
  static OdGeMatrix3d worldToPlane(const OdGeVector3d& normal);
  OdGePoint3d getCsOrigin() const;
  OdGeVector3d getCsXAxis() const;
  OdGeVector3d getCsYAxis() const;
  OdGeVector3d getCsZAxis() const;
  // Scales uniformly by factor about center.
  static OdGeMatrix3d scaling(double factor, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  // The three axis columns are orthogonal and of one length (a rigid motion
  // with a uniform, possibly mirroring, scale).
  bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  // The length of the X axis column: the scale of a uniformly scaled matrix.
  double scale() const;
  double det() const;
  // Throws OdError(eInvalidInput) for a singular matrix.
  OdGeMatrix3d inverse() const;
  bool isEqualTo(const OdGeMatrix3d& other, const OdGeTol& tol = OdGeContext::gTol) const;

  OdGeMatrix3d operator*(const OdGeMatrix3d& right) const;
  OdGeMatrix3d& preMultBy(const OdGeMatrix3d& left) { return *this = left * *this; }
  OdGeMatrix3d& postMultBy(const OdGeMatrix3d& right) { return *this = *this * right; }
};
