/* The access rights of a working copy: the rights file "AUTHZ" in the
 * repository folder gives each path privilege bits (0x10 read, 0x20 write,
 * 0x40 export), with a default for the paths it does not name, and says
 * whether shared branches and tags may be changed. The file is a summary
 * fetched from the server (gAuthdbUpdate); an opened database is a snapshot
 * of it. */
#ifndef ZOR_AUTHDB_H
#define ZOR_AUTHDB_H

#include "zor/repository.h"

ZOR_BEGIN_DECLS

struct gHttpRequest;
struct gNotify;

typedef struct gAuthdb gAuthdb;

ZOR_API const wchar_t *gAuthdbName(void);
/* The rights file of the repository into a buffer of G_PATH_MAX. */
ZOR_API bool gAuthdbPath(wchar_t *buffer, gRepository *repository);
/* A missing file gives a database that restricts nothing except shared
 * references; NULL for a file that cannot be read or parsed. */
ZOR_API gAuthdb *gAuthdbOpen(gRepository *repository);
ZOR_API void gAuthdbFree(gAuthdb *rights);
/* True when nothing needs to be filtered: no entries, and the default may
 * read. */
ZOR_API bool gAuthdbIsEmpty(gAuthdb *rights);
/* Paths relative to the working folder, compared without case: the entry
 * of the path or of its nearest folder, the root entry "/" last, else the
 * default. Folder markers ".gitkeep" always have every right. */
ZOR_API int32_t gAuthdbEntryMode(gAuthdb *rights, const wchar_t *path);
ZOR_API bool gAuthdbEntryReadable(gAuthdb *rights, const wchar_t *path);
ZOR_API bool gAuthdbEntryWritable(gAuthdb *rights, const wchar_t *path);
ZOR_API bool gAuthdbEntryExportable(gAuthdb *rights, const wchar_t *path);
/* Whether shared branches and tags may be created, pushed and deleted. */
ZOR_API bool gAuthAllowProcessRef(gAuthdb *rights);

/* Refreshes the rights file from the server of the repository URL (ending
 * in /repos/<owner>/<name>) through the request, which carries the user's
 * account fields. The file is rewritten only when the server's rights have
 * changed since it was written; true when it is current afterwards. A
 * failure leaves the file as it was and goes to the notify table. */
ZOR_API bool gAuthdbUpdate(struct gHttpRequest *request, struct gNotify *notify, const wchar_t *url,
                           const wchar_t *file);

ZOR_END_DECLS

#endif
