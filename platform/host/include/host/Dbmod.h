// The modified flag (DBMOD) of a drawing's database: 0 when the drawing
// holds no unsaved change. Databases without a document keep none.
#pragma once
#include "host/Export.h"

class OdDbDatabase;

// Returns the previous value (0 for a database without a document).
QVHOST_API int qvdbSetDbmod(OdDbDatabase* database, int value);
QVHOST_API int qvdbGetDbmod(const OdDbDatabase* database);
