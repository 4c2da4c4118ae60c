// Building the JSON out-values, which the caller frees with gJsonFree.
#ifndef ZORAUTH_JSONMAKE_H
#define ZORAUTH_JSONMAKE_H

#include <memory>
#include <string>

#include "zor/json.h"

namespace zorauth {

struct JsonFree {
    void operator()(gJson *json) const { gJsonFree(json); }
};
using JsonPtr = std::unique_ptr<gJson, JsonFree>;

inline JsonPtr newObject() { return JsonPtr(gJsonNewObject(nullptr)); }
inline JsonPtr newArray() { return JsonPtr(gJsonNewArray(nullptr)); }

// Member setters: false when memory runs out.
bool setText(gJson *object, const wchar_t *name, const std::string &utf8Text);
bool setInt(gJson *object, const wchar_t *name, int64_t value);
bool setBool(gJson *object, const wchar_t *name, bool value);
// Moves the value into the array, or frees it.
bool push(gJson *array, JsonPtr value);
bool put(gJson *object, const wchar_t *name, JsonPtr value);

} // namespace zorauth

#endif
