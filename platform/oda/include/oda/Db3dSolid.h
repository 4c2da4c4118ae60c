// A 3D solid: a boundary-represented shape kept by the modeller behind a
// private implementation, with what the drawing library keeps beside it
// (the primitive it was made as, history flags).
#pragma once
#include <memory>

#include "oda/DbEntity.h"

class QVODA_API OdDb3dSolid : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDb3dSolid);

public:
  OdDb3dSolid();
  ~OdDb3dSolid() override;

  // Makes the solid a box of those sizes centred on the origin with its
  // edges along the axes. eInvalidInput for a size that is not positive.
  OdResult createBox(double xLen, double yLen, double zLen);
  bool isNull() const;

  bool recordHistory() const { return m_recordHistory; }
  OdResult setRecordHistory(bool record);
  bool showHistory() const { return m_showHistory; }
  OdResult setShowHistory(bool show);
  // The run-time class name of the primitive the solid was made as
  // ("AcDbShBox"), empty when it was made otherwise.
  const OdString& primitiveClassName() const { return m_primitiveClass; }

  // eInvalidInput for an empty solid.
  OdResult getMassProp(double& volume, OdGePoint3d& centroid, double momInertia[3], double prodInertia[3],
                       double prinMoments[3], OdGeVector3d prinAxes[3], double radiiGyration[3],
                       OdGeExtents3d& extents) const;
  int numFaces() const;

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // Rigid motions and uniform scales, mirrors included; eInvalidInput for a
  // singular or non-uniform transform.
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  struct Shape;
  std::unique_ptr<Shape> m_shape;
  OdString m_primitiveClass;
  bool m_recordHistory = false;
  bool m_showHistory = false;
};
