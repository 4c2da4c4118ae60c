// A small RAII layer over SQLite: one connection, prepared statements with
// bound values, and transactions that roll back unless committed.
#ifndef ZORAUTH_DATABASE_H
#define ZORAUTH_DATABASE_H

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace zorauth {

class Statement {
public:
    Statement(sqlite3 *connection, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return statement_ != nullptr && !failed_; }
    Statement &bind(const std::string &text);
    Statement &bind(int64_t value);
    // SQL NULL.
    Statement &bindNull();
    // True while a row is ready; ok() tells an end from a failure.
    bool step();
    // Runs a statement that returns no rows.
    bool run();
    std::string text(int column) const;
    int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt *statement_ = nullptr;
    int next_ = 1;
    bool failed_ = false;
};

class Database {
public:
    ~Database();
    bool open(const std::string &path);
    bool isOpen() const { return connection_ != nullptr; }
    bool exec(const char *sql);
    // SQLite's text for the last failure of the connection.
    std::string lastError() const;
    sqlite3 *connection() const { return connection_; }
    int64_t lastInsertId() const;
    int changes() const;

private:
    sqlite3 *connection_ = nullptr;
};

// BEGIN IMMEDIATE on construction; rolled back unless commit() succeeds.
class Transaction {
public:
    explicit Transaction(Database &database);
    ~Transaction();
    bool ok() const { return begun_; }
    bool commit();
    // Rolls back now what is not committed.
    void rollback();

private:
    Database &database_;
    bool begun_;
    bool done_ = false;
};

} // namespace zorauth

#endif
