// A block reference: a block placed by position, scale and rotation in the
// plane of its normal, with the attributes it owns.
#pragma once
#include "oda/DbAttribute.h"
#include "oda/DbVertex.h"
#include "oda/GeScale3d.h"

#define ODDB_BLOCK_REFERENCE_FIELDS(X)                                 \
  X(OdDbObjectId, blockTableRecord, setBlockTableRecord, OdDbObjectId()) \
  X(OdGePoint3d, position, setPosition, OdGePoint3d())                 \
  X(OdGeScale3d, scaleFactors, setScaleFactors, OdGeScale3d())         \
  X(double, rotation, setRotation, 0.0)                                \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)

class QVODA_API OdDbBlockReference : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbBlockReference);
  ODDB_BLOCK_REFERENCE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // The attributes, in the order they were appended.
  const std::vector<OdDbObjectId>& attributeIds() const { return m_attributes.vertexIds(); }
  OdDbObjectIterator* attributeIterator() const { return m_attributes.vertexIterator(); }
  // Makes the attribute resident, owned by the reference (which must be
  // resident and open for write); the attribute is left open for write.
  OdDbObjectId appendAttribute(OdDbAttribute* attribute);
  // Whether exploding treats it as a plain block reference.
  virtual bool treatAsOdDbBlockRefForExplode() const { return true; }
  // From the block's coordinates (its origin at the base point) to the
  // world: scaled, turned by the rotation in the plane of the normal and
  // placed at the position.
  OdGeMatrix3d blockTransform() const;
  OdResult transformBy(const OdGeMatrix3d& transform) override;

  // The plane through the position across the normal.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  // The block's entities as placed; eInvalidExtents when none has extents.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  class Attributes : public OdDbVertexList {
  public:
    using OdDbVertexList::appendOwned;
    std::vector<OdDbObjectId>& ids() { return m_vertexIds; }
  };
  Attributes m_attributes;
};
