// Environment variables and loadable modules.
#include "zor/file.h"

#include <dlfcn.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include "common/failure.h"
#include "system/path.h"
#include "zor/error.h"
#include "zor/strings.h"

namespace {

// Reads and sets environment variables and loads modules, taking wide strings and passing narrow
// ones to the C library. gSetenv joins its arguments into one assignment and leaves the change to
// gPutenv, which splits it again. Of the module functions, only gDllOpen raises an error; the
// others report failure by their result alone.
const wchar_t kSource[] = L"system/environ";

} // namespace

const wchar_t *gGetenv(const wchar_t *name)
{
    if (!name)
        return NULL;
    const char *value = getenv(xPathNarrow(name).c_str());
    return value ? gStrfromutf8(value) : NULL;
}

int gPutenv(const wchar_t *text)
{
    if (!text)
        return -1;
    std::wstring assignment(text);
    // The first equals sign splits the text, so A=b=c sets A to b=c. Text without one, or with
    // nothing before it, is refused.
    size_t equals = assignment.find(L'=');
    if (equals == std::wstring::npos || equals == 0) {
        errno = EINVAL;
        return -1;
    }
    std::string name = xPathNarrow(assignment.substr(0, equals).c_str());
    std::string value = xPathNarrow(assignment.substr(equals + 1).c_str());
    // An empty value removes the variable, which therefore also holds for gSetenv.
    return value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
}

int gSetenv(const wchar_t *name, const wchar_t *value)
{
    if (!name || !value) {
        gRaiseStdErr(EINVAL, NULL);
        xLogFailure(kSource, __LINE__, gLogStd);
        return EINVAL;
    }
    std::wstring assignment = std::wstring(name) + L"=" + value;
    if (gPutenv(assignment.c_str()) == 0)
        return 0;
    // Taken before raising and logging, which could change errno.
    int errnum = errno;
    gRaiseStdErr(errnum, L"%s", name);
    xLogFailure(kSource, __LINE__, gLogStd);
    return errnum;
}

void *gDllOpen(const wchar_t *path)
{
    if (!path) {
        X_INVALID_ARGS(kSource);
        return NULL;
    }
    void *module = dlopen(xPathNarrow(xPathSlashed(path).c_str()).c_str(), RTLD_NOW);
    if (!module) {
        // Kept in a variable because a second dlerror call would return null.
        const char *reason = dlerror();
        gRaiseOtherErr(reason ? gStrfromutf8(reason) : NULL, L"%s", path);
        X_LOG_FAILURE(kSource);
    }
    return module;
}

int gDllClose(void *module)
{
    return module ? dlclose(module) : -1;
}

void *gDllSym(void *module, const char *symbol)
{
    return module && symbol ? dlsym(module, symbol) : NULL;
}

bool gDllAtexit(void (*function)(void))
{
    return function && atexit(function) == 0;
}
