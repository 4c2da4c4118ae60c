// Where a history query starts: HEAD, a reference name or a commit id.
#include "objects/revision.h"

#include "common/failure.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/reference.h"
#include "zor/strings.h"

namespace {

// Digits of an id shown for a base by id.
const size_t kDisplayDigits = 8;

// Frees what base holds and resets it, which makes it stand for HEAD. The setters call this first,
// so a name and an id are not held together, and texts or ids obtained from base earlier end here.
void clear(gRevBase *base)
{
    gFree(base->name);
    gOidFree(base->id);
    gOidFree(base->resolved);
    gFree(base->display);
    *base = gRevBase{};
}

// The caller owns the returned commit.
gCommit *commitOf(gRevBase *base, gRepository *repository)
{
    if (base->type == gRevBaseHead)
        return gCommitHead(repository);
    if (base->type == gRevBaseByref)
        return gCommitByref(repository, base->name);
    gObject *object = gObjectByid(repository, base->id, gOTypeAny);
    if (!object)
        return nullptr;
    // An id may name an annotated tag, so the object is followed to its commit.
    gCommit *commit = gObjectPeel(object, gOTypeCommit);
    gObjectFree(object);
    return commit;
}

} // namespace

// The zeroed memory makes a new base stand for HEAD.
gRevBase *gRevBaseNew(void)
{
    auto *base = static_cast<gRevBase *>(gCalloc(1, sizeof(gRevBase)));
    if (!base) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kRevisionSource);
    }
    return base;
}

void gRevBaseFree(gRevBase *base)
{
    if (!base)
        return;
    clear(base);
    gFree(base);
}

bool gRevBaseSetByhead(gRevBase *base)
{
    if (!base) {
        X_INVALID_ARGS(kRevisionSource);
        return false;
    }
    clear(base);
    return true;
}

bool gRevBaseSetByref(gRevBase *base, const wchar_t *name)
{
    if (!base || !name) {
        X_INVALID_ARGS(kRevisionSource);
        return false;
    }
    // The old content goes before the copy is made, so name must not be a text that base itself
    // holds.
    clear(base);
    if (!(base->name = gStrdupW(name))) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kRevisionSource);
        return false;
    }
    // Set only after the copy succeeded; after a failure base stands for HEAD rather than for a
    // reference without a name.
    base->type = gRevBaseByref;
    return true;
}

bool gRevBaseSetByid(gRevBase *base, const gOid *id)
{
    if (!base || !id) {
        X_INVALID_ARGS(kRevisionSource);
        return false;
    }
    clear(base);
    if (!(base->id = gOidDup(id))) {
        X_LOG_FAILURE(kRevisionSource);
        return false;
    }
    base->type = gRevBaseByid;
    return true;
}

int32_t gRevBaseType(const gRevBase *base)
{
    if (!base) {
        X_INVALID_ARGS(kRevisionSource);
        return -1;
    }
    return (int32_t)base->type;
}

// The text belongs to base. A base by id gives null without an error raised.
const wchar_t *gRevBaseRef(const gRevBase *base)
{
    if (!base) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    if (base->type == gRevBaseHead)
        return L"HEAD";
    return base->type == gRevBaseByref ? base->name : nullptr;
}

// Gives only an id that was set; for HEAD or a reference use gRevBaseResolve.
const gOid *gRevBaseId(const gRevBase *base)
{
    if (!base) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    return base->type == gRevBaseByid ? base->id : nullptr;
}

// Looks the commit up anew on each call, so a branch that has moved is followed. The result
// belongs to base and the next call overwrites it.
const gOid *gRevBaseResolve(gRevBase *base, gRepository *repository)
{
    if (!base || !repository) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    gCommit *commit = commitOf(base, repository);
    if (!commit)
        return nullptr;
    // Allocated once and reused by later calls.
    if (!base->resolved && !(base->resolved = gOidNew())) {
        gCommitFree(commit);
        X_LOG_FAILURE(kRevisionSource);
        return nullptr;
    }
    gOidCopy(base->resolved, gCommitId(commit));
    gCommitFree(commit);
    return base->resolved;
}

const wchar_t *gRevBaseStringfy(gRevBase *base)
{
    // Types past the last known one are refused, so what remains after the two checks below is a
    // base by id.
    if (!base || base->type > gRevBaseByid) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    if (base->type == gRevBaseHead)
        return L"HEAD";
    if (base->type == gRevBaseByref)
        return gRefnameShorthand(base->name);
    // Eight digits and the terminator make nine characters; an id starting 1234567890 shows as
    // 12345678.
    if (!base->display && !(base->display = gStrnewW(kDisplayDigits + 1))) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kRevisionSource);
        return nullptr;
    }
    gOidNFormat(base->display, kDisplayDigits, base->id);
    return base->display;
}
