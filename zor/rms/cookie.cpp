// The login store: the user's saved logins in one JSON file, read, changed
// and written whole. Entries are named by the login code of
// "<server>/<second>"; each holds "user" and the sealed "code".
#include <algorithm>
#include <string>

#include "common/failure.h"
#include "common/jsonreader.h"
#include "common/jsonwriter.h"
#include "rms/cookie.h"
#include "system/wholefile.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/json.h"
#include "zor/login.h"
#include "zor/oid.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"rms/cookie";
const wchar_t kStoreFile[] = L"zor.simple";
const size_t kTextMax = G_LOGIN_TEXT_MAX - 1;

struct JsonHolder {
    gJson *json = nullptr;
    ~JsonHolder() { gJsonFree(json); }
};

bool given(const wchar_t *text)
{
    return text && *text;
}

bool storePath(wchar_t *path)
{
    return xCookieFolder(path) && gPathAppend(path, kStoreFile);
}

// The name of the pair's entry.
bool entryName(const wchar_t *server, const wchar_t *second, std::wstring &name)
{
    std::wstring pair = std::wstring(server) + L"/" + second;
    wchar_t digits[G_OID_HEXSZ + 1];
    if (!xLoginCode(pair.c_str(), digits))
        return false;
    name = digits;
    return true;
}

enum class Store { Read, Unreadable, Refused };

// The store's document; Unreadable for a missing or damaged file, Refused
// when the file may not be used (the error is raised).
Store readStore(const wchar_t *path, JsonHolder &store)
{
    std::string bytes;
    bool found = false;
    if (!xFileReadPrivate(path, bytes, found))
        return gErrorClass() == gErrPermissionDenied ? Store::Refused : Store::Unreadable;
    if (found) {
        xJsonReader<char> reader;
        store.json = reader.feed(bytes.data(), bytes.size()) ? reader.finish() : nullptr;
    }
    return store.json && gJsonIsObject(store.json) ? Store::Read : Store::Unreadable;
}

bool writeStore(const wchar_t *path, const gJson *store)
{
    wchar_t folder[G_PATH_MAX];
    std::string text;
    return xCookieFolder(folder) && gDirMake(folder, true) && xJsonWriteUtf8(store, text) &&
           xFileReplace(path, text, 0600);
}

bool logged(bool result, uint64_t line)
{
    if (!result)
        xLogFailure(kSource, line);
    return result;
}

void copyOut(wchar_t *buffer, const wchar_t *text)
{
    size_t n = std::min(wcslen(text), kTextMax);
    wmemcpy(buffer, text, n);
    buffer[n] = L'\0';
}

} // namespace

bool xCookieFolder(wchar_t *folder)
{
    wchar_t home[G_PATH_MAX];
    if (!gPathGetHome(home)) {
        gRaiseNotFound(L"%s", L"APPDATA");
        return false;
    }
    return gPathBuild(folder, home, gProductCompany(), L"ZOR", NULL);
}

bool gCookieWriteRaw(const wchar_t *server, const wchar_t *second, const wchar_t *user, const wchar_t *password)
{
    if (!given(server) || !given(second) || !password)
        return false;
    wchar_t code[G_OID_HEXSZ + 1];
    return xLoginCode(password, code) && gCookieWrite(server, second, user, code);
}

bool gCookieWrite(const wchar_t *server, const wchar_t *second, const wchar_t *user, const wchar_t *code)
{
    if (!given(server) || !given(second))
        return false;
    if (!user || !code)
        return X_INVALID_ARGS(kSource);
    wchar_t path[G_PATH_MAX];
    std::wstring name, sealed;
    JsonHolder store;
    if (!storePath(path) || !entryName(server, second, name))
        return logged(false, __LINE__);
    // What cannot be read is dropped: the store starts anew.
    Store state = readStore(path, store);
    if (state == Store::Refused)
        return logged(false, __LINE__);
    if (state == Store::Unreadable) {
        gJsonFree(store.json);
        store.json = gJsonNew(gJsonTObject);
    }
    std::wstring userText(user, std::min(wcslen(user), kTextMax));
    std::wstring codeText(code, std::min(wcslen(code), kTextMax));
    gJson *entry = gJsonNew(gJsonTObject);
    bool made = entry && gJsonPathSetString(entry, L"user", userText.c_str()) &&
                xCookieSeal(codeText, name, sealed) && gJsonPathSetString(entry, L"code", sealed.c_str());
    if (!made) {
        gJsonFree(entry);
        return logged(false, __LINE__);
    }
    return logged(gJsonObjectPut(store.json, name.c_str(), entry) && writeStore(path, store.json), __LINE__);
}

bool gCookieRead(const wchar_t *server, const wchar_t *second, wchar_t *user, wchar_t *code)
{
    if (!given(server) || !given(second))
        return false;
    if (!user || !code)
        return X_INVALID_ARGS(kSource);
    wchar_t path[G_PATH_MAX];
    std::wstring name, plain;
    JsonHolder store;
    if (!storePath(path) || !entryName(server, second, name))
        return logged(false, __LINE__);
    Store state = readStore(path, store);
    if (state != Store::Read)
        return state == Store::Refused ? logged(false, __LINE__) : false;
    const gJson *entry = gJsonObjectAt(store.json, name.c_str());
    const wchar_t *savedUser = entry ? gJsonPathGetString(entry, L"user") : nullptr;
    const wchar_t *savedCode = entry ? gJsonPathGetString(entry, L"code") : nullptr;
    if (!savedUser || !savedCode)
        return false;
    if (!xCookieUnseal(savedCode, name, plain))
        return logged(false, __LINE__);
    copyOut(user, savedUser);
    copyOut(code, plain.c_str());
    return true;
}

bool gCookieClear(const wchar_t *server, const wchar_t *second)
{
    if (!given(server) || !given(second))
        return false;
    wchar_t path[G_PATH_MAX];
    std::wstring name;
    JsonHolder store;
    if (!storePath(path) || !entryName(server, second, name))
        return logged(false, __LINE__);
    Store state = readStore(path, store);
    if (state == Store::Refused)
        return logged(false, __LINE__);
    if (state == Store::Unreadable)
        return true;
    gJson *entry = gJsonObjectDetach(store.json, name.c_str());
    if (!entry)
        return false;
    gJsonFree(entry);
    return logged(writeStore(path, store.json), __LINE__);
}
