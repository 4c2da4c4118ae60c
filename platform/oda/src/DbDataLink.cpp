/*
 * Files a data link's fields after those of its base class, from one list that serves both
 * directions, and sets its update time and status through free functions that turn down a null
 * link.
 */
#include "oda/DbDataLink.h"

#include "Builtin.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbDataLink, OdDbObject, odNewBuiltin<OdDbDataLink>, L"AcDbDataLink", L"DATALINK")

namespace {

// Lets the field list file a time stamp like its other values, as one packed 64-bit number; the
// reader below must match.
void odWriteField(OdDbDwgFiler* filer, const OdTimeStamp& time) {
  filer->wrInt64(time.packedValue());
}

void odReadField(OdDbDwgFiler* filer, OdTimeStamp& time) {
  time.setPackedValue(filer->rdInt64());
}

}  // namespace

void OdDbDataLink::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  ODDB_DATALINK_FIELDS(ODDB_WRITE_FIELD)
}

OdResult OdDbDataLink::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbObject::dwgInFields(filer);
  // Stops here, since after a failed base read the position in the file is not known.
  if (result != eOk)
    return result;
  ODDB_DATALINK_FIELDS(ODDB_READ_FIELD)
  return eOk;
}

OdResult oddbSetDataLinkUpdateLocalTime(OdDbDataLink* link, const OdTimeStamp& time) {
  if (!link)
    return eInvalidInput;
  link->setUpdateTime(time);
  return eOk;
}

OdResult oddbSetDatalinkUpdateStatus(OdDbDataLink* link, int status) {
  if (!link)
    return eInvalidInput;
  link->setUpdateStatus(status);
  return eOk;
}
