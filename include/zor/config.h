/* Git configuration files through libgit2: a repository's, the user's,
 * any file on disk, and empty in-memory configurations. */
#ifndef ZOR_CONFIG_H
#define ZOR_CONFIG_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

typedef struct gConfig gConfig;
struct gRepository;

ZOR_API gConfig *gConfigNew(void);
/* A read-only snapshot that later writes to the source do not change. */
ZOR_API gConfig *gConfigDup(gConfig *config);
ZOR_API gConfig *gConfigRead(const wchar_t *path);
ZOR_API gConfig *gConfigUser(void);
ZOR_API gConfig *gConfigRepo(struct gRepository *repository);
ZOR_API void gConfigFree(gConfig *config);

ZOR_API bool gConfigExists(gConfig *config, const wchar_t *key);
/* A missing key counts as removed. */
ZOR_API bool gConfigRemove(gConfig *config, const wchar_t *key);
/* The getters' failure values are only told apart from stored values
 * through the error record. */
ZOR_API bool gConfigGetBool(gConfig *config, const wchar_t *key);
ZOR_API bool gConfigSetBool(gConfig *config, const wchar_t *key, bool value);
ZOR_API int32_t gConfigGetInt(gConfig *config, const wchar_t *key);
ZOR_API bool gConfigSetInt(gConfig *config, const wchar_t *key, int32_t value);
ZOR_API int64_t gConfigGetLarge(gConfig *config, const wchar_t *key);
ZOR_API bool gConfigSetLarge(gConfig *config, const wchar_t *key, int64_t value);
/* A temporary text in the calling thread's ring. */
ZOR_API const wchar_t *gConfigGetString(gConfig *config, const wchar_t *key);
ZOR_API bool gConfigSetString(gConfig *config, const wchar_t *key, const wchar_t *value);

ZOR_API const wchar_t *gResolveSolutionName(int32_t solution);
ZOR_API const wchar_t *gResolveOptionName(int32_t option);

ZOR_END_DECLS

#endif
