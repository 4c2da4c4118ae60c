// A point cloud placed in the drawing: the scans of its definition, moved
// by the cloud's transform (after the file's own transform), named, maybe
// locked, and coloured by a stylization.
#pragma once
#include "oda/DbEntity.h"
#include "oda/GeMatrix3d.h"
#include "oda/OdString.h"
#include "pointcloud/Export.h"

class QVPOINTCLOUD_API OdDbPointCloudEx : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbPointCloudEx);

public:
  enum StylizationType : int16_t {
    kScanColor = 1,
    kObjectColor = 2,
    kNormalRamp = 3,
    kHeightRamp = 4,
    kIntensityRamp = 5,
    kClassificationRamp = 6
  };

  void setPointCloudDefExId(const OdDbObjectId& id);
  OdDbObjectId pointCloudDefExId() const { return m_definitionId; }
  void setPointCloudName(const OdString& name);
  OdString getPointCloudName() const { return m_name; }
  void setLocked(bool locked);
  bool locked() const { return m_locked; }
  OdDbObjectId reactorId() const { return m_reactorId; }
  void setReactorId(const OdDbObjectId& id);
  // The definition's source made a full path; eInvalidInput without a
  // readable definition.
  OdResult getActiveFileName(OdString& path) const;
  // The cloud's own transform, applied after the file's.
  OdGeMatrix3d transform() const { return m_transform; }
  // eOk when the scans carry what the type colours by (object colour and
  // elevation always), else eNotApplicable and the type stays.
  OdResult setStylizationType(int type);
  int stylizationType() const { return m_stylization; }

  OdResult transformBy(const OdGeMatrix3d& transform) override;
  // The definition's extents moved by the file's and the cloud's transforms.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdDbObjectId m_definitionId, m_reactorId;
  OdString m_name;
  bool m_locked = false;
  int16_t m_stylization = kObjectColor;
  OdGeMatrix3d m_transform = OdGeMatrix3d::kIdentity;
};
