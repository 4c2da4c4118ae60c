// An entity's data as the drawing format's groups, as modules and LISP
// programs read it.
#pragma once
#include "host/EntityName.h"

// The data list: -1 the entity's name, 0 its type, 5 its handle, 8 its
// layer, then what the host knows of its type: lines 10 and 11; arcs 10,
// 40, 50 and 51; circles 10 and 40; points 10; multileaders 10 (the point
// the content hangs from), 110 (the origin of their plane) and 296 (1 when
// the content is a block, else 0). Each buffer's type is its group code.
// Null for a name of no entity or when memory runs out; the caller
// releases the list with odutRelRb.
QVHOST_API resbuf* qvdbEntGet(const ads_name entity);
// The first buffer of the group code in the list, or null.
QVHOST_API const resbuf* qvhostFindGroup(const resbuf* list, int code);
