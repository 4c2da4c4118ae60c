// The definition of an attribute in a block: tag, prompt and default text.
#pragma once
#include "oda/DbText.h"

class OdDbMText;

// What attribute definitions and attributes share besides their text.
#define ODDB_ATTRIBUTE_FIELDS(X)                                       \
  X(OdString, tagText, setTag, OdString())                             \
  X(uint16_t, fieldLength, setFieldLength, 0)                          \
  X(bool, isConstant, setConstant, false)                              \
  X(bool, isInvisible, setInvisible, false)                            \
  X(bool, isVerifiable, setVerifiable, false)                          \
  X(bool, isPreset, setPreset, false)                                  \
  X(bool, lockPositionInBlock, setLockPositionInBlock, false)          \
  X(OdString, mtextContents, setMTextContents, OdString())

#define ODDB_ATTDEF_FIELDS(X) X(OdString, promptText, setPrompt, OdString())

class QVODA_API OdDbAttributeDefinition : public OdDbText {
  ODRX_DECLARE_MEMBERS(OdDbAttributeDefinition);
  ODDB_ATTRIBUTE_FIELDS(ODDB_DECLARE_FIELD)
  ODDB_ATTDEF_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Copies that the caller releases with odutDelBuffer.
  wchar_t* tag() const;
  wchar_t* prompt() const;
  // The definition's own texts.
  const wchar_t* tagConst() const { return m_tagText.c_str(); }
  const wchar_t* promptConst() const { return m_promptText.c_str(); }
  // A definition of several lines keeps its text as multiline contents.
  bool isMTextAttributeDefinition() const { return !m_mtextContents.isEmpty(); }
  // A new multiline text of those contents, in no database, which the
  // caller deletes; null for a single-line definition.
  OdDbMText* getMTextAttributeDefinition() const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
