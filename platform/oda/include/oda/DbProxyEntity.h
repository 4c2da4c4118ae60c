// An entity of a class that no loaded application defines: the data it
// was read with, kept for writing back.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

#define ODDB_PROXY_FIELDS(X)                                                          \
  X(OdString, originalClassNameText, setOriginalClassName, OdString())                \
  X(OdString, originalDxfNameText, setOriginalDxfName, OdString())                    \
  X(OdString, applicationDescriptionText, setApplicationDescription, OdString())      \
  X(OdDbProxyEntity::GraphicsMetafileType, graphicsMetafileType, setGraphicsMetafileType, \
    OdDbProxyEntity::kNoMetafile)                                                     \
  X(int32_t, proxyFlags, setProxyFlags, 0)                                            \
  X(std::vector<OdDbObjectId>, referenceIds, setReferenceIds, std::vector<OdDbObjectId>()) \
  X(std::vector<int32_t>, referenceTypes, setReferenceTypes, std::vector<int32_t>())

class QVODA_API OdDbProxyEntity : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbProxyEntity);

public:
  enum GraphicsMetafileType : int32_t { kNoMetafile = 0, kBoundingBox = 1, kFullGraphics = 2 };

  ODDB_PROXY_FIELDS(ODDB_DECLARE_FIELD)

public:
  const wchar_t* originalClassName() const { return m_originalClassNameText.c_str(); }
  const wchar_t* originalDxfName() const { return m_originalDxfNameText.c_str(); }
  const wchar_t* applicationDescription() const { return m_applicationDescriptionText.c_str(); }
  // The objects the proxy refers to and the kind of each reference, as
  // stored; the two lists may differ in length in data read from a file.
  OdResult getReferences(std::vector<OdDbObjectId>& ids, std::vector<int32_t>& types) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
