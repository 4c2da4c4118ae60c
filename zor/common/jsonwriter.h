// The compact JSON writer's UTF-8 form, for the stream writer and the
// JSON stream.
#ifndef ZOR_COMMON_JSONWRITER_H
#define ZOR_COMMON_JSONWRITER_H

#include <string>

#include "zor/json.h"

// Appends the compact UTF-8 text of an object or array to out. False, with
// a log line, for any other root or when memory runs out (raised).
bool xJsonWriteUtf8(const gJson *json, std::string &out);

#endif
