// Tolerances, lights and viewports.
#include <cmath>

#include "Builtin.h"
#include "DbPlane.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbFcf.h"
#include "oda/DbLight.h"
#include "oda/DbViewport.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbFcf, OdDbEntity, odNewBuiltin<OdDbFcf>, L"AcDbFcf", L"TOLERANCE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLight, OdDbEntity, odNewBuiltin<OdDbLight>, L"AcDbLight", L"LIGHT")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbViewport, OdDbEntity, odNewBuiltin<OdDbViewport>, L"AcDbViewport", L"VIEWPORT")

OdResult OdDbFcf::getDimstyleData(OdDbDimStyleTableRecord* record) const {
  return odGetDimstyleData(*this, record);
}

void OdDbFcf::setDimstyleData(const OdDbDimStyleTableRecord* record) {
  // Without a record the tolerance keeps the overrides it has.
  if (record)
    odCopyDimVars(*record, *this);
}

OdResult OdDbFcf::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(m_location, m_normal, plane, planarity);
}

// ODDB_DEFINE_FILING takes one list, so the two are joined. Their order is the order in which
// values are stored, and changing it would misread data already written.
#define ODDB_FCF_ALL_FIELDS(X) ODDB_FCF_FIELDS(X) ODDB_DIMVARS(X)
ODDB_DEFINE_FILING(OdDbFcf, OdDbEntity, ODDB_FCF_ALL_FIELDS)

namespace {
// The values carry no names, so odReadField has to take them back in the same order and with the
// same widths.
void odWriteField(OdDbDwgFiler* filer, const OdGiLightAttenuation& value) {
  filer->wrInt32(value.attenuationType());
  filer->wrBool(value.useLimits());
  filer->wrDouble(value.startLimit());
  filer->wrDouble(value.endLimit());
}

void odReadField(OdDbDwgFiler* filer, OdGiLightAttenuation& value) {
  value.setAttenuationType(static_cast<OdGiLightAttenuation::AttenuationType>(filer->rdInt32()));
  value.setUseLimits(filer->rdBool());
  // C++ doesn't fix the order in which arguments are evaluated. Two reads inside one call could
  // swap the limits, so the start is read on its own first.
  double start = filer->rdDouble();
  value.setLimits(start, filer->rdDouble());
}

void odWriteField(OdDbDwgFiler* filer, const OdGiShadowParameters& value) {
  filer->wrBool(value.shadowsOn());
  filer->wrInt32(value.shadowType());
  filer->wrInt32(value.shadowMapSize());
  filer->wrInt16(value.shadowMapSoftness());
}

void odReadField(OdDbDwgFiler* filer, OdGiShadowParameters& value) {
  value.setShadowsOn(filer->rdBool());
  value.setShadowType(static_cast<OdGiShadowParameters::ShadowType>(filer->rdInt32()));
  // Size and softness are stored wider than they are held, and are narrowed again to 16 and 8
  // bits.
  value.setShadowMapSize(static_cast<uint16_t>(filer->rdInt32()));
  value.setShadowMapSoftness(static_cast<uint8_t>(filer->rdInt16()));
}
}  // namespace

ODDB_DEFINE_FILING(OdDbLight, OdDbEntity, ODDB_LIGHT_FIELDS)

OdResult OdDbViewport::plotStyleSheet(const wchar_t*& name) const {
  // An empty name leaves the caller's pointer unchanged.
  if (m_plotStyleSheetName.isEmpty())
    return eKeyNotFound;
  // The pointer leads into the viewport's own string, so it must not be used once the name changes
  // or the viewport is gone.
  name = m_plotStyleSheetName.c_str();
  return eOk;
}

OdResult OdDbViewport::getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  origin = m_ucsOrigin;
  xAxis = m_ucsXAxis;
  yAxis = m_ucsYAxis;
  return eOk;
}

namespace {
// Which orthographic view looks along the direction (from the target to
// the eye), kNonOrthoView for any other direction.
OdDb::OrthographicView orthographicViewOf(const OdGeVector3d& direction) {
  struct Axis {
    OdGeVector3d vector;
    OdDb::OrthographicView view;
  };
  static const Axis axes[] = {
      {OdGeVector3d(0, 0, 1), OdDb::kTopView},  {OdGeVector3d(0, 0, -1), OdDb::kBottomView},
      {OdGeVector3d(0, -1, 0), OdDb::kFrontView}, {OdGeVector3d(0, 1, 0), OdDb::kBackView},
      {OdGeVector3d(-1, 0, 0), OdDb::kLeftView}, {OdGeVector3d(1, 0, 0), OdDb::kRightView},
  };
  // Scaling to unit length makes the distance to the eye irrelevant: (0, 0, 25) is a top view. The
  // tolerance is tight, so a direction of (0.001, 0, 1) already matches no axis.
  OdGeVector3d unit = direction.normal();
  for (const Axis& axis : axes)
    if (unit.isEqualTo(axis.vector, OdGeTol(1e-10, 1e-10)))
      return axis.view;
  return OdDb::kNonOrthoView;
}
}  // namespace

bool OdDbViewport::isUcsOrthographic(OdDb::OrthographicView& view, const OdDbDatabase*) const {
  // The cross product is the Z axis of the UCS. X (1, 0, 0) with Y (0, 0, 1) gives (0, -1, 0), the
  // front view. Turning the axes within their plane doesn't change the answer.
  OdDb::OrthographicView found = orthographicViewOf(m_ucsXAxis.crossProduct(m_ucsYAxis));
  if (found == OdDb::kNonOrthoView)
    return false;
  // The out value is written just on success; otherwise the caller's value stays.
  view = found;
  return true;
}

bool OdDbViewport::isViewOrthographic(OdDb::OrthographicView& view) const {
  // The view direction alone decides, so a twisted view still counts as orthographic.
  OdDb::OrthographicView found = orthographicViewOf(m_viewDirection);
  if (found == OdDb::kNonOrthoView)
    return false;
  view = found;
  return true;
}

ODDB_DEFINE_FILING(OdDbViewport, OdDbEntity, ODDB_VIEWPORT_FIELDS)
