/* The operating-system layer for files: folder listings and walks, folder
 * creation and removal, C-library files, shared-mode files, lock files with a
 * backup of the guarded file, copy/move/drop, environment and modules. */
#ifndef ZOR_FILE_H
#define ZOR_FILE_H

#include <stdio.h>
#include <sys/stat.h>
#include "zor/export.h"

ZOR_BEGIN_DECLS

enum { gDirentDir = 1, gDirentFile = 2 };

/* A folder listing that is also its current entry. */
typedef struct gDirent {
    int32_t kind;
    wchar_t name[1024];
    void *handle;
    uint64_t count;
} gDirent;

/* A negative result stops the walk of the folder at hand: -1 quietly, -2
 * also every enclosing walk, which then reports false. A result of 1 keeps
 * the walk out of that folder entry. */
typedef int (*gDirForeachFn)(const wchar_t *path, gDirent *entry, void *user);

ZOR_API gDirent *gDirOpen(const wchar_t *folder);
ZOR_API gDirent *gDirRead(gDirent *listing);
ZOR_API void gDirClose(gDirent *listing);
ZOR_API bool gDirentIsDir(const gDirent *entry);
ZOR_API bool gDirentIsFile(const gDirent *entry);
ZOR_API bool gDirentIsDot(const gDirent *entry);
ZOR_API bool gDirentIsDotDot(const gDirent *entry);
ZOR_API bool gDirentIsDotOrDotDot(const gDirent *entry);
ZOR_API const wchar_t *gDirentName(const gDirent *entry);
ZOR_API bool gDirForeach(const wchar_t *folder, bool recurse, gDirForeachFn function, void *user);
ZOR_API bool gDirMake(const wchar_t *path, bool parents);
ZOR_API bool gDirRemove(const wchar_t *path, bool recurse, bool files);
ZOR_API bool gDirClear(const wchar_t *folder);
ZOR_API bool gDirIsEmpty(const wchar_t *folder);
/* buffer holds at least 34 bytes; returns the signature's length. */
ZOR_API int gDirSign(const wchar_t *path, char *buffer);
ZOR_API bool gMkPath(const wchar_t *path);
ZOR_API bool gCopy(const wchar_t *source, const wchar_t *destination);
ZOR_API bool gMove(const wchar_t *source, const wchar_t *destination, bool replace);
/* Into the user's trash; reports failures through errno only. */
ZOR_API bool gDrop(const wchar_t *path);
ZOR_API bool gChread(const wchar_t *path, bool readOnly);

ZOR_API FILE *gFileOpen(const wchar_t *path, const wchar_t *mode);
/* Removed from the file system at once; gone when closed. */
ZOR_API FILE *gFileTemp(void);
ZOR_API bool gFileClose(FILE *file);
ZOR_API size_t gFileRead(FILE *file, void *buffer, size_t n);
ZOR_API size_t gFileWrite(FILE *file, const void *bytes, size_t n);
ZOR_API bool gFileFlush(FILE *file);
ZOR_API bool gFileEOF(FILE *file);
ZOR_API bool gFileError(FILE *file);
ZOR_API int64_t gFileTell(FILE *file);
ZOR_API bool gFileSeek(FILE *file, int64_t offset, int origin);
ZOR_API bool gFileRewind(FILE *file);
ZOR_API bool gFileTruncate(FILE *file, int64_t size);
ZOR_API uint64_t gFileSize(FILE *file);
ZOR_API int gFilePrintfA(FILE *file, const char *format, ...);
ZOR_API int gFilePrintfW(FILE *file, const wchar_t *format, ...);
ZOR_API bool gFileStatA(const char *path, struct stat *info);
ZOR_API bool gFileStatW(const wchar_t *path, struct stat *info);

/* Sharing flags: what other openers may do while this one holds the file. */
enum { G_SHARE_NONE = 0, G_SHARE_READ = 1, G_SHARE_WRITE = 2, G_SHARE_READWRITE = 3 };

typedef struct gShare {
    FILE *file;
    char *deletePath; /* mode letter "D": removed at close, while still held */
} gShare;

ZOR_API gShare *gShareOpen(const wchar_t *path, const wchar_t *mode, int flags);
/* Retries up to 5 times, 100 ms apart, while another opener holds the file. */
ZOR_API gShare *gShareWait(const wchar_t *path, const wchar_t *mode, int flags);
ZOR_API void gShareClose(gShare *share);
ZOR_API FILE *gShareFile(gShare *share);
ZOR_API size_t gShareRead(gShare *share, void *buffer, size_t n);
ZOR_API size_t gShareWrite(gShare *share, const void *bytes, size_t n);
ZOR_API bool gShareFlush(gShare *share);
ZOR_API bool gShareEOF(gShare *share);
ZOR_API bool gShareError(gShare *share);
ZOR_API int64_t gShareTell(gShare *share);
ZOR_API bool gShareSeek(gShare *share, int64_t offset, int origin);
ZOR_API bool gShareRewind(gShare *share);
ZOR_API bool gShareTruncate(gShare *share, int64_t size);
ZOR_API uint64_t gShareSize(gShare *share);
ZOR_API int gSharePrintfA(gShare *share, const char *format, ...);
ZOR_API int gSharePrintfW(gShare *share, const wchar_t *format, ...);

/* A lock on a file: the lock file ".<name>.glck" beside it, held open
 * without sharing, holding a copy of the guarded file's bytes. */
typedef struct gFlock {
    gShare *share;
    wchar_t *lockPath;
    wchar_t *origPath;
    struct stat guarded; /* the guarded file as locked (st_ino 0: missing) */
} gFlock;

ZOR_API gFlock *gFlockOpen(const wchar_t *path, bool backup);
ZOR_API void gFlockClose(gFlock *lock);
ZOR_API const wchar_t *gFlockOrigPath(gFlock *lock);
ZOR_API const wchar_t *gFlockLockPath(gFlock *lock);
ZOR_API bool gFlockUndo(gFlock *lock);
ZOR_API bool gFlockRecover(const wchar_t *path);
ZOR_API bool gFlockPurge(const wchar_t *path);

/* The value lives in the calling thread's temporary-result ring. */
ZOR_API const wchar_t *gGetenv(const wchar_t *name);
/* "NAME=value"; an empty value removes the variable. */
ZOR_API int gPutenv(const wchar_t *text);
ZOR_API int gSetenv(const wchar_t *name, const wchar_t *value);
ZOR_API void *gDllOpen(const wchar_t *path);
ZOR_API int gDllClose(void *module);
ZOR_API void *gDllSym(void *module, const char *symbol);
ZOR_API bool gDllAtexit(void (*function)(void));

ZOR_END_DECLS

#endif
