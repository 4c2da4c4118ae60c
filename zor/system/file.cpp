// C-library files with the library's failure reporting.
#include "system/file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "common/failure.h"
#include "common/utf8.h"
#include "system/fault.h"
#include "system/io.h"
#include "system/path.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Wraps C-library streams so that a failed open, read, write, flush, close or truncate is raised
// with its errno and logged before the caller sees a plain result. Opening for writing, writing,
// flushing and truncating also pass the fault switch, which sets errno as a real failure would, so
// both share one error path. Seeks and queries report failure through their result alone.
// Formatted output is measured, allocated, formatted and then handed to xWriteText in one piece.
const wchar_t kSource[] = L"system/file";

void xRaiseErrno(int errnum, const wchar_t *path = NULL)
{
    gRaiseStdErr(errnum, path ? L"%s" : NULL, path);
    xLogFailure(kSource, __LINE__, gLogStd);
}

// Returns the caller's character count, not the bytes written: a wide "é" is one character but two
// bytes in UTF-8. Success means that the C library took the bytes; a full disk may only show at
// the flush or close.
int xWriteText(FILE *file, const char *text, int characters)
{
    size_t n = strlen(text);
    if (xFaultFile() || fwrite(text, 1, n, file) != n) {
        xRaiseErrno(errno);
        return -1;
    }
    return characters;
}

} // namespace

FILE *gFileOpen(const wchar_t *path, const wchar_t *mode)
{
    if (!path || !mode) {
        xRaiseErrno(EINVAL);
        return NULL;
    }
    std::string narrow = xPathNarrow(xPathSlashed(path).c_str());
    std::string narrowMode = xPathNarrow(mode);
    // "r+b" counts as writing because of its "+", "rb" does not, so plain reads never use up a
    // fault count.
    bool writes = narrowMode.find_first_of("wa+") != std::string::npos;
    FILE *file = writes && xFaultFile() ? NULL : fopen(narrow.c_str(), narrowMode.c_str());
    if (!file)
        xRaiseErrno(errno, path);
    return file;
}

bool gFileClose(FILE *file)
{
    if (!file)
        return true;
    // fclose writes out what is still buffered, so a write error can first appear here. The stream
    // is gone even when this returns false and must not be used or closed again.
    if (fclose(file) != 0) {
        xRaiseErrno(errno);
        return false;
    }
    return true;
}

size_t gFileRead(FILE *file, void *buffer, size_t n)
{
    if (!file || !buffer)
        return 0;
    size_t done = fread(buffer, 1, n, file);
    // A short count alone may just be the end of the file; only ferror tells an error. The flag
    // stays set until cleared, so later reads report it again.
    if (ferror(file))
        xRaiseErrno(errno);
    return done;
}

size_t gFileWrite(FILE *file, const void *bytes, size_t n)
{
    if (!file || !bytes)
        return 0;
    if (n && xFaultFile()) {
        xRaiseErrno(errno);
        return 0;
    }
    size_t done = fwrite(bytes, 1, n, file);
    if (ferror(file))
        xRaiseErrno(errno);
    return done;
}

bool gFileFlush(FILE *file)
{
    if (!file || xFaultFile() || fflush(file) != 0) {
        // For a null file no call has run to set errno, hence the explicit EBADF.
        xRaiseErrno(file ? errno : EBADF);
        return false;
    }
    return true;
}

bool gFileEOF(FILE *file)
{
    return !file || feof(file);
}

bool gFileError(FILE *file)
{
    return !file || ferror(file);
}

int64_t gFileTell(FILE *file)
{
    return file ? ftello(file) : -1;
}

bool gFileSeek(FILE *file, int64_t offset, int origin)
{
    return file && fseeko(file, offset, origin) == 0;
}

bool gFileRewind(FILE *file)
{
    if (file)
        rewind(file);
    return true;
}

bool gFileTruncate(FILE *file, int64_t size)
{
    // Flushing first puts buffered bytes into the file before the cut; written later, they could
    // lengthen it again.
    if (!file || fflush(file) != 0 || xIoTruncate(fileno(file), size) != 0) {
        xRaiseErrno(file ? errno : EBADF);
        return false;
    }
    return true;
}

uint64_t gFileSize(FILE *file)
{
    struct stat info;
    // Bytes still in the C library's buffer count too.
    if (!file || fflush(file) != 0 || fstat(fileno(file), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

int xFileVprintfA(FILE *file, const char *format, va_list args)
{
    if (!file || !format)
        return -1;
    va_list measure;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(measure, args);
    int n = gVsnprintfA(NULL, 0, format, measure);
    va_end(measure);
    char *text = n < 0 ? NULL : gStrnewA(n);
    if (!text)
        return -1;
    gVsnprintfA(text, n + 1, format, args);
    int result = xWriteText(file, text, n);
    gFree(text);
    return result;
}

int xFileVprintfW(FILE *file, const wchar_t *format, va_list args)
{
    if (!file || !format)
        return -1;
    va_list measure;
    va_copy(measure, args);
    int n = gVsnprintfW(NULL, 0, format, measure);
    va_end(measure);
    wchar_t *text = n < 0 ? NULL : gStrnewW(n);
    if (!text)
        return -1;
    gVsnprintfW(text, n + 1, format, args);
    // Files hold text as UTF-8.
    char *narrow = gStrduptoutf8(text);
    gFree(text);
    if (!narrow)
        return -1;
    int result = xWriteText(file, narrow, n);
    gFree(narrow);
    return result;
}

int gFilePrintfA(FILE *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = xFileVprintfA(file, format, args);
    va_end(args);
    return result;
}

int gFilePrintfW(FILE *file, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = xFileVprintfW(file, format, args);
    va_end(args);
    return result;
}

bool gFileStatA(const char *path, struct stat *info)
{
    return path && info && stat(path, info) == 0;
}

bool gFileStatW(const wchar_t *path, struct stat *info)
{
    // Both converted strings are temporaries that live until stat has returned.
    return path && info && stat(xPathNarrow(xPathSlashed(path).c_str()).c_str(), info) == 0;
}
