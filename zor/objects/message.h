// Message texts of the repository model in the current language.
#ifndef ZOR_OBJECTS_MESSAGE_H
#define ZOR_OBJECTS_MESSAGE_H

#include <cstdarg>
#include <cwchar>

// The text of a dotted message key; the key itself while no message table
// is loaded, so that a text is never missing.
const wchar_t *xMessageText(const wchar_t *key);
// The text used as a format for the values; the thread's error record is
// left as it was.
const wchar_t *xMessageFormat(const wchar_t *key, ...);
const wchar_t *xMessageFormatV(const wchar_t *key, va_list args);

#endif
