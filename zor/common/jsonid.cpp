// Object ids in JSON: strings of 40 lower-case hexadecimal digits.
#include "common/json.h"
#include "zor/oid.h"

namespace {

// Room for the digits plus the terminating null.
const size_t kIdTextSize = G_OID_HEXSZ + 1;

}  // namespace

gJson *gJsonNewId(const gOid *id) {
    wchar_t text[kIdTextSize];
    if (!id || !gOidFormat(text, id)) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    return gJsonNewString(text);
}

// The id is turned into text before json is touched, so a null or unformattable id leaves the old
// value in place.
bool gJsonSetId(gJson *json, const gOid *id) {
    wchar_t text[kIdTextSize];
    if (!json || !id || !gOidFormat(text, id))
        return X_INVALID_ARGS(kJsonSource);
    return gJsonSetString(json, text);
}

bool gJsonGetId(gOid *id, const gJson *json) {
    if (!json || json->type != gJsonTString)
        return X_INVALID_ARGS(kJsonSource);
    return gOidFromStr(id, gJsonGetString(json));
}

bool gJsonPathGetId(gOid *id, const gJson *root, const wchar_t *path) {
    gJson *json = gJsonPathGet(root, path);
    return json && gJsonGetId(id, json);
}

// A missing member is created as null before the id is formatted, so a refused id returns false
// but leaves that null at the path.
bool gJsonPathSetId(gJson *root, const wchar_t *path, const gOid *id) {
    gJson *json = xJsonPathSettable(root, path);
    return json && gJsonSetId(json, id);
}
