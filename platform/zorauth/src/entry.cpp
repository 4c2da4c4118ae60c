// The library's one export: gAuthSvrInit fills the server's rights table.
// The data opens on the first call, when the server that loaded the library
// runs and its configuration can be read (the server makes one call at its
// start, so that bad settings or data stop the start):
//   "auth": {"database": file (relative to "path.root"; default
//            "zorauth.db" there), "admin": the administrator's login
//            (default "rerir"), "password": his password for a new
//            database (default "rerir"), "iterations": the cost of the
//            hashes of new login codes (default 200000)}
// The server-wide summary goes to the library's configuration folder.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>

#include "store.h"
#include "text.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/rights.h"
#include "zor/server.h"

namespace zorauth {

namespace {

std::unique_ptr<Store> current;

std::wstring configured(const gJson *configuration, const wchar_t *key, const wchar_t *fallback)
{
    const wchar_t *value = configuration ? gJsonPathGetString(configuration, key) : nullptr;
    return value && *value ? value : fallback;
}

// Raises the reason the data cannot be used, naming the setting or file:
// the server's start reports it.
bool refused(const std::wstring &subject, const std::string &reason)
{
    gRaiseStdErr(EINVAL, L"%s", (subject + L": " + wide(reason)).c_str());
    return false;
}

// The "auth" settings of the server, each checked for its type; false with
// the setting named.
bool settingsOfServer(Settings &settings)
{
    const gJson *configuration = gServerConfig();
    for (const wchar_t *key : {L"auth.admin", L"auth.password", L"auth.database"}) {
        const gJson *value = configuration ? gJsonPathGet(configuration, key) : nullptr;
        if (value && !gJsonIsString(value))
            return refused(key, "must be a text");
    }
    const gJson *iterations = configuration ? gJsonPathGet(configuration, L"auth.iterations") : nullptr;
    if (iterations && (!gJsonIsInt(iterations) || gJsonGetInt(iterations) < 1 || gJsonGetInt(iterations) > INT32_MAX))
        return refused(L"auth.iterations", "must be a whole number, 1 or more");
    settings.adminLogin = configured(configuration, L"auth.admin", settings.adminLogin.c_str());
    settings.adminPassword = configured(configuration, L"auth.password", settings.adminPassword.c_str());
    if (iterations)
        settings.hashIterations = static_cast<int>(gJsonGetInt(iterations));
    std::wstring root = configured(configuration, L"path.root", L"");
    std::wstring database = configured(configuration, L"auth.database", L"zorauth.db");
    wchar_t path[G_PATH_MAX];
    if (gPathIsAbsolute(database.c_str()))
        settings.database = database;
    else if (!root.empty() && gPathMakeAbsolute(path, database.c_str(), root.c_str()))
        settings.database = path;
    if (gPathGetConf(path))
        settings.summaryFolder = path;
    if (settings.database.empty() || settings.summaryFolder.empty())
        return refused(L"auth.database", "has no folder to be in");
    return true;
}

Store *store()
{
    if (!current) {
        Settings settings;
        if (!settingsOfServer(settings))
            return nullptr;
        auto opened = std::make_unique<Store>(settings);
        if (!opened->open()) {
            refused(L"auth.database " + settings.database, opened->failure());
            return nullptr;
        }
        current = std::move(opened);
    }
    return current.get();
}

// The table may be called from any thread: one call at a time reaches the
// store and its database.
std::mutex calls;

// One table entry per operation of the store: the data is opened first.
template <typename Method, Method> struct Thunk;
template <typename... Args, int32_t (Store::*method)(Args...)>
struct Thunk<int32_t (Store::*)(Args...), method> {
    static int32_t call(Args... args)
    {
        std::lock_guard<std::mutex> hold(calls);
        Store *opened = store();
        return opened ? (opened->*method)(args...) : kStorageFailed;
    }
};

#define ZORAUTH_ENTRY(name) service->name = &Thunk<decltype(&Store::name), &Store::name>::call

} // namespace

} // namespace zorauth

extern "C" __attribute__((visibility("default"))) int32_t gAuthSvrInit(gAuthService *service)
{
    using namespace zorauth;
    if (!service)
        return kBadArgument;
    ZORAUTH_ENTRY(userCreate);
    ZORAUTH_ENTRY(userModify);
    ZORAUTH_ENTRY(userDelete);
    ZORAUTH_ENTRY(userResetPassword);
    ZORAUTH_ENTRY(userGetInfo);
    ZORAUTH_ENTRY(userList);
    ZORAUTH_ENTRY(userLogin);
    ZORAUTH_ENTRY(userCheck);
    ZORAUTH_ENTRY(groupCreate);
    ZORAUTH_ENTRY(groupGet);
    ZORAUTH_ENTRY(groupGetName);
    ZORAUTH_ENTRY(groupDelete);
    ZORAUTH_ENTRY(groupGetRoot);
    ZORAUTH_ENTRY(groupRename);
    ZORAUTH_ENTRY(groupSetParent);
    ZORAUTH_ENTRY(groupAddMember);
    ZORAUTH_ENTRY(groupRemoveMember);
    ZORAUTH_ENTRY(groupMemberList);
    ZORAUTH_ENTRY(roleCreate);
    ZORAUTH_ENTRY(roleDelete);
    ZORAUTH_ENTRY(roleRename);
    ZORAUTH_ENTRY(roleList);
    ZORAUTH_ENTRY(roleAddUser);
    ZORAUTH_ENTRY(roleRemoveUser);
    ZORAUTH_ENTRY(roleAddGroup);
    ZORAUTH_ENTRY(roleRemoveGroup);
    ZORAUTH_ENTRY(roleMemberList);
    ZORAUTH_ENTRY(settingsSetDefault);
    ZORAUTH_ENTRY(settingsGetDefault);
    ZORAUTH_ENTRY(settingsAdd);
    ZORAUTH_ENTRY(settingsRemove);
    ZORAUTH_ENTRY(settingsClear);
    ZORAUTH_ENTRY(settingsList);
    ZORAUTH_ENTRY(settingsOfRole);
    ZORAUTH_ENTRY(roleMemberPurge);
    ZORAUTH_ENTRY(settingsOfUser);
    return kOk;
}
