/*
 * Fills JSON objects and arrays, answering false for a null target so that a failed allocation
 * shows at the next call. push and put keep ownership in the JsonPtr until the container has
 * accepted the value.
 */
#include "jsonmake.h"

#include "text.h"

namespace zorauth {

bool setText(gJson *object, const wchar_t *name, const std::string &utf8Text)
{
    return object && gJsonPathSetString(object, name, wide(utf8Text).c_str());
}

bool setInt(gJson *object, const wchar_t *name, int64_t value)
{
    return object && gJsonPathSetLarge(object, name, value);
}

bool setBool(gJson *object, const wchar_t *name, bool value)
{
    return object && gJsonPathSetBool(object, name, value);
}

bool push(gJson *array, JsonPtr value)
{
    if (!array || !value || !gJsonArrayPush(array, value.get()))
        return false;
    // The array owns the value now; keeping it here would free it twice.
    value.release();
    return true;
}

bool put(gJson *object, const wchar_t *name, JsonPtr value)
{
    if (!object || !value || !gJsonObjectPut(object, name, value.get()))
        return false;
    value.release();
    return true;
}

} // namespace zorauth
