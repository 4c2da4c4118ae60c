/*
 * Checks the SQL helpers against a database file in a temporary folder of its own for each test.
 * Statements go in through gSQLExecQuery, which formats them before running them, and Rows reads
 * results back through the Collect callback as plain strings. The tests cover quoting of outside
 * text, failure results, transactions and the extra fields recorded per table.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "zor/sql.h"
#include "zor/vector.h"

namespace {

class Sql : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/zor-sql-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        db_ = gSQLConnect((folder_ + "/test.db").c_str());
        ASSERT_NE(db_, nullptr);
    }
    void TearDown() override
    {
        // The connection is closed before its folder is deleted, so the database file is not
        // removed under an open handle.
        gSQLClose(db_);
        std::system(("rm -rf " + folder_).c_str());
    }

    std::vector<std::string> Rows(const char *statement)
    {
        std::vector<std::string> rows;
        // The statement passes as an argument of "%s", so a percent sign inside it is not taken
        // for a format directive.
        EXPECT_TRUE(gSQLExecQuery(db_, Collect, &rows, "%s", statement));
        return rows;
    }

    // Keeps the first column of each row and turns an SQL NULL, which arrives as a null pointer,
    // into the text NULL. Returning 0 lets SQLite go on to the next row; another value would abort
    // the query.
    static int Collect(void *context, int, char **values, char **)
    {
        static_cast<std::vector<std::string> *>(context)->emplace_back(values[0] ? values[0] : "NULL");
        return 0;
    }

    std::string folder_;
    sqlite3 *db_ = nullptr;
};

TEST_F(Sql, QuotedOutsideTextStaysAValue)
{
    ASSERT_TRUE(gSQLExecQuery(db_, nullptr, nullptr, "CREATE TABLE people (name TEXT)"));
    const char *hostile = "O'Brien'); DROP TABLE people; --";
    // %Q supplies the surrounding quotes itself, while %q below only doubles the inner ones and
    // needs quotes in the format: it's becomes 'it''s'.
    EXPECT_TRUE(gSQLExecQuery(db_, nullptr, nullptr, "INSERT INTO people VALUES (%Q)", hostile));
    EXPECT_TRUE(gSQLExecQuery(db_, nullptr, nullptr, "INSERT INTO people VALUES ('%q')", "it's"));
    EXPECT_EQ(Rows("SELECT name FROM people ORDER BY name"), (std::vector<std::string>{"O'Brien'); DROP TABLE people; --", "it's"}));
}

TEST_F(Sql, FailuresReturnFalse)
{
    EXPECT_FALSE(gSQLExecQuery(db_, nullptr, nullptr, "SELEKT nothing"));
    EXPECT_FALSE(gSQLExecQuery(nullptr, nullptr, nullptr, "SELECT 1"));
    EXPECT_EQ(gSQLConnect(""), nullptr);
    EXPECT_EQ(gSQLConnect("/nonexistent-folder/x/test.db"), nullptr);
}

// The row 1 is rolled back and the row 2 committed, so a result of just 2 shows both that the undo
// worked and that a new transaction can start after it.
TEST_F(Sql, RollbackUndoesTheTransaction)
{
    ASSERT_TRUE(gSQLExecQuery(db_, nullptr, nullptr, "CREATE TABLE t (v INTEGER)"));
    ASSERT_TRUE(gSQLStartTransaction(db_));
    ASSERT_TRUE(gSQLExecQuery(db_, nullptr, nullptr, "INSERT INTO t VALUES (%d)", 1));
    ASSERT_TRUE(gSQLRollbackTransaction(db_));
    ASSERT_TRUE(gSQLStartTransaction(db_));
    ASSERT_TRUE(gSQLExecQuery(db_, nullptr, nullptr, "INSERT INTO t VALUES (%d)", 2));
    ASSERT_TRUE(gSQLCommitTransaction(db_));
    EXPECT_EQ(Rows("SELECT v FROM t"), std::vector<std::string>{"2"});
}

TEST_F(Sql, ExtensionFieldsAreRecordedPerTable)
{
    struct Field {
        const char *table;
        const char *column;
        std::vector<const char *> values;
    };
    // The table parts gets two fields in separate calls, and the last table name holds a double
    // quote, which would end a quoted identifier early if it were not escaped.
    const Field fields[] = {
        {"parts", "size", {"L"}},
        {"parts", "color", {"red", "it's blue"}},
        {"odd\"name", "weight", {"1"}},
    };
    for (const Field &field : fields) {
        gVector *values = gVectorNewPrim(gVectorTStrA, 0);
        for (const char *value : field.values)
            gVectorPush(values, value);
        EXPECT_TRUE(gSQLTableAddField(db_, field.table, field.column, values));
        gVectorFree(values);
    }
    struct Expected {
        const char *table;
        std::vector<std::string> columns;
    };
    for (const Expected &expected : {Expected{"parts", {"color", "size"}}, Expected{"odd\"name", {"weight"}}}) {
        gVector *names = gSQLTableExtensions(db_, expected.table);
        ASSERT_NE(names, nullptr);
        std::vector<std::string> columns;
        for (uint64_t i = 0; i < gVectorSize(names); ++i) {
            const char *name = nullptr;
            gVectorAt(names, i, &name);
            columns.emplace_back(name);
        }
        EXPECT_EQ(columns, expected.columns);
        gVectorFree(names);
    }
    // The column is called values, an SQL keyword, hence the escaped double quotes around it.
    EXPECT_EQ(Rows("SELECT \"values\" FROM parts_extension WHERE column_name = 'color' ORDER BY 1"),
              (std::vector<std::string>{"it's blue", "red"}));
    EXPECT_EQ(gSQLTableExtensions(db_, "missing"), nullptr);
}

}  // namespace
