// Layer and linetype look-ups, layer creation and locking in the working
// database.
#pragma once
#include "oda/DbObjectId.h"
#include "verbhub3d/Export.h"

class VERBHUB3D_API CQvSubLayerCommon {
public:
  static OdDbObjectId createNewLayer(const wchar_t* name);
  static OdDbObjectId getLinetypeIdByName(const wchar_t* name);
  static OdDbObjectId GetLayerObjectId(const wchar_t* name);
  static int lockOrUnlockLayer(const OdDbObjectId& layer, bool lock);
  // 1 for a locked layer, 0 for an unlocked one or a record that can't be
  // opened.
  static int isLayerLocked(const OdDbObjectId& layer);
  static OdDbObjectId getEntityLayerId(const OdDbObjectId& entity);
};
