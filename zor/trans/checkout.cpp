// Checkout options: the path spec they begin with and the checkout flags.
#include "trans/checkout.h"

#include <stddef.h>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"

// Keeps the options of a checkout in one heap record: a path spec embedded at its start and a word
// of flags beside it. The paths and the notifier both live in the path spec, so calls about them
// pass through to it, while the flags are plain bits changed in place. Setters refuse null options
// with an error; getters answer them with a neutral value. The assertion keeps the address of the
// options equal to that of their path spec.
static_assert(offsetof(gCheckoutOpts, paths) == 0, "the options begin with their path spec");

namespace {

const wchar_t kSource[] = L"trans/checkout";

} // namespace

gCheckoutOpts *gCheckoutOptsNew(void)
{
    gCheckoutOpts *options = (gCheckoutOpts *)gMalloc(sizeof(gCheckoutOpts));
    // A failed allocation and a failed path spec both end below as out of memory.
    if (options && xPathSpecInit(&options->paths, 0, nullptr, 0)) {
        options->flags = 0;
        return options;
    }
    gFree(options);
    gRaiseNoMemory(nullptr);
    X_LOG_FAILURE(kSource);
    return nullptr;
}

gCheckoutOpts *gCheckoutOptsDup(const gCheckoutOpts *options)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gCheckoutOpts *copy = gCheckoutOptsNew();
    if (!copy)
        return nullptr;
    // The copy is already a valid record here, so a half-filled one can go through the ordinary
    // free.
    if (!gPathSpecCopy(&copy->paths, &options->paths)) {
        gCheckoutOptsFree(copy);
        return nullptr;
    }
    copy->flags = options->flags;
    return copy;
}

void gCheckoutOptsFree(gCheckoutOpts *options)
{
    if (!options)
        return;
    // The path spec is part of the record, so its contents must go before the block that holds it.
    xPathSpecDeinit(&options->paths);
    gFree(options);
}

gPathSpec *gCheckoutOptsPaths(gCheckoutOpts *options)
{
    return options ? &options->paths : nullptr;
}

const gPathSpec *gCheckoutOptsPathsConst(const gCheckoutOpts *options)
{
    return options ? &options->paths : nullptr;
}

// A null spec just resets the paths. The spec must not be the options' own, which is reset before
// it would be read.
bool gCheckoutOptsSetPaths(gCheckoutOpts *options, const gPathSpec *spec)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Taking over replaces what the options held, rather than adding to it.
    gPathSpecReinit(&options->paths);
    return !spec || gPathSpecCopy(&options->paths, spec);
}

bool gCheckoutOptsAddPath(gCheckoutOpts *options, const wchar_t *path)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gPathSpecAdd(&options->paths, path);
}

int32_t gCheckoutOptsFlags(const gCheckoutOpts *options)
{
    return options ? options->flags : 0;
}

bool gCheckoutOptsSetFlags(gCheckoutOpts *options, int32_t flags)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    options->flags = flags;
    return true;
}

// All of the bits must be set: with flags 1 and bits 3, 1 & 3 is 1, so this is false, and so is
// gCheckoutOptsIsOff.
bool gCheckoutOptsIsOn(const gCheckoutOpts *options, int32_t bits)
{
    return options && (options->flags & bits) == bits;
}

bool gCheckoutOptsIsOff(const gCheckoutOpts *options, int32_t bits)
{
    return !options || (options->flags & bits) == 0;
}

bool gCheckoutOptsSetOn(gCheckoutOpts *options, int32_t bits)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    options->flags |= bits;
    return true;
}

bool gCheckoutOptsSetOff(gCheckoutOpts *options, int32_t bits)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    options->flags &= ~bits;
    return true;
}

gNotify *gCheckoutOptsNotify(const gCheckoutOpts *options)
{
    return options ? gPathSpecNotify(&options->paths) : nullptr;
}

bool gCheckoutOptsSetNotify(gCheckoutOpts *options, gNotify *notify)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gPathSpecSetNotify(&options->paths, notify);
}
