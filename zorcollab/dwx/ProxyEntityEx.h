// The entity class that the work area uses while it clones databases: an
// empty entity (no object id, no geometry). Its run-time class is
// registered by the plug-in's load and deleted by its unload.
#pragma once
#include "oda/DbEntity.h"

class AcDbProxyEntityEx : public OdDbEntity {
public:
  static OdRxClass* desc();
  OdRxClass* isA() const override;
  static OdRxObjectPtr pseudoConstructor();
};

// The class registered at load (null before and after).
OdRxClass*& proxyEntityClass();
