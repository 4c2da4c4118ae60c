/* The access rights of a repository: the rights file "AUTHZ" in the
 * repository folder gives each path privilege bits (0x10 read, 0x20 write,
 * 0x40 export), with a default for the paths it does not name. */
#ifndef ZOR_AUTHDB_H
#define ZOR_AUTHDB_H

#include "zor/repository.h"

ZOR_BEGIN_DECLS

typedef struct gAuthdb gAuthdb;

/* A missing file gives a database that restricts nothing. */
ZOR_API gAuthdb *gAuthdbOpen(gRepository *repository);
ZOR_API void gAuthdbFree(gAuthdb *rights);
ZOR_API const wchar_t *gAuthdbName(void);
ZOR_API bool gAuthdbIsEmpty(gAuthdb *rights);
/* Paths relative to the working folder, compared without case. */
ZOR_API bool gAuthdbEntryReadable(gAuthdb *rights, const wchar_t *path);
ZOR_API bool gAuthdbEntryWritable(gAuthdb *rights, const wchar_t *path);
/* Whether shared branches and tags may be created and deleted. */
ZOR_API bool gAuthAllowProcessRef(gAuthdb *rights);

ZOR_END_DECLS

#endif
