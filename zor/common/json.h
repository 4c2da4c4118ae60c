// Shared internals of the JSON model, its paths and its text forms.
#ifndef ZOR_COMMON_JSON_H
#define ZOR_COMMON_JSON_H

#include <cstdint>

#include "common/failure.h"
#include "zor/json.h"

extern const wchar_t kJsonSource[];

// A refusal that the caller learns from the result alone: one log line, the
// thread's error record untouched.
void xJsonRefuse(uint64_t line, const wchar_t *what);

// Takes the value out of its parent's map or vector (found by identity)
// and leaves it parentless.
void xJsonUnlink(gJson *json);

// Places a value that the caller has just made (parentless, so that no
// cycle can form) into an object or array, as gJsonObjectPut and
// gJsonArrayPush do once their checks pass. The name's length may be given
// when the caller knows it (SIZE_MAX: measured here).
bool xJsonAdoptMember(gJson *object, const wchar_t *name, gJson *value, size_t nameLength = SIZE_MAX);
bool xJsonAdoptElement(gJson *array, gJson *value);

// The most characters, with the terminating null, that a short string
// keeps in its record's own block.
const size_t kJsonShortString = 48;

// A new string value with room for room characters (at most
// kJsonShortString, the terminating null included) in its own block, for
// the caller to write; it reads as the empty text until then.
gJson *xJsonNewShortString(size_t room);

// The value at the path, made on the way when missing, for the setters;
// NULL with not-found raised when the path cannot be made.
gJson *xJsonPathSettable(gJson *root, const wchar_t *path);

// "%g" in the C locale, whatever the process locale is. Returns the length.
size_t xJsonFormatReal(double value, char *text, size_t size);
size_t xJsonFormatInt(int64_t value, char *text, size_t size);

#endif
