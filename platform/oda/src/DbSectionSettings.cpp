/*
 * Holds section display settings in one slot per section type, and within a slot a layer and a
 * visible flag per geometry kind. typeIndex and kindIndex turn the enum values into array
 * positions, and the accessors go through them before touching m_types. Setters check their
 * arguments before assertWriteEnabled, so a refused call changes nothing; getters answer an
 * unknown type or kind with a default, empty or false value. dwgOutFields and dwgInFields file the
 * slots in array order without tags, so the two must change together.
 */
#include "oda/DbSectionSettings.h"

#include "Builtin.h"
#include "oda/DbFiler.h"
#include "oda/OdError.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbSectionSettings, OdDbObject, odNewBuiltin<OdDbSectionSettings>,
                           L"AcDbSectionSettings", L"SECTIONSETTINGS")

namespace {

// The -1 for an unlisted value also lets dwgInFields test a raw number it has read.
int typeIndex(OdDbSectionSettings::SectionType type) {
  switch (type) {
    case OdDbSectionSettings::kLiveSection:
      return 0;
    case OdDbSectionSettings::k2dSection:
      return 1;
    case OdDbSectionSettings::k3dSection:
      return 2;
  }
  return -1;
}

// Matches a single flag bit: 4 gives 2 and 16 gives 4, while 3 (two bits) and 32 give -1. The
// result indexes layers and visible, so the bound of 5 must not exceed kKinds.
int kindIndex(OdDbSectionSettings::Geometry geometry) {
  for (int i = 0; i < 5; ++i)
    if (geometry == (1 << i))
      return i;
  return -1;
}

// An empty text passes, so setLayer accepts an empty layer name.
bool hasControlCharacter(const OdString& text) {
  for (int i = 0; i < text.getLength(); ++i)
    if (text.getAt(i) < 0x20 || text.getAt(i) == 0x7f)
      return true;
  return false;
}

}  // namespace

OdDbSectionSettings::OdDbSectionSettings() {
  // A cut shows its boundary, its fill and what lies behind; what lies in
  // front and the tangency lines are left out unless asked for.
  for (PerType& type : m_types)
    type.visible = {true, true, true, false, false};
}

OdResult OdDbSectionSettings::setCurrentSectionType(SectionType type) {
  if (typeIndex(type) < 0)
    return eInvalidInput;
  assertWriteEnabled();
  m_current = type;
  return eOk;
}

int OdDbSectionSettings::generationOptions(SectionType type) const {
  const int t = typeIndex(type);
  return t < 0 ? PerType().options : m_types[t].options;
}

OdResult OdDbSectionSettings::setGenerationOptions(SectionType type, int options) {
  const int t = typeIndex(type);
  if (t < 0)
    return eInvalidInput;
  assertWriteEnabled();
  m_types[t].options = options;
  return eOk;
}

void OdDbSectionSettings::getSourceObjects(SectionType type, OdArray<OdDbObjectId>& ids) const {
  const int t = typeIndex(type);
  ids = t < 0 ? OdArray<OdDbObjectId>() : m_types[t].sources;
}

// The list is replaced as a whole, and the ids are stored without being opened or checked.
OdResult OdDbSectionSettings::setSourceObjects(SectionType type, const OdArray<OdDbObjectId>& ids) {
  const int t = typeIndex(type);
  if (t < 0)
    return eInvalidInput;
  assertWriteEnabled();
  m_types[t].sources = ids;
  return eOk;
}

OdString OdDbSectionSettings::layer(SectionType type, Geometry geometry) const {
  const int t = typeIndex(type), k = kindIndex(geometry);
  return t < 0 || k < 0 ? OdString() : m_types[t].layers[k];
}

OdResult OdDbSectionSettings::setLayer(SectionType type, Geometry geometry, const OdString& layer) {
  const int t = typeIndex(type), k = kindIndex(geometry);
  if (t < 0 || k < 0 || hasControlCharacter(layer))
    return eInvalidInput;
  assertWriteEnabled();
  m_types[t].layers[k] = layer;
  return eOk;
}

bool OdDbSectionSettings::visibility(SectionType type, Geometry geometry) const {
  const int t = typeIndex(type), k = kindIndex(geometry);
  return t >= 0 && k >= 0 && m_types[t].visible[k];
}

OdResult OdDbSectionSettings::setVisibility(SectionType type, Geometry geometry, bool visible) {
  const int t = typeIndex(type), k = kindIndex(geometry);
  if (t < 0 || k < 0)
    return eInvalidInput;
  assertWriteEnabled();
  m_types[t].visible[k] = visible;
  return eOk;
}

void OdDbSectionSettings::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  filer->wrInt32(m_current);
  // A slot is filed as options, source count, that many ids, then kKinds pairs of layer and flag.
  for (const PerType& type : m_types) {
    filer->wrInt32(type.options);
    filer->wrInt32(static_cast<int32_t>(type.sources.size()));
    for (const OdDbObjectId& id : type.sources)
      filer->wrSoftPointerId(id);
    for (int k = 0; k < kKinds; ++k) {
      filer->wrString(type.layers[k]);
      filer->wrBool(type.visible[k]);
    }
  }
}

OdResult OdDbSectionSettings::dwgInFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbObject::dwgInFields(filer);
  if (result != eOk)
    return result;
  const int32_t current = filer->rdInt32();
  // Tested before m_current is set, so a bad number throws and leaves the old type in place.
  if (typeIndex(static_cast<SectionType>(current)) < 0)
    throw OdError(eFileError);
  m_current = static_cast<SectionType>(current);
  for (PerType& type : m_types) {
    type.options = filer->rdInt32();
    const int32_t count = filer->rdInt32();
    if (count < 0)
      throw OdError(eFileError);
    // The object read into may already have sources; without this the new ids would follow the old
    // ones.
    type.sources.clear();
    for (int32_t i = 0; i < count; ++i)
      type.sources.append(filer->rdSoftPointerId());
    for (int k = 0; k < kKinds; ++k) {
      type.layers[k] = filer->rdString();
      type.visible[k] = filer->rdBool();
    }
  }
  return eOk;
}
