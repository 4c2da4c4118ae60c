/*
 * Files a list of items, each a code with one value whose kind follows from the range the code
 * lies in. The kind itself is not written: reader and writer both derive it from the code through
 * kindOf. Changing a range there therefore changes both what setItems accepts and how stored data
 * is read.
 */
#include "oda/DbXrecord.h"

#include "Builtin.h"
#include "oda/DbFiler.h"
#include "oda/OdError.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbXrecord, OdDbObject, odNewBuiltin<OdDbXrecord>, L"AcDbXrecord", L"XRECORD")

bool OdDbXrecordItem::kindOf(int16_t code, Kind& kind) {
  // The ranges include both ends and do not overlap: 75 is a number, 305 a text, and 320 falls in
  // a gap and gives false, with kind left unset.
  if ((code >= 70 && code <= 79) || (code >= 280 && code <= 289))
    kind = kNumber;
  else if ((code >= 1 && code <= 9) || (code >= 300 && code <= 309))
    kind = kText;
  else if (code >= 310 && code <= 319)
    kind = kChunk;
  else if (code >= 330 && code <= 339)
    kind = kReference;
  else
    return false;
  return true;
}

OdResult OdDbXrecord::setItems(const std::vector<OdDbXrecordItem>& items) {
  OdDbXrecordItem::Kind kind;
  // All codes are checked before anything is assigned, so one bad code leaves the old items in
  // place.
  for (const OdDbXrecordItem& item : items)
    if (!OdDbXrecordItem::kindOf(item.code, kind))
      return eInvalidInput;
  assertWriteEnabled();
  m_items = items;
  return eOk;
}

void OdDbXrecord::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  filer->wrInt32(static_cast<int32_t>(m_items.size()));
  for (const OdDbXrecordItem& item : m_items) {
    filer->wrInt16(item.code);
    // The starting value gives the switch a defined kind whatever kindOf returns.
    OdDbXrecordItem::Kind kind = OdDbXrecordItem::kNumber;
    OdDbXrecordItem::kindOf(item.code, kind);
    switch (kind) {
      case OdDbXrecordItem::kNumber:
        filer->wrInt32(item.number);
        break;
      case OdDbXrecordItem::kText:
        filer->wrString(item.text);
        break;
      case OdDbXrecordItem::kChunk:
        filer->wrBytes(item.chunk);
        break;
      case OdDbXrecordItem::kReference:
        filer->wrSoftPointerId(item.reference);
        break;
    }
  }
}

OdResult OdDbXrecord::dwgInFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbObject::dwgInFields(filer);
  if (result != eOk)
    return result;
  const int32_t count = filer->rdInt32();
  // The count is stored signed, so a negative one can only come from damaged data.
  if (count < 0)
    throw OdError(eFileError);
  // Items gather in a local list, so a throw halfway leaves m_items as it was, although the base
  // class fields have been read by then.
  std::vector<OdDbXrecordItem> items;
  // Each item takes bytes of the file, so a damaged count runs out of data
  // (and throws) before it runs out of memory.
  for (int32_t i = 0; i < count; ++i) {
    OdDbXrecordItem item;
    item.code = filer->rdInt16();
    OdDbXrecordItem::Kind kind;
    if (!OdDbXrecordItem::kindOf(item.code, kind))
      throw OdError(eFileError);
    switch (kind) {
      case OdDbXrecordItem::kNumber:
        item.number = filer->rdInt32();
        break;
      case OdDbXrecordItem::kText:
        item.text = filer->rdString();
        break;
      case OdDbXrecordItem::kChunk:
        item.chunk = filer->rdBytes();
        break;
      case OdDbXrecordItem::kReference:
        item.reference = filer->rdSoftPointerId();
        break;
    }
    items.push_back(std::move(item));
  }
  m_items = std::move(items);
  return eOk;
}
