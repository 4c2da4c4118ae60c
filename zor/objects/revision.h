// The revision records, shared by the revision, query, walk and cache
// sources.
#ifndef ZOR_OBJECTS_REVISION_H
#define ZOR_OBJECTS_REVISION_H

#include "objects/pathspec.h"
#include "zor/oid.h"
#include "zor/revision.h"

extern const wchar_t kRevisionSource[];

// Raises invalid arguments and writes its log line.

struct gRevBase {
    uint32_t type;
    wchar_t *name;     // type 1
    gOid *id;          // type 2
    gOid *resolved;    // allocated by the first resolution
    wchar_t *display;  // the last display text of a base by id
};

struct gRevSpec {
    uint32_t options;
    uint64_t limit;
    gTime since; // zero: open
    gTime until; // zero: open
    gRevBase base;
    gPathSpec paths;
    gPathSpec includeAuthors;
    gPathSpec excludeAuthors;
    gPathSpec includeMessages;
    gPathSpec excludeMessages;
    gNotify *notify; // borrowed
};

struct gRevision {
    gRepository *repository; // borrowed
    gOid id;
    wchar_t *author;
    wchar_t *message;
    gTime time;
    gDiffList *changes; // NULL until first asked for
};

// A revision that takes the texts and the change list over; a NULL id is
// the zero id.
gRevision *xRevisionMake(gRepository *repository, const gOid *id, wchar_t *author, wchar_t *message, gTime time,
                         gDiffList *changes);

// Serialised revision records of the cache: the value of one entry.
bool xRevisionWrite(const gRevision *revision, struct gStream *stream);
// NULL when the author, message or times cannot be read whole; a change
// list cut short leaves the revision without one.
gRevision *xRevisionRead(struct gStream *stream);

#endif
