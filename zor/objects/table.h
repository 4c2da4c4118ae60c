// What the table sources share internally.
#ifndef ZOR_OBJECTS_TABLE_H
#define ZOR_OBJECTS_TABLE_H

#include "zor/table.h"

// Every table source logs under one name.
extern const wchar_t xTableSource[];

// gSliceReadOctet that tells a stream which ended cleanly before the length
// (nothing read, no error; nothing raised) from a damaged one.
gSlice *xSliceReadOctet(struct gStream *stream, bool *endedBefore);

// The folder of a table id inside the repository; false after raising.
bool xTablePath(wchar_t *folder, gRepository *repository, const gOid *id);

#endif
