// The SQL wrapper: SQLite calls retried while the database is busy, errors
// logged as text rather than raised.
#include "zor/sql.h"

#include <string>

#include "zor/log.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/time.h"

namespace {

const wchar_t kSource[] = L"common/sqldb";
// Another connection may hold the database for a long write; give up only
// after this many seconds.
const double kBusyLimitSeconds = 3000.0;
// At this pause the limit allows at most about 15000 attempts, 3000 s divided by 0.2 s.
const uint32_t kBusyPauseMs = 200;

// The line comes from the caller's __LINE__, so the log points at the call that failed and not at
// this helper.
void xLogSql(uint64_t line, const char *message)
{
    gLogReport(kSource, line, gLogError, gLogSrv, L"%s", gStrfromutf8(message ? message : "unknown error"));
}

// Runs the call until SQLite answers something other than SQLITE_BUSY or the
// time runs out.
template <typename Call>
int xRetryBusy(Call call)
{
    // The call runs at least once, and SQLITE_BUSY itself is returned when time is up. It may run
    // many times, so it must clean up what its previous attempt left behind.
    gTime first = gTimeGlobal();
    for (;;) {
        int rc = call();
        if (rc != SQLITE_BUSY || gTimeDiff(gTimeGlobal(), first) >= kBusyLimitSeconds)
            return rc;
        gMilliSleep(kBusyPauseMs);
    }
}

bool xExec(sqlite3 *connection, gSQLRowFn callback, void *context, const char *statement)
{
    char *message = nullptr;
    int rc = xRetryBusy([&] {
        // Each failed attempt may allocate a new message; without this the one from the previous
        // attempt would leak.
        sqlite3_free(message);
        message = nullptr;
        return sqlite3_exec(connection, statement, callback, context, &message);
    });
    if (rc != SQLITE_OK) {
        // SQLite can fail without setting a message, so the connection's last error text stands
        // in.
        xLogSql(__LINE__, message ? message : sqlite3_errmsg(connection));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// A statement built by SQLite's formatter; empty when it could not be built.
class xStatementText {
public:
    // Takes ownership of a text from SQLite's allocator, which is why the destructor uses
    // sqlite3_free and not gFree.
    explicit xStatementText(char *text) : text_(text) {}
    ~xStatementText() { sqlite3_free(text_); }
    xStatementText(const xStatementText &) = delete;
    xStatementText &operator=(const xStatementText &) = delete;
    const char *get() const { return text_; }

private:
    char *text_;
};

// Formats with SQLite's own printf, so %q and %w are available for quoting. A text that could not
// be built gives false without a log entry.
bool xExecV(sqlite3 *connection, gSQLRowFn callback, void *context, const char *format, va_list args)
{
    xStatementText statement(sqlite3_vmprintf(format, args));
    return statement.get() && xExec(connection, callback, context, statement.get());
}

bool xExecFormat(sqlite3 *connection, gSQLRowFn callback, void *context, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    bool done = xExecV(connection, callback, context, format, args);
    va_end(args);
    return done;
}

// Adds one row per value and stops at the first failure. It opens no transaction itself;
// gSQLTableAddField wraps it in one, so rows added before a failure can be undone.
bool xInsertValues(sqlite3 *connection, const char *table, const char *column, const gVector *values)
{
    // A table name cannot be a bound parameter, so %w doubles any double quote in it: a"b becomes
    // "a""b_extension". The values column is quoted because VALUES is an SQL keyword.
    xStatementText text(sqlite3_mprintf("INSERT INTO \"%w_extension\" (column_name, \"values\") VALUES (?1, ?2)", table));
    sqlite3_stmt *statement = nullptr;
    if (!text.get() || sqlite3_prepare_v2(connection, text.get(), -1, &statement, nullptr) != SQLITE_OK) {
        xLogSql(__LINE__, sqlite3_errmsg(connection));
        return false;
    }
    bool inserted = true;
    for (uint64_t i = 0; inserted && i < gVectorSize(values); ++i) {
        const char *value = nullptr;
        gVectorAt(values, i, &value);
        // A statement that has been stepped must be reset before SQLite accepts new bindings; on
        // the first pass this has no effect.
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, column, -1, SQLITE_TRANSIENT);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text. A null value is stored as
        // SQL NULL, which this column allows.
        sqlite3_bind_text(statement, 2, value, -1, SQLITE_TRANSIENT);
        // An INSERT yields no rows, so SQLITE_DONE is the one good result.
        inserted = xRetryBusy([&] { return sqlite3_step(statement); }) == SQLITE_DONE;
        if (!inserted)
            xLogSql(__LINE__, sqlite3_errmsg(connection));
    }
    sqlite3_finalize(statement);
    return inserted;
}

// Row callback for sqlite3_exec: 0 goes on to the next row, and 1 after a failed push stops the
// query, so xExec reports failure. Null, empty and already known names are skipped without
// stopping.
int xCollectName(void *context, int columns, char **values, char **)
{
    auto *names = static_cast<gVector *>(context);
    const char *name = columns > 0 ? values[0] : nullptr;
    if (!name || !*name)
        return 0;
    for (uint64_t i = 0; i < gVectorSize(names); ++i) {
        const char *known = nullptr;
        gVectorAt(names, i, &known);
        if (gStrcmpA(known, name) == 0)
            return 0;
    }
    return gVectorPush(names, name) ? 0 : 1;
}

}  // namespace

sqlite3 *gSQLConnect(const char *path)
{
    // SQLite would take an empty path as a request for a temporary database, so it is refused.
    if (!path || !*path)
        return nullptr;
    sqlite3 *connection = nullptr;
    int rc = xRetryBusy([&] {
        // SQLite usually hands back a connection even when opening fails, so the one from the
        // previous attempt must be closed before the next.
        if (connection)
            sqlite3_close(connection);
        connection = nullptr;
        return sqlite3_open_v2(path, &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    });
    if (rc != SQLITE_OK) {
        xLogSql(__LINE__, connection ? sqlite3_errmsg(connection) : sqlite3_errstr(rc));
        sqlite3_close(connection);
        return nullptr;
    }
    return connection;
}

void gSQLClose(sqlite3 *connection)
{
    sqlite3_close(connection);
}

// The format goes through SQLite's printf even without arguments, so a literal percent sign must
// be doubled, as in LIKE 'a%%'.
bool gSQLExecQuery(sqlite3 *connection, gSQLRowFn callback, void *context, const char *format, ...)
{
    if (!connection || !format)
        return false;
    va_list args;
    va_start(args, format);
    bool done = xExecV(connection, callback, context, format, args);
    va_end(args);
    return done;
}

// A plain BEGIN takes no lock yet, so a busy database shows up at the first read or write after
// it. SQLite does not nest transactions: a second BEGIN fails.
bool gSQLStartTransaction(sqlite3 *connection)
{
    return gSQLExecQuery(connection, nullptr, nullptr, "BEGIN TRANSACTION");
}

bool gSQLCommitTransaction(sqlite3 *connection)
{
    return gSQLExecQuery(connection, nullptr, nullptr, "COMMIT");
}

bool gSQLRollbackTransaction(sqlite3 *connection)
{
    return gSQLExecQuery(connection, nullptr, nullptr, "ROLLBACK");
}

bool gSQLTableAddField(sqlite3 *connection, const char *table, const char *column, const gVector *values)
{
    if (!connection || !table || !column || !values)
        return false;
    // Runs before the transaction, so a later rollback removes the rows but keeps the table.
    if (!xExecFormat(connection, nullptr, nullptr,
                     "CREATE TABLE IF NOT EXISTS \"%w_extension\" (column_name TEXT NOT NULL, \"values\" TEXT)", table))
        return false;
    // Fails if the caller already has a transaction open on this connection.
    if (!gSQLStartTransaction(connection))
        return false;
    if (!xInsertValues(connection, table, column, values)) {
        gSQLRollbackTransaction(connection);
        return false;
    }
    return gSQLCommitTransaction(connection);
}

// Returns null if the query fails, which includes a missing extension table, and an empty vector
// if the table holds no usable names. The caller owns the vector.
gVector *gSQLTableExtensions(sqlite3 *connection, const char *table)
{
    if (!connection || !table)
        return nullptr;
    gVector *names = gVectorNewPrim(gVectorTStrA, 3);
    if (!names)
        return nullptr;
    if (!xExecFormat(connection, xCollectName, names,
                     "SELECT column_name FROM \"%w_extension\" GROUP BY column_name", table)) {
        gVectorFree(names);
        return nullptr;
    }
    return names;
}
