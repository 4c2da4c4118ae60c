/* References and the library's rules for reference names: creation, lookup,
 * moves, enumeration, and names shortened, normalized, validated, resolved
 * and translated through the remote's refspecs. */
#ifndef ZOR_REFERENCE_H
#define ZOR_REFERENCE_H

#include "zor/object.h"

ZOR_BEGIN_DECLS

struct git_reference;
typedef struct gReference gReference;

enum { gReftypeNone = 0, gReftypeDirect = 1, gReftypeSymbolic = 2, gReftypeAny = 3 };

/* The handle is freed by the walk right after the callback returns. */
typedef bool (*gReferenceForeachFn)(gReference *reference, void *user);

ZOR_API const wchar_t *gReftypeName(int type);
ZOR_API gReference *gReferenceNew(struct git_reference *git, gRepository *repository);
ZOR_API gReference *gReferenceDup(gReference *reference);
ZOR_API void gReferenceFree(gReference *reference);
ZOR_API gRepository *gReferenceOwner(gReference *reference);
/* The target object need not be stored yet. */
ZOR_API gReference *gReferenceCreate(gRepository *repository, const wchar_t *name, const gOid *id, bool force);
ZOR_API gReference *gReferenceSymlink(gRepository *repository, const wchar_t *name, const wchar_t *target,
                                      bool force);
ZOR_API bool gReferenceDelete(gRepository *repository, const wchar_t *name);
ZOR_API gReference *gReferenceHead(gRepository *repository);
ZOR_API bool gReferenceSetHead(gRepository *repository, const wchar_t *name);
ZOR_API gReference *gReferenceLookup(gRepository *repository, const wchar_t *name);
ZOR_API gReference *gReferenceLookupResolved(gRepository *repository, const wchar_t *name);
ZOR_API gReference *gReferenceDwim(gRepository *repository, const wchar_t *name);
ZOR_API bool gReferenceExists(gRepository *repository, const wchar_t *name);
ZOR_API bool gReferenceForeach(gRepository *repository, gReferenceForeachFn callback, void *user);
/* Texts and ids below are borrowed from the handle. */
ZOR_API const wchar_t *gReferencePath(gReference *reference);
ZOR_API const wchar_t *gReferenceName(gReference *reference);
ZOR_API const wchar_t *gReferenceShorthand(gReference *reference);
ZOR_API int gReferenceType(gReference *reference);
ZOR_API bool gReferenceIsSymbolic(gReference *reference);
ZOR_API bool gReferenceIsDirect(gReference *reference);
ZOR_API const gOid *gReferenceTarget(gReference *reference);
ZOR_API const gOid *gReferenceResolveTarget(gReference *reference);
ZOR_API gObject *gReferencePeelTarget(gReference *reference, gOType type);
ZOR_API const wchar_t *gReferenceSymbolic(gReference *reference);
ZOR_API bool gReferenceIsHead(gReference *reference);
ZOR_API bool gReferenceIsBranch(gReference *reference);
ZOR_API bool gReferenceIsTag(gReference *reference);
ZOR_API bool gReferenceIsNote(gReference *reference);
ZOR_API bool gReferenceIsRemote(gReference *reference);
ZOR_API bool gReferenceSetTarget(gReference *reference, const gOid *id);
ZOR_API bool gReferenceSetSymbolic(gReference *reference, const wchar_t *target);

/* Buffers receive at most 1024 characters with the terminator. */
ZOR_API bool gRefnameNormalize(wchar_t *dst, const wchar_t *name);
/* Points into the argument. */
ZOR_API const wchar_t *gRefnameShorthand(const wchar_t *name);
/* Follows at most 16 symbolic steps. */
ZOR_API bool gRefnameResolve(wchar_t *dst, gRepository *repository, const wchar_t *name);
ZOR_API bool gRefnameToId(gOid *dst, gRepository *repository, const wchar_t *name);
ZOR_API bool gRefnameHead(wchar_t *dst, gRepository *repository);
ZOR_API bool gRefnameIsValid(const wchar_t *name);
ZOR_API bool gRefnameIsHead(gRepository *repository, const wchar_t *name);
ZOR_API bool gRefnameIsBranch(const wchar_t *name);
ZOR_API bool gRefnameIsRemote(const wchar_t *name);
ZOR_API bool gRefnameIsTag(const wchar_t *name);
ZOR_API bool gRefnameIsNote(const wchar_t *name);

/* Names translated through the refspecs of a remote: a local branch to its
 * remote-tracking name and back; other names are copied unchanged. The
 * destination holds G_PATH_MAX wide characters. */
struct gRemote;
ZOR_API bool gRefnameXform(wchar_t *destination, struct gRemote *remote, const wchar_t *name);
ZOR_API bool gRefnameToRemote(wchar_t *destination, struct gRemote *remote, const wchar_t *name);
ZOR_API bool gRefnameToBranch(wchar_t *destination, struct gRemote *remote, const wchar_t *name);
/* The remote-tracking reference of a local branch, and the local branch of
 * a remote-tracking one; NULL with not found raised when it is missing. */
ZOR_API gReference *gReferenceRemote(struct gRemote *remote, gReference *branch);
ZOR_API gReference *gReferenceBranch(struct gRemote *remote, gReference *tracking);

ZOR_END_DECLS

#endif
