// Formatting into C-library files, shared by plain and shared-mode files.
#ifndef ZOR_SYSTEM_FILE_H
#define ZOR_SYSTEM_FILE_H

#include "zor/file.h"

// Number of characters written, negative on failure.
int xFileVprintfA(FILE *file, const char *format, va_list args);
int xFileVprintfW(FILE *file, const wchar_t *format, va_list args);

// The lock file of the guarded file, opened without sharing, when a writer
// left it and nobody holds it; NULL otherwise (not found, or locked).
gShare *xFlockOpenLeft(const wchar_t *guarded);

#endif
