/* A thin wrapper over SQLite 3. Statements are UTF-8. gSQLExecQuery builds
 * its statement with SQLite's own formatting: outside text must go through
 * %q or %Q (values) and %w (identifiers), never %s. */
#ifndef ZOR_SQL_H
#define ZOR_SQL_H

#include <sqlite3.h>
#include "zor/export.h"
#include "zor/vector.h"

ZOR_BEGIN_DECLS

/* Called once per result row, as sqlite3_exec calls it. */
typedef int (*gSQLRowFn)(void *context, int columns, char **values, char **names);

/* Opened for reading and writing, created when missing; NULL for an empty
 * path or on failure. */
ZOR_API sqlite3 *gSQLConnect(const char *path);
ZOR_API void gSQLClose(sqlite3 *connection);
ZOR_API bool gSQLExecQuery(sqlite3 *connection, gSQLRowFn callback, void *context, const char *format, ...);
ZOR_API bool gSQLStartTransaction(sqlite3 *connection);
ZOR_API bool gSQLCommitTransaction(sqlite3 *connection);
ZOR_API bool gSQLRollbackTransaction(sqlite3 *connection);
/* Records one row per value (narrow texts) under the column name in the
 * table's extension table "<table>_extension". */
ZOR_API bool gSQLTableAddField(sqlite3 *connection, const char *table, const char *column, const gVector *values);
/* New vector of the distinct column names recorded for the table. */
ZOR_API gVector *gSQLTableExtensions(sqlite3 *connection, const char *table);

ZOR_END_DECLS

#endif
