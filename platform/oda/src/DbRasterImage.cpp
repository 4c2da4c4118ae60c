/*
 * Places an image in space by an origin and two edge vectors, and works out its scale, outline and
 * plane from them. The vectors span the whole image, not one pixel; the pixel counts come from the
 * image definition, which is opened for each query.
 */
#include "oda/DbRasterImage.h"

#include "Builtin.h"
#include "DbPlane.h"
#include "oda/DbRasterImageDef.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbRasterImage, OdDbEntity, odNewBuiltin<OdDbRasterImage>, L"AcDbRasterImage",
                           L"IMAGE")

void OdDbRasterImage::getOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const {
  origin = m_origin;
  u = m_uVector;
  v = m_vVector;
}

bool OdDbRasterImage::setOrientation(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v) {
  // Parallel or zero edges would span no area, and getPlane takes its normal from their cross
  // product.
  if (u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v))
    return false;
  assertWriteEnabled();
  m_origin = origin;
  m_uVector = u;
  m_vVector = v;
  return true;
}

void OdDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool on) {
  assertWriteEnabled();
  m_displayOptions = on ? (m_displayOptions | option) : (m_displayOptions & ~option);
}

OdGeVector2d OdDbRasterImage::imageSize(bool) const {
  OdDbRasterImageDef* definition = nullptr;
  if (oddbOpenObjectAs(definition, m_imageDefId, OdDb::kForRead) != eOk)
    return OdGeVector2d();
  OdGeVector2d size = definition->size();
  definition->close();
  return size;
}

OdGeVector2d OdDbRasterImage::scale() const {
  OdGeVector2d pixels = imageSize();
  double u = m_uVector.length(), v = m_vVector.length();
  // Without usable pixel counts the full edge lengths are returned, which also avoids a division
  // by zero. Otherwise an edge 8 long over 400 pixels gives 0.02 per pixel.
  if (pixels.x <= 0 || pixels.y <= 0)
    return OdGeVector2d(u, v);
  return OdGeVector2d(u / pixels.x, v / pixels.y);
}

OdResult OdDbRasterImage::getVertices(std::vector<OdGePoint3d>& vertices) const {
  // The first corner is repeated to close the outline, so four corners give five points.
  vertices = {m_origin, m_origin + m_uVector, m_origin + m_uVector + m_vVector, m_origin + m_vVector, m_origin};
  return eOk;
}

OdResult OdDbRasterImage::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(m_origin, m_uVector.crossProduct(m_vVector), plane, planarity);
}

ODDB_DEFINE_FILING(OdDbRasterImage, OdDbEntity, ODDB_RASTER_IMAGE_FIELDS)
