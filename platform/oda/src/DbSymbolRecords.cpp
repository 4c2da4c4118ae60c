// The symbol-table records that hold plain data: text styles, UCSs, views,
// viewport configurations and dimension styles.
#include "Builtin.h"
#include "oda/DbDatabase.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbTextStyleTableRecord.h"
#include "oda/DbUCSTableRecord.h"
#include "oda/DbViewTableRecord.h"
#include "oda/DbViewportTableRecord.h"
#include "oda/OdBuffer.h"

// OdDbAbstractViewTableRecord passes nullptr where the others pass odNewBuiltin, and an empty last
// name: it is the common base of the view and viewport records.
ODRX_BUILTIN_MEMBERS_NAMED(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, odNewBuiltin<OdDbTextStyleTableRecord>,
                           L"AcDbTextStyleTableRecord", L"STYLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbUCSTableRecord, OdDbSymbolTableRecord, odNewBuiltin<OdDbUCSTableRecord>,
                           L"AcDbUCSTableRecord", L"UCS")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbAbstractViewTableRecord, OdDbSymbolTableRecord, nullptr,
                           L"AcDbAbstractViewTableRecord", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbViewTableRecord, OdDbAbstractViewTableRecord, odNewBuiltin<OdDbViewTableRecord>,
                           L"AcDbViewTableRecord", L"VIEW")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbViewportTableRecord, OdDbAbstractViewTableRecord,
                           odNewBuiltin<OdDbViewportTableRecord>, L"AcDbViewportTableRecord", L"VPORT")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, odNewBuiltin<OdDbDimStyleTableRecord>,
                           L"AcDbDimStyleTableRecord", L"DIMSTYLE")

OdResult OdDbTextStyleTableRecord::font(wchar_t*& typeface, bool& bold, bool& italic, int& charset,
                                        int& pitchAndFamily) const {
  // The pointer is overwritten without being read, so a caller must deal with any buffer it still
  // holds there before the call. The other text getters here work the same way.
  typeface = odutNewBuffer(m_typeface);
  bold = m_isBold;
  italic = m_isItalic;
  charset = m_charset;
  pitchAndFamily = m_pitchAndFamily;
  return eOk;
}

void OdDbTextStyleTableRecord::setFont(const OdString& typeface, bool bold, bool italic, int charset,
                                       int pitchAndFamily) {
  // The five font values are replaced together, as given. The names that fileName and
  // bigFontFileName return stay as they were.
  assertWriteEnabled();
  m_typeface = typeface;
  m_isBold = bold;
  m_isItalic = italic;
  m_charset = charset;
  m_pitchAndFamily = pitchAndFamily;
}

OdResult OdDbTextStyleTableRecord::fileName(wchar_t*& name) const {
  name = odutNewBuffer(m_fileNameText);
  return eOk;
}

OdResult OdDbTextStyleTableRecord::bigFontFileName(wchar_t*& name) const {
  name = odutNewBuffer(m_bigFontFileNameText);
  return eOk;
}

// These records have no hand-written filing. The macro is given the class, its direct base and a
// field list, so a new stored member belongs in that list.
ODDB_DEFINE_FILING(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, ODDB_TEXT_STYLE_FIELDS)
ODDB_DEFINE_FILING(OdDbUCSTableRecord, OdDbSymbolTableRecord, ODDB_UCS_FIELDS)
ODDB_DEFINE_FILING(OdDbAbstractViewTableRecord, OdDbSymbolTableRecord, ODDB_ABSTRACT_VIEW_FIELDS)

OdResult OdDbViewTableRecord::getLayout(OdDbObjectId& layout) const {
  // layout is left untouched when there is none, so the result must be tested before the id is
  // used.
  if (m_layoutId.isNull())
    return eKeyNotFound;
  layout = m_layoutId;
  return eOk;
}

ODDB_DEFINE_FILING(OdDbViewTableRecord, OdDbAbstractViewTableRecord, ODDB_VIEW_FIELDS)
ODDB_DEFINE_FILING(OdDbViewportTableRecord, OdDbAbstractViewTableRecord, ODDB_VIEWPORT_RECORD_FIELDS)

int OdDbDimStyleTableRecord::dimfit() const {
  // The fit setting of older releases: the arrow and text fit while text
  // stays with the dimension line, else the leader (4) or free text (5).
  return m_dimtmove == 0 ? m_dimatfit : m_dimtmove == 1 ? 4 : 5;
}

namespace {
// The name of an arrow block; an unset arrow has the empty name, one that
// can't be read fails with eKeyNotFound.
OdResult blockName(const OdDbObjectId& id, wchar_t*& name) {
  // name is set on success and on failure alike, so callers get a string to release whatever the
  // result.
  OdDbBlockTableRecord* record = nullptr;
  if (!id.isNull() && oddbOpenObjectAs(record, id, OdDb::kForRead) == eOk) {
    // The name is taken while the record is open; after close the pointer must not be used.
    name = odutNewBuffer(record->getName());
    record->close();
    return eOk;
  }
  // An unset arrow and an unreadable one both give the empty name, so only the result tells them
  // apart.
  name = odutNewBuffer(OdString());
  return id.isNull() ? eOk : eKeyNotFound;
}
}  // namespace

OdResult OdDbDimStyleTableRecord::getDimapost(wchar_t*& text) const {
  // This is text stored in the style itself, so unlike the arrow getters below it has no failing
  // case.
  text = odutNewBuffer(m_dimapost);
  return eOk;
}

OdResult OdDbDimStyleTableRecord::getDimpost(wchar_t*& text) const {
  text = odutNewBuffer(m_dimpost);
  return eOk;
}

// The arrow members hold block ids, not names. The name is looked up at each call, so a renamed
// block shows its new name without a change to the style.
OdResult OdDbDimStyleTableRecord::getDimblk(wchar_t*& name) const {
  return blockName(m_dimblk, name);
}

OdResult OdDbDimStyleTableRecord::getDimblk1(wchar_t*& name) const {
  return blockName(m_dimblk1, name);
}

OdResult OdDbDimStyleTableRecord::getDimblk2(wchar_t*& name) const {
  return blockName(m_dimblk2, name);
}

// Filed by the same macro scheme as the other records, with ODDB_DIMVARS as the field list.
ODDB_DEFINE_FILING(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, ODDB_DIMVARS)
