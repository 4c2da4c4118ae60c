// A multiple insert: a block reference repeated in rows and columns.
#pragma once
#include "oda/DbBlockReference.h"

// The defaults, one column and one row with no spacing, amount to a single plain insert. Counts
// are 16-bit unsigned, so a larger number than 65535 wraps when converted.
#define ODDB_MINSERT_FIELDS(X)                         \
  X(uint16_t, columns, setColumns, 1)                  \
  X(uint16_t, rows, setRows, 1)                        \
  X(double, columnSpacing, setColumnSpacing, 0.0)      \
  X(double, rowSpacing, setRowSpacing, 0.0)

class QVODA_API OdDbMInsertBlock : public OdDbBlockReference {
  ODRX_DECLARE_MEMBERS(OdDbMInsertBlock);
  ODDB_MINSERT_FIELDS(ODDB_DECLARE_FIELD)

public:
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
