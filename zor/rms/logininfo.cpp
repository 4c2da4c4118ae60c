// The process login: set by the plug-in's thread, read by whichever thread
// opens a remote.
#include <mutex>
#include <string>

#include <openssl/crypto.h>

#include "common/failure.h"
#include "zor/login.h"

namespace {

// One login is kept for the whole process, and its three texts are set, read and cleared under a
// single mutex, so a reader never sees the user of one login with the code of another. Texts are
// cut to a fixed length on the way in, which lets the way out copy them without asking for buffer
// sizes.
const wchar_t kSource[] = L"rms/logininfo";
const size_t kTextMax = G_LOGIN_TEXT_MAX - 1;

struct Login {
    std::mutex lock;
    std::wstring user, displayName, code;
};

// A function-local static is constructed on first use, and C++ makes that construction
// thread-safe.
Login &login()
{
    static Login process;
    return process;
}

std::wstring bounded(const wchar_t *text)
{
    std::wstring copy = text ? text : L"";
    if (copy.size() > kTextMax)
        copy.resize(kTextMax);
    return copy;
}

// The buffer must hold G_LOGIN_TEXT_MAX characters: bounded() leaves at most one less, and the
// terminator takes the last place.
void copyOut(wchar_t *buffer, const std::wstring &text)
{
    text.copy(buffer, text.size());
    buffer[text.size()] = L'\0';
}

// The old code leaves no copy behind in memory.
void forget(std::wstring &text)
{
    if (!text.empty())
        OPENSSL_cleanse(&text[0], text.size() * sizeof(wchar_t));
    text.clear();
}

} // namespace

bool gLoginInfoSet(const wchar_t *user, const wchar_t *displayName, const wchar_t *code)
{
    Login &process = login();
    std::lock_guard<std::mutex> held(process.lock);
    // Wiped before the assignment below, which may move the string to new storage and release the
    // old characters unwiped.
    forget(process.code);
    process.user = bounded(user);
    process.displayName = bounded(displayName);
    process.code = bounded(code);
    return true;
}

bool gLoginInfoGet(wchar_t *user, wchar_t *displayName, wchar_t *code)
{
    if (!user || !code)
        return X_INVALID_ARGS(kSource);
    Login &process = login();
    std::lock_guard<std::mutex> held(process.lock);
    // An empty user means that no login is set; this returns false without raising an error and
    // leaves the buffers untouched.
    if (process.user.empty())
        return false;
    copyOut(user, process.user);
    copyOut(code, process.code);
    if (displayName)
        copyOut(displayName, process.displayName);
    return true;
}

bool gLoginInfoClear(void)
{
    Login &process = login();
    std::lock_guard<std::mutex> held(process.lock);
    process.user.clear();
    process.displayName.clear();
    forget(process.code);
    return true;
}
