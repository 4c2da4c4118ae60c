// Object-database helpers the repository model shares internally.
#ifndef ZOR_OBJECTS_ODB_H
#define ZOR_OBJECTS_ODB_H

#include <git2.h>
#include "zor/object.h"
#include "zor/stream.h"

// -1 with the libgit2 error raised when the header cannot be read.
gOType xOdbObjectType(gOdb *odb, const gOid *id);
// Reads the pack folder again, for packs written since the database was
// opened or last read; false with the libgit2 error raised.
bool xOdbRefresh(gOdb *odb);
// gOdbExists that does not read the pack folder again when the object is
// not found (gOdbExists does, on every miss): for a run of lookups after
// one xOdbRefresh.
bool xOdbExistsKnown(gOdb *odb, const gOid *id);
// Writes the whole content of the object to the stream.
bool xOdbReadStream(gOdb *odb, const gOid *id, gStream *stream);
// Takes over a libgit2 object-database stream.
gStream *xOdbStreamNew(git_odb_stream *git);
// A readable stream of the object's content; libgit2's when it offers one,
// else a rewound temporary copy.
gStream *xOdbOpenStream(gOdb *odb, const gOid *id);

#endif
