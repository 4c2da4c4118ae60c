/*
 * Wraps one SQLite connection, its prepared statements and its transactions, and turns SQLite's
 * result codes into booleans. A Statement is prepared by its constructor, takes its values in
 * order through chained bind calls and is then stepped. A failure at any of these points sticks
 * and makes ok() false, so callers can chain the calls and test once at the end.
 */
#include "database.h"

namespace zorauth {

Statement::Statement(sqlite3 *connection, const char *sql)
{
    if (!connection || sqlite3_prepare_v2(connection, sql, -1, &statement_, nullptr) != SQLITE_OK)
        statement_ = nullptr;
}

Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

Statement &Statement::bind(const std::string &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be gone before
    // step() runs. next_ starts at 1 because SQLite numbers parameters from 1.
    if (statement_ && sqlite3_bind_text(statement_, next_++, text.data(), static_cast<int>(text.size()),
                                        SQLITE_TRANSIENT) != SQLITE_OK)
        failed_ = true;
    return *this;
}

Statement &Statement::bind(int64_t value)
{
    if (statement_ && sqlite3_bind_int64(statement_, next_++, value) != SQLITE_OK)
        failed_ = true;
    return *this;
}

Statement &Statement::bindNull()
{
    if (statement_ && sqlite3_bind_null(statement_, next_++) != SQLITE_OK)
        failed_ = true;
    return *this;
}

bool Statement::step()
{
    if (!ok())
        return false;
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failed_ = true;
    return false;
}

bool Statement::run()
{
    while (step()) {
    }
    return ok();
}

std::string Statement::text(int column) const
{
    const unsigned char *value = sqlite3_column_text(statement_, column);
    return value ? std::string(reinterpret_cast<const char *>(value),
                               static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
}

int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Database::~Database()
{
    sqlite3_close(connection_);
}

bool Database::open(const std::string &path)
{
    if (sqlite3_open_v2(path.c_str(), &connection_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(connection_);
        connection_ = nullptr;
        return false;
    }
    // Another process (a second server on the same data) may hold the
    // write lock for a moment.
    sqlite3_busy_timeout(connection_, 5000);
    // SQLite keeps this setting per connection; without it the cascading deletes would not happen.
    return exec("PRAGMA foreign_keys = ON");
}

std::string Database::lastError() const
{
    return connection_ ? sqlite3_errmsg(connection_) : "the database is not open";
}

bool Database::exec(const char *sql)
{
    return connection_ && sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(connection_);
}

int Database::changes() const
{
    return sqlite3_changes(connection_);
}

// IMMEDIATE takes the write lock at once, so what a caller checks inside the transaction still
// holds when it writes.
Transaction::Transaction(Database &database) : database_(database), begun_(database.exec("BEGIN IMMEDIATE"))
{
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::rollback()
{
    if (begun_ && !done_)
        database_.exec("ROLLBACK");
    done_ = true;
}

bool Transaction::commit()
{
    // A failed COMMIT leaves done_ false, so the destructor still sends ROLLBACK.
    done_ = begun_ && database_.exec("COMMIT");
    return done_;
}

} // namespace zorauth
