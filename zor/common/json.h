// Shared internals of the JSON model, its paths and its text forms.
#ifndef ZOR_COMMON_JSON_H
#define ZOR_COMMON_JSON_H

#include "common/failure.h"
#include "zor/json.h"

extern const wchar_t kJsonSource[];

// A refusal that the caller learns from the result alone: one log line, the
// thread's error record untouched.
void xJsonRefuse(uint64_t line, const wchar_t *what);

// Takes the value out of its parent's map or vector (found by identity)
// and leaves it parentless.
void xJsonUnlink(gJson *json);

// The value at the path, made on the way when missing, for the setters;
// NULL with not-found raised when the path cannot be made.
gJson *xJsonPathSettable(gJson *root, const wchar_t *path);

// "%g" in the C locale, whatever the process locale is. Returns the length.
size_t xJsonFormatReal(double value, char *text, size_t size);
size_t xJsonFormatInt(int64_t value, char *text, size_t size);

#endif
