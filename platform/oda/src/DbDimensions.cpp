// Dimensions and what each kind measures.
#include <cmath>

#include "Builtin.h"
#include "DbPlane.h"
#include "oda/Db2LineAngularDimension.h"
#include "oda/Db3PointAngularDimension.h"
#include "oda/DbAlignedDimension.h"
#include "oda/DbDiametricDimension.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbOrdinateDimension.h"
#include "oda/DbRadialDimension.h"
#include "oda/DbRotatedDimension.h"

// The base passes nullptr where the concrete kinds pass odNewBuiltin, so it has no factory of its
// own. All of them share the name DIMENSION, which leaves the AcDb name to tell one kind from
// another.
ODRX_BUILTIN_MEMBERS_NAMED(OdDbDimension, OdDbEntity, nullptr, L"AcDbDimension", L"DIMENSION")
ODRX_BUILTIN_MEMBERS_NAMED(OdDb2LineAngularDimension, OdDbDimension, odNewBuiltin<OdDb2LineAngularDimension>,
                           L"AcDb2LineAngularDimension", L"DIMENSION")
ODRX_BUILTIN_MEMBERS_NAMED(OdDb3PointAngularDimension, OdDbDimension, odNewBuiltin<OdDb3PointAngularDimension>,
                           L"AcDb3PointAngularDimension", L"DIMENSION")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbAlignedDimension, OdDbDimension, odNewBuiltin<OdDbAlignedDimension>,
                           L"AcDbAlignedDimension", L"DIMENSION")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbRotatedDimension, OdDbDimension, odNewBuiltin<OdDbRotatedDimension>,
                           L"AcDbRotatedDimension", L"DIMENSION")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbDiametricDimension, OdDbDimension, odNewBuiltin<OdDbDiametricDimension>,
                           L"AcDbDiametricDimension", L"DIMENSION")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbRadialDimension, OdDbDimension, odNewBuiltin<OdDbRadialDimension>,
                           L"AcDbRadialDimension", L"DIMENSION")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbOrdinateDimension, OdDbDimension, odNewBuiltin<OdDbOrdinateDimension>,
                           L"AcDbOrdinateDimension", L"DIMENSION")

OdResult OdDbDimension::measurement(double&) const {
  // The base has no measured points, so it reports that and leaves the caller's value untouched;
  // each kind below overrides this with its own rule.
  return eNotApplicable;
}

OdResult OdDbDimension::getDimstyleData(OdDbDimStyleTableRecord* record) const {
  return odGetDimstyleData(*this, record);
}

void OdDbDimension::setDimstyleData(const OdDbDimStyleTableRecord* record) {
  // A null record leaves the dimension's variables as they were.
  if (record)
    odCopyDimVars(*record, *this);
}

// The plane runs through the text position along the stored normal; the points being measured play
// no part in it.
OdResult OdDbDimension::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(m_textPosition, m_normal, plane, planarity);
}

// Chains the dimension's own fields and its style variables into one list, because the filing
// macro takes a single list.
#define ODDB_DIMENSION_ALL_FIELDS(X) ODDB_DIMENSION_FIELDS(X) ODDB_DIMVARS(X)
ODDB_DEFINE_FILING(OdDbDimension, OdDbEntity, ODDB_DIMENSION_ALL_FIELDS)

namespace {
// The angle between two directions, in [0, pi]; eDegenerateGeometry for a
// zero direction.
OdResult angleBetween(const OdGeVector3d& a, const OdGeVector3d& b, double& value) {
  // A zero vector has no direction to normalise, so this test must come first. The value stays
  // unset on this return.
  if (a.isZeroLength() || b.isZeroLength())
    return eDegenerateGeometry;
  double cosine = a.normal().dotProduct(b.normal());
  // Rounding can carry the dot product of two parallel unit vectors slightly past 1, where acos
  // gives NaN; the clamp keeps it in range.
  value = std::acos(std::max(-1.0, std::min(1.0, cosine)));
  return eOk;
}
}  // namespace

// Each line is taken from its start to its end, so swapping the ends of one line turns an angle a
// into pi - a. Directions (1,0) and (-1,1) measure 135 degrees, while (1,0) and (1,-1) measure 45.
OdResult OdDb2LineAngularDimension::measurement(double& value) const {
  return angleBetween(m_xLine1End - m_xLine1Start, m_xLine2End - m_xLine2Start, value);
}

// Both directions start at the centre point, so a line point that coincides with it gives
// eDegenerateGeometry.
OdResult OdDb3PointAngularDimension::measurement(double& value) const {
  return angleBetween(m_xLine1Point - m_centerPoint, m_xLine2Point - m_centerPoint, value);
}

OdResult OdDbAlignedDimension::measurement(double& value) const {
  // This is the full distance in space, with no projection to the dimension's plane.
  value = m_xLine1Point.distanceTo(m_xLine2Point);
  return eOk;
}

OdResult OdDbRotatedDimension::measurement(double& value) const {
  // Along the rotation's direction in the dimension's plane.
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis, zAxis;
  OdGeMatrix3d::planeToWorld(normal()).getCoordSystem(origin, xAxis, yAxis, zAxis);
  // The rotation, in radians, turns from the plane's x axis towards its y axis: 0 measures along x
  // and pi/2 along y.
  OdGeVector3d along = xAxis * std::cos(m_rotation) + yAxis * std::sin(m_rotation);
  // From (0,0) to (3,4), rotation 0 measures 3 and pi/2 measures 4. The absolute value makes the
  // order of the points irrelevant.
  value = std::fabs((m_xLine2Point - m_xLine1Point).dotProduct(along));
  return eOk;
}

OdResult OdDbDiametricDimension::measurement(double& value) const {
  // The two points are the ends of the diameter, so no centre is needed.
  value = m_chordPoint.distanceTo(m_farChordPoint);
  return eOk;
}

OdResult OdDbRadialDimension::measurement(double& value) const {
  value = m_center.distanceTo(m_chordPoint);
  return eOk;
}

OdResult OdDbOrdinateDimension::measurement(double& value) const {
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis, zAxis;
  OdGeMatrix3d::planeToWorld(normal()).getCoordSystem(origin, xAxis, yAxis, zAxis);
  // Just one coordinate of the offset from the origin point counts. A defining point (7,2) with
  // origin (5,5) measures 2 along x, or 3 along y once the sign is dropped.
  value = std::fabs((m_definingPoint - m_origin).dotProduct(m_isUsingXAxis ? xAxis : yAxis));
  return eOk;
}

ODDB_DEFINE_FILING(OdDb2LineAngularDimension, OdDbDimension, ODDB_2LINEANGULAR_DIMENSION_FIELDS)
ODDB_DEFINE_FILING(OdDb3PointAngularDimension, OdDbDimension, ODDB_3POINTANGULAR_DIMENSION_FIELDS)
ODDB_DEFINE_FILING(OdDbAlignedDimension, OdDbDimension, ODDB_ALIGNED_DIMENSION_FIELDS)
ODDB_DEFINE_FILING(OdDbRotatedDimension, OdDbDimension, ODDB_ROTATED_DIMENSION_FIELDS)
ODDB_DEFINE_FILING(OdDbDiametricDimension, OdDbDimension, ODDB_DIAMETRIC_DIMENSION_FIELDS)
ODDB_DEFINE_FILING(OdDbRadialDimension, OdDbDimension, ODDB_RADIAL_DIMENSION_FIELDS)
ODDB_DEFINE_FILING(OdDbOrdinateDimension, OdDbDimension, ODDB_ORDINATE_DIMENSION_FIELDS)
