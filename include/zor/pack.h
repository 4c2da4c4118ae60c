/* Packs: many objects at once, built from ids, stored from received bytes,
 * and carried on a stream as length-prefixed chunks of a git pack. */
#ifndef ZOR_PACK_H
#define ZOR_PACK_H

#include "zor/repository.h"

ZOR_BEGIN_DECLS

struct gStream;
struct gBuffer;

typedef struct gPackBuilder gPackBuilder;
typedef struct gPackWriter gPackWriter;

/* Called per piece of the pack; a non-zero result stops the run. */
typedef int (*gPackForeachFn)(void *bytes, size_t count, void *user);

ZOR_API gPackBuilder *gPackBuilderNew(gRepository *repository);
ZOR_API void gPackBuilderFree(gPackBuilder *builder);
ZOR_API bool gPackBuilderInsert(gPackBuilder *builder, const gOid *id);
ZOR_API bool gPackBuilderInsertRecur(gPackBuilder *builder, const gOid *id);
ZOR_API bool gPackBuilderInsertTree(gPackBuilder *builder, const gOid *id);
ZOR_API bool gPackBuilderInsertCommit(gPackBuilder *builder, const gOid *id);
ZOR_API bool gPackBuilderWrite(gPackBuilder *builder, const wchar_t *folder);
ZOR_API bool gPackBuilderForeach(gPackBuilder *builder, gPackForeachFn callback, void *user);
ZOR_API uint64_t gPackBuilderCount(gPackBuilder *builder);
ZOR_API uint64_t gPackBuilderWritten(gPackBuilder *builder);
/* The files of the last gPackBuilderWrite, or NULL. */
ZOR_API const wchar_t *gPackBuilderIdx(gPackBuilder *builder);
ZOR_API const wchar_t *gPackBuilderPack(gPackBuilder *builder);

ZOR_API gPackWriter *gPackWriterNew(gRepository *repository);
/* Drops whatever was not committed. */
ZOR_API void gPackWriterFree(gPackWriter *writer);
ZOR_API struct gBuffer *gPackWriterBuffer(gPackWriter *writer);
ZOR_API gRepository *gPackWriterOwner(gPackWriter *writer);
ZOR_API bool gPackWriterAppend(gPackWriter *writer, const void *bytes, size_t count);
ZOR_API bool gPackWriterCommit(gPackWriter *writer);

/* A new temporary stream, left at its end, with a pack of exactly the
 * listed objects. */
ZOR_API struct gStream *gPackWriteOctet(gRepository *repository, gOidList *ids);
ZOR_API bool gPackReadOctet(gRepository *repository, struct gStream *stream);

ZOR_END_DECLS

#endif
