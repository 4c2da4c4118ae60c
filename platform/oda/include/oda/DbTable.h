// A table: a block reference whose block the table draws its cells into.
// The stand-in holds the class only.
#pragma once
#include "oda/DbBlockReference.h"

class QVODA_API OdDbTable : public OdDbBlockReference {
  ODRX_DECLARE_MEMBERS(OdDbTable);
};
