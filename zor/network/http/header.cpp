// The header shared by requests and responses: version, keep-alive and the
// field list. Lookups go through the vector's binary search, which sorts the
// fields by name first; a field put after the last lookup stays at the end
// until the next one, and the fields go on the wire in that order.
#include "zor/httpheader.h"

#include "common/failure.h"
#include "zor/memory.h"
#include "zor/vector.h"

namespace {

// Keeps the version, the keep-alive flag and a vector that owns its fields. Reads, writes and
// removals by name share one search, and the named accessors at the end are thin wrappers over the
// general get and put. Because a search may reorder the vector, even the read functions take a
// header that is not const, and an index is good only until the next search or change.
const wchar_t kSource[] = L"network/http/header";

int64_t xFind(gHttpHeader *header, const wchar_t *name)
{
    // The key only borrows the name, and the const_cast is sound because the comparison just reads
    // it. The value can stay null since gHttpFieldCompare ignores it.
    gHttpField key = {const_cast<wchar_t *>(name), nullptr};
    return gVectorSearch(header->fields, &key);
}

gHttpField *xAt(gHttpHeader *header, int64_t index)
{
    // Starts as null so that an index the vector does not fill in yields null instead of an
    // indeterminate pointer.
    gHttpField *field = nullptr;
    gVectorAt(header->fields, static_cast<uint64_t>(index), &field);
    return field;
}

// The vector calls this for the fields it drops, so a field that was pushed must not be freed by
// anyone else.
void xFreeField(void *field)
{
    gHttpFieldFree(static_cast<gHttpField *>(field));
}

int xCompareFields(const void *a, const void *b)
{
    return gHttpFieldCompare(static_cast<const gHttpField *>(a), static_cast<const gHttpField *>(b));
}

bool xValid(const gHttpHeader *header)
{
    return header && header->fields;
}

} // namespace

gHttpHeader *gHttpHeaderNew(void)
{
    auto *header = static_cast<gHttpHeader *>(gCalloc(1, sizeof(gHttpHeader)));
    if (!header) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gHttpHeaderInit(header)) {
        gFree(header);
        return nullptr;
    }
    return header;
}

void gHttpHeaderFree(gHttpHeader *header)
{
    gHttpHeaderDeinit(header);
    gFree(header);
}

bool gHttpHeaderInit(gHttpHeader *header)
{
    if (!header)
        return X_INVALID_ARGS(kSource);
    header->version = 0;
    // A new header reports keep-alive, while gHttpHeaderReset leaves it off until
    // gHttpHeaderSetAlive turns it on.
    header->keepAlive = 1;
    header->fields = gVectorNewPtr(8, xCompareFields, xFreeField);
    return header->fields != nullptr;
}

void gHttpHeaderDeinit(gHttpHeader *header)
{
    if (!header)
        return;
    gVectorFree(header->fields);
    header->fields = nullptr;
    header->version = 0;
    header->keepAlive = 0;
}

bool gHttpHeaderReset(gHttpHeader *header)
{
    if (!xValid(header))
        return X_INVALID_ARGS(kSource);
    header->version = 0;
    header->keepAlive = 0;
    // Empties the vector but keeps it, so the header can be filled again without another init.
    // After gHttpHeaderDeinit the vector is gone and xValid refuses the header.
    gVectorRemoveAll(header->fields);
    return true;
}

int32_t gHttpHeaderVersion(const gHttpHeader *header)
{
    return header ? header->version : 0;
}

bool gHttpHeaderSetVersion(gHttpHeader *header, int32_t version)
{
    if (!header)
        return X_INVALID_ARGS(kSource);
    header->version = version;
    return true;
}

bool gHttpHeaderAlive(const gHttpHeader *header)
{
    return header && header->keepAlive;
}

bool gHttpHeaderSetAlive(gHttpHeader *header, bool alive)
{
    if (!header)
        return X_INVALID_ARGS(kSource);
    header->keepAlive = alive ? 1 : 0;
    return true;
}

gHttpField *gHttpHeaderField(gHttpHeader *header, const wchar_t *name)
{
    if (!xValid(header) || !name) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    int64_t index = xFind(header, name);
    // The field still belongs to the header. A negative index means that no field has this name,
    // which raises nothing here.
    return index < 0 ? nullptr : xAt(header, index);
}

const wchar_t *gHttpHeaderAt(gHttpHeader *header, const wchar_t *name)
{
    gHttpField *field = gHttpHeaderField(header, name);
    // The text is the field's own string, so putting a new value under the same name or removing
    // the field makes this pointer stale.
    return field ? field->value : nullptr;
}

bool gHttpHeaderPut(gHttpHeader *header, const wchar_t *name, const wchar_t *value)
{
    if (!xValid(header) || !name)
        return X_INVALID_ARGS(kSource);
    if (!value)
        return gHttpHeaderRemove(header, name);
    // Searching first keeps one field per name. Putting L"Accept" and then L"ACCEPT" leaves a
    // single field, spelled L"Accept", with the second value.
    int64_t index = xFind(header, name);
    if (index >= 0)
        return gHttpFieldSetValue(xAt(header, index), value, 0);
    gHttpField *field = gHttpFieldNew(name, value);
    if (!field)
        return false;
    // The vector takes ownership only when the push succeeds, so on failure the field must be
    // freed here.
    if (!gVectorPush(header->fields, field)) {
        gHttpFieldFree(field);
        return X_NO_MEMORY(kSource);
    }
    return true;
}

bool gHttpHeaderRemove(gHttpHeader *header, const wchar_t *name)
{
    if (!xValid(header) || !name)
        return X_INVALID_ARGS(kSource);
    int64_t index = xFind(header, name);
    // An absent name counts as removed, which lets gHttpHeaderPut with a null value succeed on a
    // header that never had the field.
    return index < 0 || gVectorRemove(header->fields, static_cast<uint64_t>(index));
}

// Generates a getter and a setter for one fixed name. A null value given to the setter removes the
// field, as in gHttpHeaderPut.
#define X_NAMED_FIELD(accessor, name)                                                                                  \
    const wchar_t *gHttpHeader##accessor(gHttpHeader *header) { return gHttpHeaderAt(header, name); }                  \
    bool gHttpHeaderSet##accessor(gHttpHeader *header, const wchar_t *value)                                           \
    {                                                                                                                  \
        return gHttpHeaderPut(header, name, value);                                                                    \
    }

X_NAMED_FIELD(AcceptType, L"Accept")
X_NAMED_FIELD(AcceptCharset, L"Accept-Charset")
X_NAMED_FIELD(AcceptLanguage, L"Accept-Language")
X_NAMED_FIELD(AcceptEncoding, L"Accept-Encoding")
X_NAMED_FIELD(ContentType, L"Content-Type")
X_NAMED_FIELD(ContentCharset, L"Content-Charset")
X_NAMED_FIELD(ContentLanguage, L"Content-Language")
X_NAMED_FIELD(ContentEncoding, L"Content-Encoding")
