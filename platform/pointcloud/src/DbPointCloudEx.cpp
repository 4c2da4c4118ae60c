/*
 * Holds a cloud's placement, name, lock and stylization, and turns to the definition for whatever
 * depends on the scans. Those methods open the definition by id for read, take what they need and
 * close it before they go on. Extents are worked out anew on each call from the definition's box
 * and the two transforms, whereas a stylization is checked against the scans only when it is set,
 * not when it is read in.
 */
#include "pointcloud/DbPointCloudEx.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "ModuleClass.h"
#include "pointcloud/DbPointCloudDefEx.h"
#include "pointcloud/DbPointCloudDefReactorEx.h"
#include "win/Text.h"

QV_POINTCLOUD_CLASS(OdDbPointCloudEx, OdDbEntity, L"AcDbPointCloudEx", L"ACDBPOINTCLOUDEX")
QV_POINTCLOUD_CLASS(OdDbPointCloudDefReactorEx, OdDbObject, L"AcDbPointCloudDefReactorEx",
                    L"POINTCLOUDDEF_REACTOR_EX")

namespace {

// The property a stylization colours by; 0 for those every scan allows.
int propertyOf(int type) {
  // The results are QvPointCloudProperty numbers, which do not follow the stylization numbers:
  // kIntensityRamp is 5 but its property is 2.
  switch (type) {
    case OdDbPointCloudEx::kScanColor:
      return 1;
    case OdDbPointCloudEx::kNormalRamp:
      return 3;
    case OdDbPointCloudEx::kIntensityRamp:
      return 2;
    case OdDbPointCloudEx::kClassificationRamp:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

void OdDbPointCloudEx::setPointCloudDefExId(const OdDbObjectId& id) {
  assertWriteEnabled();
  m_definitionId = id;
}

void OdDbPointCloudEx::setPointCloudName(const OdString& name) {
  assertWriteEnabled();
  m_name = name;
}

void OdDbPointCloudEx::setLocked(bool locked) {
  assertWriteEnabled();
  m_locked = locked;
}

void OdDbPointCloudEx::setReactorId(const OdDbObjectId& id) {
  assertWriteEnabled();
  m_reactorId = id;
}

OdResult OdDbPointCloudEx::getActiveFileName(OdString& path) const {
  OdDbPointCloudDefEx* definition = nullptr;
  if (oddbOpenObjectAs(definition, m_definitionId, OdDb::kForRead) != eOk)
    return eInvalidInput;
  // Taken as a string of its own before the definition is closed, as it is used afterwards.
  const std::string source = qvwin::localPath(definition->sourceFileName().str());
  definition->close();
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(source, error);
  // Without an absolute path the source is returned as stored. Otherwise dot steps are folded: in
  // /work, "scans/../a.rcs" becomes "/work/a.rcs".
  path = OdString(qvwin::wide(error ? source : full.lexically_normal().string()));
  return eOk;
}

OdResult OdDbPointCloudEx::setStylizationType(int type) {
  if (type < kScanColor || type > kClassificationRamp)
    return eInvalidInput;
  // Property 0 skips the lookup, so object colour and the height ramp can be set even without a
  // definition.
  if (const int property = propertyOf(type)) {
    OdDbPointCloudDefEx* definition = nullptr;
    if (oddbOpenObjectAs(definition, m_definitionId, OdDb::kForRead) != eOk)
      return eNotApplicable;
    const int state = definition->hasProperty(property);
    definition->close();
    // Refuses both 0 (not carried) and -1 (no usable scan).
    if (state != 1)
      return eNotApplicable;
  }
  assertWriteEnabled();
  m_stylization = static_cast<int16_t>(type);
  return eOk;
}

OdResult OdDbPointCloudEx::transformBy(const OdGeMatrix3d& transform) {
  for (const auto& row : transform.entry)
    for (double value : row)
      if (!std::isfinite(value))
        return eInvalidInput;
  // Only a practically zero determinant fails: a uniform scale of 0.001 gives 1e-9 and passes.
  if (std::fabs(transform.det()) < 1e-300)
    return eInvalidInput;
  assertWriteEnabled();
  // The new transform goes on the left so that it acts after the present one. With a cloud moved
  // by 10 in x and then scaled by 2, x = 1 goes to 11 and then to 22.
  m_transform = transform * m_transform;
  return eOk;
}

OdResult OdDbPointCloudEx::getGeomExtents(OdGeExtents3d& extents) const {
  OdDbPointCloudDefEx* definition = nullptr;
  if (oddbOpenObjectAs(definition, m_definitionId, OdDb::kForRead) != eOk)
    return eInvalidInput;
  OdGeExtents3d box;
  OdResult result = definition->extents(box);
  OdGeMatrix3d fileTransform;
  if (result == eOk)
    result = definition->getPointCloudFileTransform(this, fileTransform);
  // Closed before the result is looked at, so the failing path does not leave the definition open.
  definition->close();
  if (result != eOk)
    return result;
  // Points pass through the file's transform first, then the cloud's.
  const OdGeMatrix3d placed = m_transform * fileTransform;
  extents = OdGeExtents3d();
  // Bits 0, 1 and 2 of the corner pick the maximum in x, y and z: corner 5 is maximum x, minimum
  // y, maximum z. All eight are needed, because after a rotation any of them may be the outermost.
  for (int corner = 0; corner < 8; ++corner) {
    OdGePoint3d p((corner & 1 ? box.maxPoint() : box.minPoint()).x, (corner & 2 ? box.maxPoint() : box.minPoint()).y,
                  (corner & 4 ? box.maxPoint() : box.minPoint()).z);
    extents.addPoint(p.transformBy(placed));
  }
  return eOk;
}

void OdDbPointCloudEx::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  filer->wrSoftPointerId(m_definitionId);
  filer->wrSoftPointerId(m_reactorId);
  filer->wrString(m_name);
  filer->wrBool(m_locked);
  filer->wrInt16(m_stylization);
  // Only the top three rows are stored, twelve numbers in row order.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      filer->wrDouble(m_transform.entry[row][column]);
}

OdResult OdDbPointCloudEx::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  if (result != eOk)
    return result;
  m_definitionId = filer->rdSoftPointerId();
  m_reactorId = filer->rdSoftPointerId();
  m_name = filer->rdString();
  m_locked = filer->rdBool();
  m_stylization = filer->rdInt16();
  // Restores the bottom row, which the stream does not hold; the loop then fills the rest in the
  // order dwgOutFields wrote it.
  m_transform = OdGeMatrix3d::kIdentity;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      m_transform.entry[row][column] = filer->rdDouble();
  return eOk;
}
