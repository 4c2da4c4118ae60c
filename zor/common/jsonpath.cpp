// Dotted paths into gJson objects: "a.b.c" names member c of member b of
// member a. Empty components and "$" are skipped; there is no indexing and
// no escaping.
#include <cwchar>

#include "common/json.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// wcstok writes nulls into the text and keeps its place in context, so the first call passes a
// writable copy and later calls pass null. Runs of dots count as one: "a..$.b" yields "a", then
// "b".
wchar_t *xNextComponent(wchar_t *text, wchar_t **context) {
    wchar_t *component = std::wcstok(text, L".", context);
    while (component && std::wcscmp(component, L"$") == 0)
        component = std::wcstok(nullptr, L".", context);
    return component;
}

// The member that a missing component gets while creating: an object on
// the way, the supplied value (or a new null) at the end.
gJson *xMakeMember(bool last, gJson *supplied) {
    // An object is needed here so that the next component can be put into it.
    if (!last)
        return gJsonNew(gJsonTObject);
    return supplied ? supplied : gJsonNewNull();
}

// The value the path names, or NULL. With create set, missing members are
// made on the way; a member that cannot be put is freed again (a supplied
// value stays with the caller).
gJson *xResolve(const gJson *root, const wchar_t *path, bool create, gJson *supplied) {
    if (!path) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    // The component names point into this copy, so it is freed only after the loop has finished
    // with them.
    wchar_t *copy = gStrdupW(path);
    if (!copy) {
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    wchar_t *context = nullptr;
    wchar_t *name = xNextComponent(copy, &context);
    // A path without components, such as "" or "$", resolves to null and not to the root. The
    // const_cast lets one function serve both uses: only callers that set create change the tree,
    // and they hold a non-const root.
    gJson *current = name ? const_cast<gJson *>(root) : nullptr;
    while (name && current) {
        // Reading one component ahead tells whether name is the last. For "a.b", "a" is followed
        // by "b", so a missing "a" becomes an object; "b" is followed by null, so it gets the
        // supplied value or a new null.
        wchar_t *following = xNextComponent(nullptr, &context);
        gJson *member = gJsonObjectAt(current, name);
        // A member that already exists is followed or returned as it is, whatever its type; create
        // only fills gaps.
        if (!member && create) {
            member = xMakeMember(following == nullptr, supplied);
            if (member && !gJsonObjectPut(current, name, member)) {
                if (member != supplied)
                    gJsonFree(member);
                member = nullptr;
            }
        }
        current = member;
        name = following;
    }
    gFree(copy);
    return current;
}

}  // namespace

// A member made at the end of the path starts as null, and the setters then give it their own
// type. When a later step fails, objects already put on the way stay in the tree.
gJson *xJsonPathSettable(gJson *root, const wchar_t *path) {
    gJson *json = xResolve(root, path, true, nullptr);
    if (!json)
        gRaiseNotFound(NULL);
    return json;
}

// On success value belongs to the returned tree. Getting back anything but value means it was not
// attached, as with a path without components; the partial object is then freed and value remains
// the caller's.
gJson *gJsonNewPath(const wchar_t *path, gJson *value) {
    if (!path) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    gJson *object = gJsonNew(gJsonTObject);
    if (object && xResolve(object, path, true, value) != value) {
        gJsonFree(object);
        return nullptr;
    }
    return object;
}

gJson *gJsonPathGet(const gJson *root, const wchar_t *path) {
    return xResolve(root, path, false, nullptr);
}

bool gJsonPathExists(const gJson *root, const wchar_t *path) {
    return xResolve(root, path, false, nullptr) != nullptr;
}

// False stands for a missing member as well as for a stored false; only the raised not-found error
// tells them apart.
bool gJsonPathGetBool(const gJson *root, const wchar_t *path) {
    gJson *json = xResolve(root, path, false, nullptr);
    if (!json) {
        gRaiseNotFound(NULL);
        return false;
    }
    return gJsonGetBoolean(json);
}

// As with the boolean getter, 0 may mean a missing member, which is told from a stored 0 by the
// raised error.
int64_t gJsonPathGetInt(const gJson *root, const wchar_t *path) {
    gJson *json = xResolve(root, path, false, nullptr);
    if (!json) {
        gRaiseNotFound(NULL);
        return 0;
    }
    return gJsonGetInt(json);
}

// An alias refers to its target by symbol name, so gJsonPathGetInt must keep C linkage and stay
// defined in this source file.
extern "C" ZOR_API int64_t gJsonPathGetLarge(const gJson *root, const wchar_t *path)
    __attribute__((alias("gJsonPathGetInt")));

// Unlike the boolean and integer getters, this one raises no not-found error of its own; the null
// result reports it.
const wchar_t *gJsonPathGetString(const gJson *root, const wchar_t *path) {
    gJson *json = xResolve(root, path, false, nullptr);
    return json ? gJsonGetString(json) : nullptr;
}

// A missing member gives the zero time without a not-found error raised here.
gTime gJsonPathGetTime(const gJson *root, const wchar_t *path) {
    gJson *json = xResolve(root, path, false, nullptr);
    return json ? gJsonGetTime(json) : gTime{0, 0};
}

bool gJsonPathSetBool(gJson *root, const wchar_t *path, bool value) {
    gJson *json = xJsonPathSettable(root, path);
    return json && gJsonSetBoolean(json, value);
}

bool gJsonPathSetInt(gJson *root, const wchar_t *path, int32_t value) {
    gJson *json = xJsonPathSettable(root, path);
    return json && gJsonSetInt(json, value);
}

// Uses the same gJsonSetInt as the 32-bit setter, so both store the same kind of value.
bool gJsonPathSetLarge(gJson *root, const wchar_t *path, int64_t value) {
    gJson *json = xJsonPathSettable(root, path);
    return json && gJsonSetInt(json, value);
}

bool gJsonPathSetString(gJson *root, const wchar_t *path, const wchar_t *text) {
    gJson *json = xJsonPathSettable(root, path);
    return json && gJsonSetString(json, text);
}

bool gJsonPathSetTime(gJson *root, const wchar_t *path, gTime time) {
    gJson *json = xJsonPathSettable(root, path);
    return json && gJsonSetTime(json, time);
}

bool gJsonPathRemove(gJson *root, const wchar_t *path) {
    gJson *json = xResolve(root, path, false, nullptr);
    gJsonFree(json);
    return json != nullptr;
}

// The value is unlinked but not freed, so it passes to the caller.
gJson *gJsonPathDeatch(gJson *root, const wchar_t *path) {
    gJson *json = xResolve(root, path, false, nullptr);
    if (json)
        xJsonUnlink(json);
    return json;
}
