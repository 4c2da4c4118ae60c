// Header fields: a name and a value, both owned copies.
#include "zor/httpheader.h"

#include "common/failure.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Keeps a pair of strings as heap copies that the record alone owns. Creation and the setters all
// go through one replace helper, and release frees both strings before the record. The header list
// stores these records and orders them with the comparison at the end.
const wchar_t kSource[] = L"network/http/field";

// Replaces the text by a copy of its first n characters (all for 0).
bool xReplace(wchar_t **slot, const wchar_t *text, size_t n)
{
    // The copy is made before the old text is freed, so a failed allocation leaves the slot
    // unchanged and text may point into the slot's own string. A null text empties the slot.
    wchar_t *copy = nullptr;
    if (text && !(copy = gStrndupW(text, n)))
        return X_NO_MEMORY(kSource);
    gFree(*slot);
    *slot = copy;
    return true;
}

} // namespace

gHttpField *gHttpFieldNew(const wchar_t *name, const wchar_t *value)
{
    auto *field = static_cast<gHttpField *>(gCalloc(1, sizeof(gHttpField)));
    if (!field) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gHttpFieldInit(field, name, value)) {
        gFree(field);
        return nullptr;
    }
    return field;
}

void gHttpFieldFree(gHttpField *field)
{
    gHttpFieldDeinit(field);
    gFree(field);
}

bool gHttpFieldInit(gHttpField *field, const wchar_t *name, const wchar_t *value)
{
    if (!field)
        return X_INVALID_ARGS(kSource);
    // xReplace frees what a slot holds, so both must be null before its first call. Strings
    // already in the record are not freed here.
    field->name = nullptr;
    field->value = nullptr;
    if (!xReplace(&field->name, name, 0))
        return false;
    if (!xReplace(&field->value, value, 0)) {
        gHttpFieldDeinit(field);
        return false;
    }
    return true;
}

void gHttpFieldDeinit(gHttpField *field)
{
    if (!field)
        return;
    gFree(field->name);
    gFree(field->value);
    // Cleared so that a second deinit does not free the same strings again.
    field->name = nullptr;
    field->value = nullptr;
}

const wchar_t *gHttpFieldName(const gHttpField *field)
{
    if (X_MISSING(field, kSource))
        return nullptr;
    return field->name;
}

const wchar_t *gHttpFieldValue(const gHttpField *field)
{
    if (X_MISSING(field, kSource))
        return nullptr;
    return field->value;
}

bool gHttpFieldSetName(gHttpField *field, const wchar_t *text, size_t n)
{
    if (!field)
        return X_INVALID_ARGS(kSource);
    return xReplace(&field->name, text, n);
}

bool gHttpFieldSetValue(gHttpField *field, const wchar_t *text, size_t n)
{
    if (!field)
        return X_INVALID_ARGS(kSource);
    return xReplace(&field->value, text, n);
}

int gHttpFieldCompare(const gHttpField *a, const gHttpField *b)
{
    if (!a || !b || !a->name || !b->name)
        return 0;
    // Only names count, without regard to case: L"host" and L"Host" compare as 0 whatever their
    // values.
    int order = gStrcasecmpW(a->name, b->name);
    return (order > 0) - (order < 0);
}
