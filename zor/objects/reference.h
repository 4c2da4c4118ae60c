// The reference handle, shared with the sources that read references.
#ifndef ZOR_OBJECTS_REFERENCE_H
#define ZOR_OBJECTS_REFERENCE_H

#include <git2.h>
#include "zor/reference.h"

struct gReference {
    git_reference *git;
    gRepository *owner; // borrowed
    wchar_t *name;
    wchar_t *symbolic;  // filled on first use
    wchar_t *path;      // filled on first use
    gOid resolved;      // filled by gReferenceResolveTarget
};

// True for a name whose last component begins with ".": no reference for
// git, but the lock file that a transaction keeps beside one.
bool xRefnameIsHidden(const char *name);

#endif
