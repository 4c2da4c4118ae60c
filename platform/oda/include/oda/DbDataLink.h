// A data link: where a table's linked cells come from. The drawing keeps
// its links in the "ACAD_DATALINK" dictionary; a link names its data
// adapter ("AcExcel" for spreadsheets) and a connection string the adapter
// understands, and remembers when it was last updated and how that went.
#pragma once
#include <cstdint>

#include "oda/DbFields.h"
#include "oda/DbObject.h"
#include "oda/TimeStamp.h"

#define ODDB_DATALINK_FIELDS(X)                        \
  X(OdString, name, setName, OdString())               \
  X(OdString, description, setDescription, OdString()) \
  X(OdString, toolTip, setToolTip, OdString())         \
  X(OdString, dataAdapterId, setDataAdapterId, OdString()) \
  X(OdString, connectionString, setConnectionString, OdString()) \
  X(int32_t, option, setOption, 0)                     \
  X(int32_t, updateOption, setUpdateOption, 0)         \
  X(OdTimeStamp, updateTime, setUpdateTime, OdTimeStamp()) \
  X(int32_t, updateStatus, setUpdateStatus, 0)

class QVODA_API OdDbDataLink : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbDataLink);
  ODDB_DATALINK_FIELDS(ODDB_DECLARE_FIELD)

public:
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};

// The time of the link's last update, in local time. eInvalidInput for a
// null link; the link must be open for write.
QVODA_API OdResult oddbSetDataLinkUpdateLocalTime(OdDbDataLink* link, const OdTimeStamp& time);
// The outcome of the link's last update: eOk, or the error it met.
QVODA_API OdResult oddbSetDatalinkUpdateStatus(OdDbDataLink* link, int status);
