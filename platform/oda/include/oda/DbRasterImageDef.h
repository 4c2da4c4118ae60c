// The definition of a raster image: the file it shows and its size in
// pixels. Images refer to it by id.
#pragma once
#include "oda/DbEntity.h"

#define ODDB_RASTER_IMAGE_DEF_FIELDS(X)                           \
  X(OdString, sourceFileNameText, setSourceFileName, OdString())  \
  X(OdString, activeFileNameText, setActiveFileName, OdString())  \
  X(OdGeVector2d, size, setSize, OdGeVector2d())                  \
  X(bool, isLoaded, setIsLoaded, false)

class QVODA_API OdDbRasterImageDef : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbRasterImageDef);
  ODDB_RASTER_IMAGE_DEF_FIELDS(ODDB_DECLARE_FIELD)

public:
  const wchar_t* sourceFileName() const { return m_sourceFileNameText.c_str(); }
  const wchar_t* activeFileName() const { return m_activeFileNameText.c_str(); }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
