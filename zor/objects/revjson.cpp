// The JSON form of a revision, as the server's revision routes send it.
#include "objects/diff.h"
#include "objects/revision.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {


// Converts revisions to and from JSON objects with the members "oid", "author", "message",
// "seconds" and "nanosecs", plus an optional "changes" array. Reading looks members up through
// memberOf, which treats a wrong type like a missing member, and builds the record with
// xRevisionMake. Writing adds members through put, whose false result ends the chain and discards
// the whole object.
gJson *memberOf(const gJson *json, const wchar_t *name, int32_t type)
{
    gJson *member = gJsonObjectAt(json, name);
    return member && gJsonIsA(member, type) ? member : nullptr;
}

// The value is used up either way: the object holds it on success and it is freed on failure, so
// callers can pass a new value straight in. A null value counts as a failure.
bool put(gJson *object, const wchar_t *name, gJson *value)
{
    if (value && gJsonObjectPut(object, name, value))
        return true;
    gJsonFree(value);
    return false;
}

} // namespace

gRevision *gRevisionFromJson(gRepository *repository, const gJson *json)
{
    if (!json || !gJsonIsObject(json)) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    gOid id;
    gJson *oid = memberOf(json, L"oid", gJsonTString);
    gJson *author = memberOf(json, L"author", gJsonTString);
    gJson *message = memberOf(json, L"message", gJsonTString);
    gJson *seconds = memberOf(json, L"seconds", gJsonTInt);
    gJson *nanoseconds = memberOf(json, L"nanosecs", gJsonTInt);
    gJson *changes = gJsonObjectAt(json, L"changes");
    gRevision *revision = nullptr;
    if (oid && author && message && seconds && nanoseconds &&
        gOidFromStr(&id, gJsonGetString(oid)) && (!changes || gJsonIsArray(changes))) {
        // Only the low 32 bits of the nanoseconds count.
        int32_t nanos = (int32_t)(uint32_t)gJsonGetInt(nanoseconds);
        // The copies and the list go in unchecked; the test below finds a NULL among them, and
        // gRevisionFree then releases the parts that were made. Without a "changes" member the
        // list is empty rather than NULL, so gRevisionChanges will not go looking for one.
        revision = xRevisionMake(repository, &id, gStrdupW(gStrsafeW(gJsonGetString(author))),
                                 gStrdupW(gStrsafeW(gJsonGetString(message))),
                                 gTimeMake(gJsonGetInt(seconds), nanos),
                                 changes ? xDiffListFromJson(changes) : xDiffListNew(0));
    }
    if (!revision || !revision->author || !revision->message || !revision->changes) {
        gRevisionFree(revision);
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    return revision;
}

// The full form may load the change list into the revision, which is why the parameter is not
// const; the brief form leaves the list alone.
gJson *gRevisionToJson(gRevision *revision, bool brief)
{
    if (!revision) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    gJson *object = gJsonNew(gJsonTObject);
    bool ok = object && put(object, L"oid", gJsonNewId(&revision->id)) &&
              put(object, L"author", gJsonNewString(gStrsafeW(revision->author))) &&
              put(object, L"message", gJsonNewString(gStrsafeW(revision->message))) &&
              put(object, L"seconds", gJsonNewInt(revision->time.seconds)) &&
              put(object, L"nanosecs", gJsonNewInt(revision->time.nanoseconds));
    if (ok && !brief) {
        gDiffList *changes = gRevisionChanges(revision);
        ok = changes && put(object, L"changes", xDiffListToJson(changes));
    }
    if (!ok) {
        gJsonFree(object);
        X_LOG_FAILURE(kRevisionSource);
        return nullptr;
    }
    return object;
}
