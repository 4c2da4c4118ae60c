/*
 * Places the contents of a block in space: position, normal, rotation and scale factors become one
 * matrix, and the extents come from sending the block's entities through it. Attributes belong to
 * the reference and not to the block, so their ids are filed after the other fields and must be
 * read back in that order.
 */
#include "oda/DbBlockReference.h"

#include "Builtin.h"
#include "DbPlane.h"
#include "DbStub.h"
#include "oda/DbMInsertBlock.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbTable.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbBlockReference, OdDbEntity, odNewBuiltin<OdDbBlockReference>,
                           L"AcDbBlockReference", L"INSERT")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbMInsertBlock, OdDbBlockReference, odNewBuiltin<OdDbMInsertBlock>,
                           L"AcDbMInsertBlock", L"INSERT")

OdDbObjectId OdDbBlockReference::appendAttribute(OdDbAttribute* attribute) {
  OdDbObjectId id;
  return m_attributes.appendOwned(this, attribute, id) == eOk ? id : OdDbObjectId();
}

OdResult OdDbBlockReference::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(m_position, m_normal, plane, planarity);
}

OdGeMatrix3d OdDbBlockReference::blockTransform() const {
  OdGeMatrix3d plane = OdGeMatrix3d::planeToWorld(m_normal);
  OdGeVector3d x = OdGeVector3d::kXAxis, y = OdGeVector3d::kYAxis;
  // The turn is made in the block's own plane and only then carried to world space; in the other
  // order it would suit just a normal along world Z.
  x.rotateBy(m_rotation, OdGeVector3d::kZAxis).transformBy(plane);
  y.rotateBy(m_rotation, OdGeVector3d::kZAxis).transformBy(plane);
  OdGeVector3d z = m_normal.normal();
  OdGeMatrix3d placement;
  placement.setCoordSystem(m_position, x * m_scaleFactors.sx, y * m_scaleFactors.sy, z * m_scaleFactors.sz);
  OdGePoint3d origin;
  if (auto* block = odrxCast<OdDbBlockTableRecord>(stubObject(m_blockTableRecord)))
    origin = block->origin();
  // Moving the base point to zero first makes it land on m_position. With base (1,0,0), position
  // (10,0,0), scale 2, no rotation and a Z normal, block point (3,0,0) goes to (14,0,0).
  return placement * OdGeMatrix3d::translation(-origin.asVector());
}

OdResult OdDbBlockReference::getGeomExtents(OdGeExtents3d& extents) const {
  auto* block = odrxCast<OdDbBlockTableRecord>(stubObject(m_blockTableRecord));
  if (!block)
    return eInvalidExtents;
  OdGeMatrix3d placement = blockTransform();
  OdGeExtents3d placed;
  bool any = false;
  for (const OdDbObjectId& id : block->entityIds()) {
    auto* entity = odrxCast<OdDbEntity>(stubObject(id));
    OdGeExtents3d own;
    // A reference listed in its own block would call itself without end, so it is passed over. An
    // entity without extents is left out rather than failing the whole.
    if (!entity || entity->isErased() || entity == this || entity->getGeomExtents(own) != eOk)
      continue;
    const OdGePoint3d& lo = own.minPoint();
    const OdGePoint3d& hi = own.maxPoint();
    // After a rotation a different corner can be the extreme one, so all eight are placed. The
    // bits choose x, y and z: corner 5 is (hi.x, lo.y, hi.z).
    for (int corner = 0; corner < 8; ++corner) {
      OdGePoint3d p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
      placed.addPoint(p.transformBy(placement));
    }
    any = true;
  }
  if (!any)
    return eInvalidExtents;
  extents = placed;
  return eOk;
}

void OdDbBlockReference::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  ODDB_BLOCK_REFERENCE_FIELDS(ODDB_WRITE_FIELD)
  m_attributes.writeOwnedIds(filer);
}

OdResult OdDbBlockReference::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  ODDB_BLOCK_REFERENCE_FIELDS(ODDB_READ_FIELD)
  odReadField(filer, m_attributes.ids());
  return result;
}

ODDB_DEFINE_FILING(OdDbMInsertBlock, OdDbBlockReference, ODDB_MINSERT_FIELDS)
