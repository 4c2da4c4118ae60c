#include "oda/GeCurve3d.h"

#include "CurveGeometry.h"

OdGeCurve3d::OdGeCurve3d(const OdGeCurveGeometry& geometry)
    : m_geometry(std::make_unique<OdGeCurveGeometry>(geometry)) {}

OdGeCurve3d::OdGeCurve3d(const OdGeCurve3d& other)
    : m_geometry(std::make_unique<OdGeCurveGeometry>(*other.m_geometry)) {}

OdGeCurve3d& OdGeCurve3d::operator=(const OdGeCurve3d& other) {
  *m_geometry = *other.m_geometry;
  return *this;
}

OdGeCurve3d::~OdGeCurve3d() = default;

double OdGeCurve3d::paramOf(const OdGePoint3d& point, const OdGeTol&) const {
  double param = m_geometry->first;
  qvoda::nearestParam(*m_geometry, qvoda::toPnt(point), false, param);
  return param;
}

OdGePoint3d OdGeCurve3d::evalPoint(double param) const {
  return qvoda::fromPnt(m_geometry->curve->Value(param));
}
