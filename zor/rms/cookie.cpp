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

// Keeps saved logins in a single JSON file inside the user's home folder. Every public call that
// reaches the store opens it anew, finds the entry through a name derived from the server and
// second text, and a change writes the whole document back. The entry name also takes part in
// sealing and unsealing the code, so both must use the same one. Nothing here locks the file
// across a read and the write that follows.
const wchar_t kSource[] = L"rms/cookie";
const wchar_t kStoreFile[] = L"zor.simple";
// One character is left for the terminator, so callers' buffers must hold G_LOGIN_TEXT_MAX
// characters.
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
    // Server "a" and second "b" give "a/b", and the code of that text is the name. Case and spaces
    // are not evened out here, so a lookup needs the spelling used when saving.
    std::wstring pair = std::wstring(server) + L"/" + second;
    wchar_t digits[G_OID_HEXSZ + 1];
    if (!xLoginCode(pair.c_str(), digits))
        return false;
    name = digits;
    return true;
}

// Unreadable lets a write start a new store, while Refused stops every call and is logged.
enum class Store { Read, Unreadable, Refused };

// The store as one call finds it: the file, the pair's entry name and the
// document.
struct OpenStore {
    wchar_t path[G_PATH_MAX];
    std::wstring name;
    JsonHolder document;
    // Starts as Refused, so the early return for an unknown path or name needs no assignment.
    Store state = Store::Refused;
};

// Reads the store for the pair: Unreadable for a missing or damaged file,
// Refused (with the error raised) when it may not be used or its place is
// unknown.
void openStore(const wchar_t *server, const wchar_t *second, OpenStore &store)
{
    std::string bytes;
    bool found = false;
    if (!storePath(store.path) || !entryName(server, second, store.name))
        return;
    if (!xFileReadPrivate(store.path, bytes, found)) {
        // Only a denied permission refuses the store; other read errors count as a damaged file,
        // which the next write replaces.
        store.state = gErrorClass() == gErrPermissionDenied ? Store::Refused : Store::Unreadable;
        return;
    }
    if (found) {
        xJsonReader<char> reader;
        store.document.json = reader.feed(bytes.data(), bytes.size()) ? reader.finish() : nullptr;
    }
    // Valid JSON that is not an object, such as a list, is Unreadable too, but its document stays
    // set. A file that was not found ends here with a null document.
    bool read = store.document.json && gJsonIsObject(store.document.json);
    store.state = read ? Store::Read : Store::Unreadable;
}

bool writeStore(const wchar_t *path, const gJson *store)
{
    wchar_t folder[G_PATH_MAX];
    std::string text;
    // The folder must exist before the file can be written. Mode 0600 gives the owner read and
    // write (4 + 2) and others nothing.
    return xCookieFolder(folder) && gDirMake(folder, true) && xJsonWriteUtf8(store, text) &&
           xFileReplace(path, text, 0600);
}

// Passes the result through and logs only a false one, with the line of the caller.
bool logged(bool result, uint64_t line)
{
    if (!result)
        xLogFailure(kSource, line);
    return result;
}

// Cuts longer text to kTextMax characters and always terminates it.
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

// Takes the plain password and stores only its login code. An empty password is not rejected here,
// but a null one is.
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
    OpenStore store;
    openStore(server, second, store);
    if (store.state == Store::Refused)
        return logged(false, __LINE__);
    // What cannot be read is dropped: the store starts anew.
    if (store.state == Store::Unreadable) {
        // A document may still be held when the file parsed to something other than an object, so
        // it is freed before the pointer is replaced.
        gJsonFree(store.document.json);
        store.document.json = gJsonNew(gJsonTObject);
    }
    // Clipped to the length that reading can hand back, so an overlong user or code is shortened
    // when saved.
    std::wstring userText(user, std::min(wcslen(user), kTextMax));
    std::wstring codeText(code, std::min(wcslen(code), kTextMax));
    std::wstring sealed;
    gJson *entry = gJsonNew(gJsonTObject);
    // The code is sealed under the entry's name. Until the entry is put into the document it
    // belongs to this function, hence the free on failure.
    bool made = store.document.json && entry && gJsonPathSetString(entry, L"user", userText.c_str()) &&
                xCookieSeal(codeText, store.name, sealed) && gJsonPathSetString(entry, L"code", sealed.c_str());
    if (!made) {
        gJsonFree(entry);
        return logged(false, __LINE__);
    }
    return logged(gJsonObjectPut(store.document.json, store.name.c_str(), entry) &&
                      writeStore(store.path, store.document.json),
                  __LINE__);
}

bool gCookieRead(const wchar_t *server, const wchar_t *second, wchar_t *user, wchar_t *code)
{
    if (!given(server) || !given(second))
        return false;
    if (!user || !code)
        return X_INVALID_ARGS(kSource);
    OpenStore store;
    openStore(server, second, store);
    // A missing or damaged store simply means no saved login, so it gives false without a log
    // entry.
    if (store.state != Store::Read)
        return store.state == Store::Refused ? logged(false, __LINE__) : false;
    const gJson *entry = gJsonObjectAt(store.document.json, store.name.c_str());
    const wchar_t *savedUser = entry ? gJsonPathGetString(entry, L"user") : nullptr;
    const wchar_t *savedCode = entry ? gJsonPathGetString(entry, L"code") : nullptr;
    std::wstring plain;
    if (!savedUser || !savedCode)
        return false;
    if (!xCookieUnseal(savedCode, store.name, plain))
        return logged(false, __LINE__);
    // Both buffers are filled only after unsealing has worked, so a failed call leaves them as
    // they were.
    copyOut(user, savedUser);
    copyOut(code, plain.c_str());
    return true;
}

bool gCookieClear(const wchar_t *server, const wchar_t *second)
{
    if (!given(server) || !given(second))
        return false;
    OpenStore store;
    openStore(server, second, store);
    // An unreadable store has no login to remove, so this counts as success and the file is not
    // touched.
    if (store.state != Store::Read)
        return store.state == Store::Refused ? logged(false, __LINE__) : true;
    gJson *entry = gJsonObjectDetach(store.document.json, store.name.c_str());
    if (!entry)
        return false;
    // Detaching hands the entry over, so it is freed here before the remaining document is
    // written.
    gJsonFree(entry);
    return logged(writeStore(store.path, store.document.json), __LINE__);
}
