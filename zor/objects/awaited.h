// Functions of the conflict, trash and checkout-options families that the
// tree checkout and the working folder call. They are bound weakly until
// those families are part of the library; until then the callers answer
// "not supported".
#ifndef ZOR_OBJECTS_AWAITED_H
#define ZOR_OBJECTS_AWAITED_H

#include "zor/index.h"
#include "zor/notify.h"

ZOR_BEGIN_DECLS
typedef struct gCheckoutOpts gCheckoutOpts;

ZOR_API bool gConflictAdd(gIndex *index, const gIndexEntry *ancestor, const gIndexEntry *ours,
                          const gIndexEntry *theirs) __attribute__((weak));
ZOR_API bool gTrashMoveInto(gRepository *repository, const wchar_t *path) __attribute__((weak));
ZOR_API gCheckoutOpts *gCheckoutOptsNew(void) __attribute__((weak));
ZOR_API gCheckoutOpts *gCheckoutOptsDup(const gCheckoutOpts *options) __attribute__((weak));
ZOR_API void gCheckoutOptsFree(gCheckoutOpts *options) __attribute__((weak));
ZOR_API int gCheckoutOptsFlags(const gCheckoutOpts *options) __attribute__((weak));
ZOR_API gNotify *gCheckoutOptsNotify(const gCheckoutOpts *options) __attribute__((weak));
ZOR_END_DECLS

#endif
