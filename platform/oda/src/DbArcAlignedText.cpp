/*
 * Transforms and measures the entity directly on its centre, normal, radius and text size; the
 * filing code is generated from a field list.
 */
#include "oda/DbArcAlignedText.h"

#include "Builtin.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbArcAlignedText, OdDbEntity, odNewBuiltin<OdDbArcAlignedText>,
                           L"AcDbArcAlignedText", L"ARCALIGNEDTEXT")

OdResult OdDbArcAlignedText::transformBy(const OdGeMatrix3d& transform) {
  // A uniform scale without shear keeps the arc circular, so one factor serves both lengths: scale
  // 2 turns radius 5 into 10.
  if (!transform.isUniScaledOrtho())
    return eInvalidInput;
  OdGePoint3d center = m_center;
  OdGeVector3d normal = m_normal;
  normal.transformBy(transform);
  // Tested before the first setter, so that a rejected transform leaves the entity unchanged.
  if (normal.length() <= 1e-300)
    return eInvalidInput;
  setCenter(center.transformBy(transform));
  setNormal(normal.normal());
  setRadius(m_radius * transform.scale());
  setTextSize(m_textSize * transform.scale());
  return eOk;
}

OdResult OdDbArcAlignedText::getGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  extents.addPoint(m_center - OdGeVector3d(m_radius, m_radius, 0));
  extents.addPoint(m_center + OdGeVector3d(m_radius, m_radius, 0));
  return eOk;
}

ODDB_DEFINE_FILING(OdDbArcAlignedText, OdDbEntity, ODDB_ARC_ALIGNED_TEXT_FIELDS)
