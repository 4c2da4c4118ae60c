/* Stored objects: type numbers, the object database, object handles with
 * their octet form, and blobs. */
#ifndef ZOR_OBJECT_H
#define ZOR_OBJECT_H

#include "zor/repository.h"

ZOR_BEGIN_DECLS

/* libgit2's own numbers. */
typedef int32_t gOType;
enum {
    gOTypeAny = -2,
    gOTypeBad = -1,
    gOTypeCommit = 1,
    gOTypeTree = 2,
    gOTypeBlob = 3,
    gOTypeTag = 4
};

struct gStream;
struct git_object;
struct git_blob;

typedef struct gOdb gOdb;

/* Every object handle has this layout; a gObject of a kind may be passed
 * where a handle of that kind is expected and back. The repository is
 * borrowed and must outlive the handle. */
typedef struct gObject {
    struct git_object *git;
    gRepository *repository;
} gObject;
typedef gObject gBlob;

ZOR_API const wchar_t *gOTypeName(gOType type);
ZOR_API gOType gOTypeId(const wchar_t *name);

ZOR_API gOdb *gOdbOpen(gRepository *repository);
ZOR_API void gOdbFree(gOdb *odb);
ZOR_API gRepository *gOdbOwner(gOdb *odb);
/* Also true for the empty tree, stored or not. */
ZOR_API bool gOdbExists(gOdb *odb, const gOid *id);
ZOR_API uint64_t gOdbObjectSize(gOdb *odb, const gOid *id);
/* Writes an object of the declared type and size from the stream. */
ZOR_API bool gOdbWriteStream(gOid *out, gOdb *odb, gOType type, uint64_t size, struct gStream *stream);

ZOR_API gObject *gObjectNew(struct git_object *git, gRepository *repository);
ZOR_API void gObjectFree(gObject *object);
ZOR_API gOType gObjectType(gObject *object);
ZOR_API bool gObjectIsA(gObject *object, gOType type);
ZOR_API bool gObjectIsBlob(gObject *object);
ZOR_API bool gObjectIsTree(gObject *object);
ZOR_API bool gObjectIsCommit(gObject *object);
ZOR_API bool gObjectIsTag(gObject *object);
ZOR_API const gOid *gObjectId(gObject *object);
ZOR_API gRepository *gObjectOwner(gObject *object);
ZOR_API gObject *gObjectByid(gRepository *repository, const gOid *id, gOType type);
ZOR_API gObject *gObjectByprefix(gRepository *repository, const gOid *id, size_t digits, gOType type);
ZOR_API gObject *gObjectBypath(gObject *treeish, const wchar_t *path, gOType type);
/* The empty tree counts only when stored. */
ZOR_API bool gObjectExists(gRepository *repository, const gOid *id);
ZOR_API gObject *gObjectDup(gObject *object);
ZOR_API gObject *gObjectPeel(gObject *object, gOType type);
/* A new stream at its start holding the object's octet form. */
ZOR_API struct gStream *gObjectExport(gRepository *repository, const gOid *id);
/* True only when the stored object hashes to the id the stream names. */
ZOR_API bool gObjectImport(gOid *out, gRepository *repository, struct gStream *stream);

ZOR_API gBlob *gBlobNew(struct git_blob *git, gRepository *repository);
ZOR_API gBlob *gBlobCreate(gRepository *repository, const void *bytes, size_t length);
ZOR_API gBlob *gBlobByid(gRepository *repository, const gOid *id);
ZOR_API gBlob *gBlobByprefix(gRepository *repository, const gOid *id, size_t digits);
ZOR_API gBlob *gBlobBypath(gObject *treeish, const wchar_t *path);
ZOR_API void gBlobFree(gBlob *blob);
ZOR_API const gOid *gBlobId(gBlob *blob);
ZOR_API gRepository *gBlobOwner(gBlob *blob);
ZOR_API uint64_t gBlobSize(gBlob *blob);
ZOR_API const void *gBlobData(gBlob *blob);
ZOR_API bool gBlobExport(gBlob *blob, const wchar_t *path, const wchar_t *mode);
ZOR_API bool gBlobCheckout(gBlob *blob, const wchar_t *path);
ZOR_API struct gStream *gBlobLoad(gBlob *blob);

ZOR_END_DECLS

#endif
