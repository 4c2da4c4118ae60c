// User accounts: server-wide, named by a login compared without case.
#include <ctime>

#include "jsonmake.h"
#include "passcode.h"
#include "store.h"
#include "text.h"

namespace zorauth {

namespace {

// userRecord reads these columns by position, so their order must change in both places together.
// The callers append their own WHERE or ORDER BY.
const char kUserColumns[] = "SELECT login, name, mail, power, locked, lastlogin FROM users";

// Nests the fields of the current row under "user", which is why readers use paths such as
// user.login. Returns null when a field cannot be set.
JsonPtr userRecord(const Statement &row)
{
    JsonPtr user = newObject();
    if (!setText(user.get(), L"login", row.text(0)) || !setText(user.get(), L"name", row.text(1)) ||
        !setText(user.get(), L"mail", row.text(2)) || !setBool(user.get(), L"power", row.integer(3) != 0) ||
        !setBool(user.get(), L"lock", row.integer(4) != 0) || !setText(user.get(), L"lastlogin", row.text(5)))
        return nullptr;
    JsonPtr info = newObject();
    return put(info.get(), L"user", std::move(user)) ? std::move(info) : nullptr;
}

// The time in UTC, in a fixed width of 20 characters: 10 for the date, T, 8 for the time, Z. Text
// order is therefore time order.
std::string now()
{
    char text[32];
    time_t seconds = time(nullptr);
    struct tm parts;
    gmtime_r(&seconds, &parts);
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace

// Login and code are required. Name and mail may be null, which utf8 turns into empty text, so the
// new row holds "" for them.
int32_t Store::userCreate(const wchar_t *login, const wchar_t *name, const wchar_t *code, const wchar_t *mail,
                          bool power, bool lock)
{
    if (blank(login) || blank(code))
        return kBadArgument;
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    if (userId(login) >= 0)
        return kExists;
    std::string hash = hashCode(utf8(code), settings_.hashIterations);
    Statement add(database_.connection(), "INSERT INTO users(login, login_key, name, mail, power, locked, code_hash) "
                                          "VALUES(?, ?, ?, ?, ?, ?, ?)");
    // The values must be bound in the order of the column list. The login is stored twice: as
    // typed for display, and folded for lookups.
    add.bind(utf8(login)).bind(foldedKey(login)).bind(utf8(name)).bind(utf8(mail));
    add.bind(static_cast<int64_t>(power)).bind(static_cast<int64_t>(lock)).bind(hash);
    // An empty hash means that hashing failed; testing it first keeps an account without a usable
    // code from being inserted.
    if (hash.empty() || !add.run())
        return kStorageFailed;
    return finishServerChange(transaction);
}

// A blank newLogin keeps the login, and a null name or mail keeps the stored text, while power and
// lock are written on every call. Callers must therefore pass the current flags to leave them as
// they are.
int32_t Store::userModify(const wchar_t *login, const wchar_t *newLogin, const wchar_t *name, const wchar_t *mail,
                          bool power, bool lock)
{
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    int64_t user = userId(login);
    if (user < 0)
        return blank(login) ? kBadArgument : kNotFound;
    if (!blank(newLogin)) {
        int64_t other = userId(newLogin);
        // Finding the same account is no conflict: "ann" may become "Ann", since both fold to one
        // key.
        if (other >= 0 && other != user)
            return kExists;
        Statement rename(database_.connection(), "UPDATE users SET login = ?, login_key = ? WHERE uid = ?");
        if (!rename.bind(utf8(newLogin)).bind(foldedKey(newLogin)).bind(user).run())
            return kStorageFailed;
    }
    Statement change(database_.connection(),
                     "UPDATE users SET name = coalesce(?, name), mail = coalesce(?, mail), power = ?, locked = ? "
                     "WHERE uid = ?");
    // A bound NULL makes coalesce fall back to the column's own value. An empty text is not NULL
    // and so clears the field.
    name ? change.bind(utf8(name)) : change.bindNull();
    mail ? change.bind(utf8(mail)) : change.bindNull();
    change.bind(static_cast<int64_t>(power)).bind(static_cast<int64_t>(lock)).bind(user);
    if (!change.run())
        return kStorageFailed;
    return finishServerChange(transaction);
}

int32_t Store::userDelete(const wchar_t *login)
{
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    int64_t user = userId(login);
    // A blank login finds no account either; it is told apart only here, to answer kBadArgument
    // rather than kNotFound.
    if (user < 0)
        return blank(login) ? kBadArgument : kNotFound;
    Statement remove(database_.connection(), "DELETE FROM users WHERE uid = ?");
    if (!remove.bind(user).run())
        return kStorageFailed;
    return finishServerChange(transaction);
}

// The account is looked up before the code is hashed, so an unknown login does not cost a slow
// hash. The update runs only if hashing gave a result.
int32_t Store::userResetPassword(const wchar_t *login, const wchar_t *code)
{
    if (blank(code))
        return kBadArgument;
    int64_t user = userId(login);
    if (user < 0)
        return blank(login) ? kBadArgument : kNotFound;
    std::string hash = hashCode(utf8(code), settings_.hashIterations);
    Statement change(database_.connection(), "UPDATE users SET code_hash = ? WHERE uid = ?");
    return !hash.empty() && change.bind(hash).bind(user).run() ? kOk : kStorageFailed;
}

int32_t Store::userGetInfo(const wchar_t *login, gJson **info)
{
    if (!info || blank(login))
        return kBadArgument;
    Statement find(database_.connection(), (std::string(kUserColumns) + " WHERE login_key = ?").c_str());
    find.bind(foldedKey(login));
    // step() is false both when no row matches and when the query fails; ok() tells the two apart.
    if (!find.step())
        return find.ok() ? kNotFound : kStorageFailed;
    JsonPtr record = userRecord(find);
    if (!record)
        return kStorageFailed;
    *info = record.release();
    return kOk;
}

// Lists the accounts by folded login, so case does not affect the order. The caller's pointer is
// set only on full success, and the array then belongs to the caller.
int32_t Store::userList(gJson **users)
{
    if (!users)
        return kBadArgument;
    JsonPtr list = newArray();
    Statement rows(database_.connection(), (std::string(kUserColumns) + " ORDER BY login_key").c_str());
    while (rows.step())
        if (!push(list.get(), userRecord(rows)))
            return kStorageFailed;
    // The loop also ends on a read error, which would otherwise pass for a complete list. With no
    // rows, a failed newArray is noticed only here.
    if (!rows.ok() || !list)
        return kStorageFailed;
    *users = list.release();
    return kOk;
}

// Unlike userCheck, a successful login is recorded in lastlogin. verify hands back the account's
// id for that update; a refused login returns before it and leaves the old time.
int32_t Store::userLogin(const wchar_t *login, const wchar_t *code, bool power)
{
    int64_t user = -1;
    int32_t status = verify(login, code, power, &user);
    if (status != kOk)
        return status;
    Statement stamp(database_.connection(), "UPDATE users SET lastlogin = ? WHERE uid = ?");
    return stamp.bind(now()).bind(user).run() ? kOk : kStorageFailed;
}

int32_t Store::userCheck(const wchar_t *login, const wchar_t *code, bool power)
{
    return verify(login, code, power, nullptr);
}

} // namespace zorauth
