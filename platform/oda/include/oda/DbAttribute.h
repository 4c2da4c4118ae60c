// An attribute of a block reference: a tagged text.
#pragma once
#include "oda/DbAttributeDefinition.h"

class QVODA_API OdDbAttribute : public OdDbText {
  ODRX_DECLARE_MEMBERS(OdDbAttribute);
  ODDB_ATTRIBUTE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // A copy that the caller releases with odutDelBuffer.
  wchar_t* tag() const;
  const wchar_t* tagConst() const { return m_tagText.c_str(); }
  bool isMTextAttribute() const { return !m_mtextContents.isEmpty(); }
  // A new multiline text in no database, which the caller deletes; null
  // for a single-line attribute.
  OdDbMText* getMTextAttribute() const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
