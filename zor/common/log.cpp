/*
 * Formats log messages into single lines and sends them to the console and, except for debug, to a
 * file chosen by level. gLogReport builds the entry in wide characters; the helpers convert it to
 * UTF-8 for output. The log file is opened and closed for each line, with its size checked first,
 * so no file handle is kept between calls.
 */
#include "zor/log.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "zor/file.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/time.h"
#include "common/format.h"
#include "common/utf8.h"

namespace {

const size_t kLineMax = 1023;
const off_t kRotateAbove = 33554432;

const wchar_t *const kLevels[] = {L"emerg",  L"alert", L"critical", L"error", L"warning",
                                  L"notice", L"info",  L"debug",    L"access"};
// Indexed by facility, as kLevels and kFiles are by level; the order must match the numeric values
// of the constants.
const wchar_t *const kFacilities[] = {L"sys", L"std", L"vcs", L"net", L"zor", L"srv", L"usr", L"ukn"};
// Debug has no file; gLogReport returns before it would use that null entry.
const wchar_t *const kFiles[] = {L"error.log", L"error.log",   L"error.log", L"error.log", L"error.log",
                                 L"message.log", L"message.log", nullptr,    L"access.log"};

void writeConsole(FILE *stream, const wchar_t *line)
{
    char *narrow = gStrduptoutf8(line);
    if (narrow) {
        fputs(narrow, stream);
        fflush(stream);
        gFree(narrow);
    }
}

// A log above 32 MiB moves aside to ".old" before the next line.
void rotate(const char *path, const wchar_t *widePath)
{
    struct stat info;
    // A file of exactly 33554432 bytes still stays; a failed stat, as for a log not yet created,
    // also means nothing to move.
    if (stat(path, &info) != 0 || info.st_size <= kRotateAbove)
        return;
    wchar_t old[1024];
    if (!gPathRenameExt(old, widePath, L".old"))
        return;
    char *oldPath = gStrduptoutf8(old);
    if (oldPath) {
        // One old generation is kept: the previous ".old" goes before the current log takes its
        // name.
        remove(oldPath);
        rename(path, oldPath);
        gFree(oldPath);
    }
}

bool appendToFile(const wchar_t *fileName, const wchar_t *line)
{
    wchar_t path[1024];
    if (!gPathGetLog(path))
        return false;
    // The directory is made while path still lacks the file name.
    gDirMake(path, true);
    gPathAppend(path, fileName);
    char *narrowPath = gStrduptoutf8(path);
    char *narrowLine = gStrduptoutf8(line);
    bool written = false;
    if (narrowPath && narrowLine) {
        // Must come before fopen, so that the line starts a new file instead of following the old
        // one aside.
        rotate(narrowPath, path);
        FILE *file = fopen(narrowPath, "a");
        if (file) {
            fputs(narrowLine, file);
            fclose(file);
            written = true;
        }
    }
    gFree(narrowPath);
    gFree(narrowLine);
    return written;
}

} // namespace

bool gLogReport(const wchar_t *source, uint64_t line, int32_t level, int32_t facility,
                const wchar_t *format, ...)
{
    // Out-of-range values would index past the name tables. A level of 12 becomes debug and so
    // reaches the console only.
    if (level < 0 || level > 8)
        level = gLogDebug;
    if (facility < 0 || facility > 7)
        facility = gLogUkn;

    std::wstring text;
    if (format) {
        va_list args;
        va_start(args, format);
        if (!xFormatW(text, format, args))
            text.clear();
        va_end(args);
    }
    // Caps the message alone; the prefix shares the entry's 1023 characters, so a long message is
    // cut further there, along with its source and newline.
    if (text.size() > kLineMax)
        text.resize(kLineMax);
    if (text.empty())
        text = L"Unknown Error";

    wchar_t stamp[64];
    // Without a time or program name the entry is still written, with that part blank.
    if (!gTimeFormatGlobal(stamp, 64, L"%Y-%m-%d %H:%M:%S", gTimeLocal()))
        stamp[0] = 0;
    wchar_t program[1024];
    if (!gPathGetProcName(program))
        program[0] = 0;

    wchar_t entry[kLineMax + 1];
    // Warnings and worse also name the source and line that reported them.
    if (level <= gLogWarning)
        gSnprintfW(entry, kLineMax, L"<%s.%s>%s %s[%d]: %s @%s(%d)\n", kFacilities[facility], kLevels[level],
                   stamp, program, static_cast<int>(getpid()), text.c_str(), gStrsafeW(source),
                   static_cast<int>(line));
    else
        gSnprintfW(entry, kLineMax, L"<%s.%s>%s %s[%d]: %s\n", kFacilities[facility], kLevels[level], stamp,
                   program, static_cast<int>(getpid()), text.c_str());
    entry[kLineMax] = 0;

    // The same levels that carry a source go to stderr, the rest to stdout.
    writeConsole(level <= gLogWarning ? stderr : stdout, entry);
    if (level == gLogDebug)
        return true;
    // The result tells only whether the log file was opened and handed the line; console failures
    // are not reported.
    return appendToFile(kFiles[level], entry);
}
