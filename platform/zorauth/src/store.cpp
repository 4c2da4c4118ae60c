/*
 * Opens and checks the rights database, resolves logins, roles and repositories to their keys,
 * verifies codes, and brings changes to their commit. open() has to succeed first, since the rest
 * works on its one connection. A repository change begins a Transaction, gets its key from
 * repositoryKey(), alters rows and ends in finishRepositoryChange(), which writes the summary
 * before committing; server changes end in finishServerChange(). Lookups share maps of kept
 * answers, each valid only while generation() still returns the state stored with it.
 */
#include "store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <optional>

#include "passcode.h"
#include "text.h"
#include "zor/oid.h"
#include "zor/path.h"
#include "zor/repository.h"

namespace zorauth {

namespace {

// Run at every open, so IF NOT EXISTS leaves present tables as they are; a column added here does
// not reach an existing database. The cascades, by which deleting a role takes its members and
// settings along, work only while foreign keys are enabled on the connection. SQLite treats NULLs
// as distinct, so UNIQUE(parent, name_key) does not restrict groups without a parent.
const char kSchema[] = R"(
CREATE TABLE IF NOT EXISTS users(
    uid INTEGER PRIMARY KEY,
    login TEXT NOT NULL,
    login_key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    mail TEXT NOT NULL DEFAULT '',
    power INTEGER NOT NULL,
    locked INTEGER NOT NULL,
    code_hash TEXT NOT NULL,
    lastlogin TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS groups(
    gid INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL,
    parent INTEGER REFERENCES groups(gid) ON DELETE CASCADE,
    UNIQUE(parent, name_key));
CREATE TABLE IF NOT EXISTS group_users(
    gid INTEGER NOT NULL REFERENCES groups(gid) ON DELETE CASCADE,
    uid INTEGER NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
    PRIMARY KEY(gid, uid));
CREATE TABLE IF NOT EXISTS repositories(
    rid TEXT PRIMARY KEY,
    privilege INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS roles(
    role_id INTEGER PRIMARY KEY,
    rid TEXT NOT NULL REFERENCES repositories(rid) ON DELETE CASCADE,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL,
    UNIQUE(rid, name_key));
CREATE TABLE IF NOT EXISTS role_users(
    role_id INTEGER NOT NULL REFERENCES roles(role_id) ON DELETE CASCADE,
    uid INTEGER NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
    PRIMARY KEY(role_id, uid));
CREATE TABLE IF NOT EXISTS role_groups(
    role_id INTEGER NOT NULL REFERENCES roles(role_id) ON DELETE CASCADE,
    gid INTEGER NOT NULL REFERENCES groups(gid) ON DELETE CASCADE,
    PRIMARY KEY(role_id, gid));
CREATE TABLE IF NOT EXISTS role_settings(
    role_id INTEGER NOT NULL REFERENCES roles(role_id) ON DELETE CASCADE,
    path TEXT NOT NULL,
    privilege INTEGER NOT NULL,
    PRIMARY KEY(role_id, path));
)";

// Every column the store reads or writes, table by table: a database made by
// another version or program fails to prepare one of them.
const char *const kShapes[] = {
    "SELECT uid, login, login_key, name, mail, power, locked, code_hash, lastlogin FROM users",
    "SELECT gid, name, name_key, parent FROM groups",
    "SELECT gid, uid FROM group_users",
    "SELECT rid, privilege FROM repositories",
    "SELECT role_id, rid, name, name_key FROM roles",
    "SELECT role_id, uid FROM role_users",
    "SELECT role_id, gid FROM role_groups",
    "SELECT role_id, path, privilege FROM role_settings",
};

const char kRootGroupName[] = "root";

} // namespace

Store::Store(Settings settings) : settings_(std::move(settings))
{
    if (RAND_bytes(secret_.data(), static_cast<int>(secret_.size())) != 1)
        secret_.fill(0);
}

bool Store::open()
{
    std::string path = utf8(settings_.database);
    struct stat status;
    // A path that does not exist passes, because the database is then created there; only
    // something present that is not a regular file, such as a folder, is refused.
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return refuse("it is not a file");
    if (!database_.open(path))
        return refuse(database_.lastError());
    if (!soundSchema())
        return false;
    Statement count(database_.connection(), "SELECT count(*) FROM groups");
    if (!count.step())
        return false;
    // Any group row means the first set-up was completed: the root group and the administrator are
    // inserted in one transaction, so an interrupted set-up leaves no groups and is done again at
    // the next open.
    if (count.integer(0) > 0)
        return true;
    // A new database: the root department and the administrator account.
    Transaction transaction(database_);
    std::string hash = hashCode(passwordCode(settings_.adminPassword.c_str()), settings_.hashIterations);
    if (!transaction.ok() || hash.empty())
        return false;
    Statement root(database_.connection(), "INSERT INTO groups(gid, name, name_key, parent) VALUES(0, ?, ?, NULL)");
    // The same text serves as name and name_key and does not pass through foldedKey() here.
    root.bind(kRootGroupName).bind(kRootGroupName);
    Statement admin(database_.connection(),
                    "INSERT INTO users(login, login_key, name, power, locked, code_hash) VALUES(?, ?, ?, 1, 0, ?)");
    admin.bind(utf8(settings_.adminLogin))
        .bind(foldedKey(settings_.adminLogin.c_str()))
        .bind(utf8(settings_.adminLogin))
        .bind(hash);
    // The chain stops at the first failure, so the commit is reached only when both rows are in.
    return root.run() && admin.run() && finishServerChange(transaction) == kOk;
}

// Returns false in every case, so that a check can record its reason and leave in one statement.
bool Store::refuse(const std::string &reason)
{
    failure_ = reason;
    return false;
}

// The order matters: the test for another program's tables comes before kSchema runs, which would
// otherwise add our tables to that file and make the test pass.
bool Store::soundSchema()
{
    Statement check(database_.connection(), "PRAGMA quick_check");
    // quick_check gives the single row "ok" for a sound file and descriptions of problems
    // otherwise; the first one is quoted. ok() separates damage found from a check that could not
    // run.
    if (!check.step() || check.text(0) != "ok")
        return refuse(check.ok() ? "it is damaged (" + check.text(0) + ")" : database_.lastError());
    Statement tables(database_.connection(), "SELECT count(*), sum(name = 'users') FROM sqlite_master "
                                             "WHERE type = 'table'");
    if (!tables.step())
        return refuse(database_.lastError());
    // A file with three tables, none called users, gives 3 and 0 and is refused. An empty one
    // gives a count of 0 and passes; its sum is NULL but is not looked at.
    if (tables.integer(0) > 0 && tables.integer(1) == 0)
        return refuse("it holds the tables of another program");
    if (!database_.exec(kSchema))
        return refuse(database_.lastError());
    for (const char *shape : kShapes) {
        // Preparing is enough, since SQLite resolves table and column names then; the statement is
        // never stepped.
        Statement probe(database_.connection(), shape);
        if (!probe.ok())
            return refuse("its tables are not those of the rights database (" + database_.lastError() + ")");
    }
    return true;
}

// Goes by the configured login, not by a column of the database, and compares folded keys so that
// both spellings are treated alike.
bool Store::isAdministrator(const wchar_t *login) const
{
    return !blank(login) && foldedKey(login) == foldedKey(settings_.adminLogin.c_str());
}

int64_t Store::userId(const wchar_t *login)
{
    if (blank(login))
        return -1;
    Account found;
    return account(foldedKey(login), found) && found.found ? found.uid : -1;
}

bool Store::groupExists(int64_t id)
{
    Statement find(database_.connection(), "SELECT 1 FROM groups WHERE gid = ?");
    find.bind(id);
    return find.step();
}

int64_t Store::roleId(const std::string &repository, const wchar_t *role)
{
    if (blank(role))
        return -1;
    Statement find(database_.connection(), "SELECT role_id FROM roles WHERE rid = ? AND name_key = ?");
    find.bind(repository).bind(foldedKey(role));
    return find.step() ? find.integer(0) : -1;
}

std::string Store::repositoryKey(gRepository *repository)
{
    const gOid *id = repository && database_.isOpen() ? gRepositoryId(repository, true) : nullptr;
    wchar_t text[41];
    if (!id || !gOidFormat(text, id))
        return std::string();
    std::string key = utf8(text);
    auto kept = defaults_.find(key);
    // A current entry was read from this repository's row, so the row exists and the query can be
    // saved.
    if (kept != defaults_.end() && kept->second.generation == generation())
        return key;
    Statement find(database_.connection(), "SELECT 1 FROM repositories WHERE rid = ?");
    find.bind(key);
    if (find.step())
        return key;
    // No row and a failed query both end step(); only the first may go on to register the
    // repository.
    if (!find.ok())
        return std::string();
    // Inside a change the registration is part of it, and goes with it
    // when the change fails; alone it is a change of its own.
    std::optional<Transaction> alone;
    // Autocommit is on only outside a transaction, and SQLite transactions do not nest, so one is
    // begun here only when the caller has none.
    if (sqlite3_get_autocommit(database_.connection()))
        alone.emplace(database_);
    Statement add(database_.connection(), "INSERT INTO repositories(rid, privilege) VALUES(?, ?)");
    add.bind(key).bind(static_cast<int64_t>(kNewRepositoryDefault));
    // The repository row must be in before adoptSummary() runs, because the adopted roles refer to
    // it and its default is updated there. Within a caller's change, the caller's own finish
    // writes the summary and commits.
    if ((alone && !alone->ok()) || !add.run() || !adoptSummary(key, repository) ||
        (alone && finishRepositoryChange(*alone, key, repository) != kOk))
        return std::string();
    return key;
}

// A change whose commit fails leaves the data as it was, and the summary
// as it was with it.
int32_t Store::finishServerChange(Transaction &transaction)
{
    KeptSummary before(settings_.summaryFolder.c_str());
    // The file is written first because a commit cannot be undone: a failed write can still be
    // rolled back, and a failed commit is answered by putting the old file back.
    if (writeServerSummary() && transaction.commit())
        return kOk;
    transaction.rollback();
    before.putBack();
    return kStorageFailed;
}

int32_t Store::finishRepositoryChange(Transaction &transaction, const std::string &key, gRepository *repository)
{
    KeptSummary before(gRepositoryPath(repository));
    if (writeRepositorySummary(key, repository) && transaction.commit())
        return kOk;
    transaction.rollback();
    before.putBack();
    return kStorageFailed;
}

int32_t Store::verify(const wchar_t *login, const wchar_t *code, bool power, int64_t *user)
{
    if (blank(login) || blank(code))
        return kLoginRefused;
    std::string key = foldedKey(login);
    Account found;
    if (!account(key, found))
        return kStorageFailed;
    if (!found.found)
        return kLoginRefused;
    // The lock is tested before the code, so a code already known from verified_ does not let a
    // locked account in.
    if (found.locked)
        return kLocked;
    const std::string &stored = found.hash;
    std::string given = utf8(code);
    std::string material(secret_.begin(), secret_.end());
    // With the stored hash in the digest, a changed password makes the remembered digest stop
    // matching, and the slow check runs again without verified_ having to be cleared.
    material += stored + '\n' + given;
    std::array<unsigned char, 32> digest{};
    unsigned int size = 0;
    if (!EVP_Digest(material.data(), material.size(), digest.data(), &size, EVP_sha256(), nullptr))
        return kStorageFailed;
    auto cached = verified_.find(key);
    bool known = cached != verified_.end() && CRYPTO_memcmp(cached->second.data(), digest.data(), digest.size()) == 0;
    if (!known) {
        if (!verifyCode(stored, given))
            return kLoginRefused;
        // Only a code that passed is remembered, one per login; a refused code leaves the earlier
        // digest in place.
        verified_[key] = digest;
    }
    // Reached only with a correct code. The configured administrator passes even when the power
    // flag in his row is off.
    if (power && !found.power && !isAdministrator(login))
        return kNotPowerUser;
    if (user)
        *user = found.uid;
    return kOk;
}

// Two counters are needed: total_changes64 sees only this connection's rows, and data_version
// moves only for commits of others. When the version cannot be read, the results are {-1, -1},
// then {-1, -2} and so on, which equal neither a real state nor each other.
Store::Generation Store::generation()
{
    Statement version(database_.connection(), "PRAGMA data_version");
    if (!version.step())
        return {-1, --unreadable_};
    return {sqlite3_total_changes64(database_.connection()), version.integer(0)};
}

// True means the question was answered, even if no such login exists; callers must look at found
// as well. False means the query failed.
bool Store::account(const std::string &key, Account &out)
{
    auto kept = accounts_.find(key);
    if (kept != accounts_.end() && kept->second.generation == generation()) {
        out = kept->second.value;
        return true;
    }
    Statement find(database_.connection(), "SELECT uid, power, locked, code_hash FROM users WHERE login_key = ?");
    find.bind(key);
    out = Account();
    if (find.step()) {
        out.found = true;
        out.uid = find.integer(0);
        out.power = find.integer(1) != 0;
        out.locked = find.integer(2) != 0;
        out.hash = find.text(3);
    } else if (!find.ok()) {
        return false;
    }
    // Unknown logins are kept too, so repeated requests for them need no query until some row
    // changes.
    accounts_[key] = {generation(), out};
    return true;
}

} // namespace zorauth
