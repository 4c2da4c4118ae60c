/* Path arithmetic on fixed buffers, the folders the library works in, and
 * the product configuration.
 *
 * A path buffer holds G_PATH_MAX wide characters including the terminator;
 * results are cut to fit. The library's form separates components with "/";
 * inputs may use "\" or "/". A destination may be the source buffer. */
#ifndef ZOR_PATH_H
#define ZOR_PATH_H

#include "zor/export.h"

#define G_PATH_MAX 1024
/* gPathGetHome fills a shorter buffer. */
#define G_PATH_HOME_MAX 260

ZOR_BEGIN_DECLS

ZOR_API bool gPathCopy(wchar_t *dst, const wchar_t *src);
ZOR_API bool gPathReplaceSlash(wchar_t *dst, const wchar_t *src);
ZOR_API bool gPathReplaceBackslash(wchar_t *dst, const wchar_t *src);
ZOR_API bool gPathAppend(wchar_t *path, const wchar_t *component);
/* The components end with a NULL. */
ZOR_API bool gPathBuild(wchar_t *dst, const wchar_t *base, ...);
ZOR_API bool gPathCanonicalized(wchar_t *dst, const wchar_t *src);
/* The path is appended to the base even when it is absolute itself. */
ZOR_API bool gPathMakeAbsolute(wchar_t *dst, const wchar_t *path, const wchar_t *base);
/* The result begins with "." or ".."; false when the two share no root. */
ZOR_API bool gPathMakeRelative(wchar_t *dst, const wchar_t *target, const wchar_t *base);
ZOR_API bool gPathRemoveDir(wchar_t *dst, const wchar_t *path);
ZOR_API bool gPathRemoveName(wchar_t *dst, const wchar_t *path);
ZOR_API bool gPathRemoveLast(wchar_t *dst, const wchar_t *path);
ZOR_API bool gPathRemoveExt(wchar_t *dst, const wchar_t *path);
/* The extension includes its dot. */
ZOR_API bool gPathRenameExt(wchar_t *dst, const wchar_t *path, const wchar_t *extension);
ZOR_API bool gPathAppendExt(wchar_t *dst, const wchar_t *path, const wchar_t *text);
/* Pointers into the given path; gPathFindExt gives NULL without extension. */
ZOR_API wchar_t *gPathFindName(const wchar_t *path);
ZOR_API wchar_t *gPathFindExt(const wchar_t *path);

ZOR_API bool gPathIsAbsolute(const wchar_t *path);
ZOR_API bool gPathIsRelative(const wchar_t *path);
ZOR_API bool gPathIsSame(const wchar_t *a, const wchar_t *b);
ZOR_API bool gPathExists(const wchar_t *path);
ZOR_API bool gPathDirExists(const wchar_t *path);
ZOR_API bool gPathFileExists(const wchar_t *path);
ZOR_API bool gPathFileReadable(const wchar_t *path);
ZOR_API bool gPathFileWritable(const wchar_t *path);
ZOR_API bool gPathDirEmpty(const wchar_t *path);

ZOR_API bool gPathGetHome(wchar_t *dst);
ZOR_API bool gPathGetTemp(wchar_t *dst);
ZOR_API bool gPathGetBin(wchar_t *dst);
ZOR_API bool gPathSetAppData(const wchar_t *path, const wchar_t *base);
ZOR_API bool gPathGetAppData(wchar_t *dst);
ZOR_API bool gPathGetConf(wchar_t *dst);
ZOR_API bool gPathGetLog(wchar_t *dst);
ZOR_API bool gPathGetProcName(wchar_t *dst);
ZOR_API bool gPathTmpnam(wchar_t *dst, const wchar_t *folder);
ZOR_API bool gPathExpandEnvStrings(wchar_t *dst, const wchar_t *src);

/* product.conf, read once; the getters return borrowed texts that stay valid
 * until gProductDeinit, or their placeholder defaults. */
ZOR_API bool gProductInit(void);
ZOR_API void gProductDeinit(void);
ZOR_API const wchar_t *gProductName(void);
ZOR_API const wchar_t *gProductCompany(void);
ZOR_API const wchar_t *gProductPublisher(void);
ZOR_API const wchar_t *gProductWebsite(void);
ZOR_API const wchar_t *gProductLanguage(void);
ZOR_API const wchar_t *gProductServerName(void);
ZOR_API const wchar_t *gProductClientName(void);
ZOR_API const wchar_t *gProductMonitorName(void);

ZOR_END_DECLS

#endif
