// Ties a point cloud to its definition: the definition keeps it among its
// persistent reactors, the cloud keeps its id.
#pragma once
#include "oda/DbObject.h"
#include "pointcloud/Export.h"

class QVPOINTCLOUD_API OdDbPointCloudDefReactorEx : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbPointCloudDefReactorEx);
};
