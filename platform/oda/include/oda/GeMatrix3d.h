#pragma once
#include "oda/GePoint3d.h"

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
  // From the object coordinate system of that normal (the drawing format's
  // arbitrary-axis rule) to the world.
  static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
  // Throws OdError(eInvalidInput) for a singular matrix.
  OdGeMatrix3d inverse() const;
  bool isEqualTo(const OdGeMatrix3d& other, const OdGeTol& tol = OdGeContext::gTol) const;

  OdGeMatrix3d operator*(const OdGeMatrix3d& right) const;
  OdGeMatrix3d& preMultBy(const OdGeMatrix3d& left) { return *this = left * *this; }
  OdGeMatrix3d& postMultBy(const OdGeMatrix3d& right) { return *this = *this * right; }
};
