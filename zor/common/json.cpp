// gJson values: construction, release, type changes and containers.
#include "common/json.h"

#include <charconv>
#include <cstring>

#include "common/blockpool.h"
#include "common/failure.h"
#include "common/hashmap.h"
#include "common/vectordesc.h"
#include "zor/error.h"
#include "zor/log.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "system/fault.h"

// Builds, changes and releases trees of JSON values whose containers own their members. A value
// has at most one parent: the public put and push functions check this through xAdoptable, then
// the adopt functions store the value and set its parent link. When those fail, the value still
// belongs to the caller. Records, maps and small element stores come from the block pool, while
// larger element stores and ordinary strings come from the heap, so each release path must pick
// the matching free function. Replacing or freeing a container frees everything below it.
const wchar_t kJsonSource[] = L"common/json";

// The text goes in as an argument and not as the format, so a percent sign in it is printed as it
// stands.
void xJsonRefuse(uint64_t line, const wchar_t *what) {
    gLogReport(kJsonSource, line, gLogError, gLogZor, L"%s", what);
}

// Keeps six significant digits without trailing zeros: 0.1 gives "0.1" and 1234567 gives
// "1.23457e+06". One place is held back for the terminator, and the returned length leaves it out.
size_t xJsonFormatReal(double value, char *text, size_t size) {
    auto result = std::to_chars(text, text + size - 1, value, std::chars_format::general, 6);
    *result.ptr = '\0';
    return static_cast<size_t>(result.ptr - text);
}

// The longest result, the smallest int64_t, has 20 characters, so a buffer of 21 holds any value
// with its terminator.
size_t xJsonFormatInt(int64_t value, char *text, size_t size) {
    auto result = std::to_chars(text, text + size - 1, value);
    *result.ptr = '\0';
    return static_cast<size_t>(result.ptr - text);
}

namespace {

// Array elements: pointers without a compare or release function, under a
// descriptor that every array shares.
const gVectorDesc *xElementDescriptor() {
    // A local static is built once even when several threads arrive together, and it is not
    // changed afterwards, so arrays can share it.
    static const gVectorDesc descriptor = [] {
        gVectorDesc pointers = *xVectorBuiltin(gVectorTPtr);
        pointers.compare = nullptr;
        return pointers;
    }();
    return &descriptor;
}

// Records, and the vectors of arrays, come from the block pool; the fault
// switch counts them as the heap allocations they stand for.
void *xTakeBlock(size_t size) {
    return xFaultAlloc() ? nullptr : xBlockTake(size);
}

// A record made here sits in a pool block behind the block's size; a short
// string made by xJsonNewShortString keeps its text in the same block, right
// after the record, where only the pointer's identity tells it from a heap
// text.
struct xRecordHead {
    uint64_t bytes;
};

gJson *xTakeRecord(size_t textRoom) {
    // The size is kept in front of the record because a record with text room is larger than a
    // plain one, and xGiveRecord must return the same number of bytes.
    size_t bytes = sizeof(xRecordHead) + sizeof(gJson) + textRoom * sizeof(wchar_t);
    auto *head = static_cast<xRecordHead *>(xTakeBlock(bytes));
    if (!head)
        return nullptr;
    head->bytes = bytes;
    return reinterpret_cast<gJson *>(head + 1);
}

// Steps back to the head that xTakeRecord wrote, so it may only be given records made there, not
// ones set up by gJsonInit.
void xGiveRecord(gJson *json) {
    xRecordHead *head = reinterpret_cast<xRecordHead *>(json) - 1;
    xBlockGive(head, head->bytes);
}

wchar_t *xInlineText(gJson *json) {
    return reinterpret_cast<wchar_t *>(json + 1);
}

// An array's first few elements come from the block pool beside its other
// records; past them the elements move to the heap, where they double. An
// empty array has none. Only xJsonAdoptElement grows an array's vector, so
// a capacity of kPooledElements always means pooled storage.
const uint64_t kPooledElements = 4;

gVector *xNewElements() {
    gVector *vector = static_cast<gVector *>(xTakeBlock(sizeof(gVector)));
    if (vector)
        xVectorInitOver(vector, xElementDescriptor(), gVectorTPtr, nullptr, 0);
    return vector;
}

// Called when the array is full. Capacity goes from 0 to 4 in the pool, then to 8 on the heap at
// the fifth element, and from there gVectorReserve is asked for twice the count, so 16 at the
// ninth.
bool xGrowElements(gVector *vector) {
    if (vector->capacity == 0) {
        vector->data = xTakeBlock(kPooledElements * sizeof(gJson *));
        if (!vector->data)
            return X_NO_MEMORY(kJsonSource);
        vector->capacity = kPooledElements;
        return true;
    }
    if (vector->capacity != kPooledElements)
        return gVectorReserve(vector, vector->count * 2);
    void *data = gMalloc(2 * kPooledElements * sizeof(gJson *));
    if (!data)
        return X_NO_MEMORY(kJsonSource);
    // The array is full at this point, so all four places hold elements. The pooled block is given
    // back only after the copy, and a failed gMalloc above leaves the array as it was.
    std::memcpy(data, vector->data, kPooledElements * sizeof(gJson *));
    xBlockGive(vector->data, kPooledElements * sizeof(gJson *));
    vector->data = data;
    vector->capacity = 2 * kPooledElements;
    return true;
}

// The elements' descriptor is shared and releases nothing, so only the
// storage goes.
void xFreeElements(gVector *vector) {
    if (vector->capacity == kPooledElements)
        xBlockGive(vector->data, kPooledElements * sizeof(gJson *));
    else
        gFree(vector->data);
    xBlockGive(vector, sizeof(gVector));
}

// A range check, so it depends on gJsonTNull and gJsonTBoolean staying the first and last type
// numbers.
bool xValidType(int32_t type) {
    return type >= gJsonTNull && type <= gJsonTBoolean;
}

// An empty payload of the type: containers are made, everything else zero.
bool xMakePayload(gJson *json, int32_t type) {
    // Clearing the whole union gives a string a NULL pointer and numbers zero, so a half-made
    // value can go through xFreePayload.
    std::memset(&json->value, 0, sizeof json->value);
    if (type == gJsonTObject) {
        json->value.object = gHashmapNew();
        return json->value.object != nullptr;
    }
    if (type == gJsonTArray) {
        json->value.array = xNewElements();
        return json->value.array != nullptr;
    }
    return true;
}

// Members lose their parent link first, so they do not search their dying
// container.
void xFreeMember(gJson *member) {
    member->parent = nullptr;
    gJsonFree(member);
}

void xFreeEntry(const wchar_t *, void *member, void *) {
    xFreeMember(static_cast<gJson *>(member));
}

void xFreePayload(gJson *json) {
    switch (json->type) {
    case gJsonTString:
        // Text placed right behind the record is part of the record's block and goes with it; only
        // text elsewhere is a heap text for gFree.
        if (json->value.string != xInlineText(json))
            gFree(json->value.string);
        break;
    case gJsonTObject: {
        // The members are freed while the map still holds their pointers. This works because
        // xFreeMember cuts the parent link, so gJsonFree does not erase entries from the map being
        // walked.
        xHashmapEach(json->value.object, xFreeEntry, nullptr);
        gHashmapFree(json->value.object);
        break;
    }
    case gJsonTArray: {
        gVector *vector = json->value.array;
        gJson **members = static_cast<gJson **>(gVectorData(vector));
        for (uint64_t i = 0; i < vector->count; i++)
            xFreeMember(members[i]);
        xFreeElements(vector);
        break;
    }
    default:
        break;
    }
    // The value ends as a valid null, so releasing its payload a second time does nothing.
    std::memset(&json->value, 0, sizeof json->value);
    json->type = gJsonTNull;
}

// Replaces the payload by an empty one of the type; the old one is freed
// only once the new one exists.
bool xRetype(gJson *json, int32_t type) {
    // Only the payload of this temporary is used; the parent link of json stays, so a value can
    // change type while inside a container.
    gJson fresh;
    if (!xMakePayload(&fresh, type))
        return X_NO_MEMORY(kJsonSource);
    xFreePayload(json);
    json->type = type;
    json->value = fresh.value;
    return true;
}

// A parentless record of the type with an empty payload, and room for
// textRoom characters after it.
gJson *xNewRecord(int32_t type, size_t textRoom = 0) {
    gJson *json = xTakeRecord(textRoom);
    if (!json) {
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    // xTakeRecord fills in only the head, so parent, type and payload must all be set before
    // anyone can use the record.
    json->parent = nullptr;
    json->type = type;
    if (!xMakePayload(json, type)) {
        xGiveRecord(json);
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    return json;
}

// A value may join a container only when it belongs nowhere and the
// container does not lie inside it, which would make a cycle.
bool xAdoptable(const gJson *container, const gJson *value) {
    if (!value || value->parent)
        return false;
    // Walks from the container to its root. If r holds c, adding r to c is refused on the second
    // step, and adding c to itself on the first.
    for (const gJson *up = container; up; up = up->parent)
        if (up == value)
            return false;
    return true;
}

gJson **xElements(const gJson *array) {
    return static_cast<gJson **>(array->value.array->data);
}

}  // namespace

// A value does not know its own name or index, so its container is searched for the pointer, which
// takes time in proportion to the container's size.
void xJsonUnlink(gJson *json) {
    gJson *parent = json->parent;
    if (!parent)
        return;
    if (parent->type == gJsonTObject) {
        xHashmapRemoveValue(parent->value.object, json);
    } else if (parent->type == gJsonTArray) {
        gVector *vector = parent->value.array;
        for (uint64_t i = 0; i < vector->count; i++) {
            if (xElements(parent)[i] == json) {
                // Removal closes the gap in the vector, so the loop must not go on with the old
                // index.
                gVectorRemove(vector, i);
                break;
            }
        }
    }
    json->parent = nullptr;
}

gJson *gJsonNew(int32_t type) {
    if (!xValidType(type)) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    return xNewRecord(type);
}

// For a record in the caller's own storage: end it with gJsonDeinit, never gJsonFree, which would
// look for a pool head in front of it. An earlier payload is overwritten and not released.
bool gJsonInit(gJson *json, int32_t type) {
    if (!json || !xValidType(type))
        return X_INVALID_ARGS(kJsonSource);
    std::memset(json, 0, sizeof *json);
    json->type = type;
    if (!xMakePayload(json, type)) {
        json->type = gJsonTNull;
        return X_NO_MEMORY(kJsonSource);
    }
    return true;
}

namespace {

// Copies one member into the copy; a failed copy leaves the member out,
// which the caller tells by the count.
void xDupEntry(const wchar_t *name, void *member, void *copy) {
    gJson *duplicate = gJsonDup(static_cast<const gJson *>(member));
    if (duplicate && !gJsonObjectPut(static_cast<gJson *>(copy), name, duplicate))
        gJsonFree(duplicate);
}

}  // namespace

// Makes a deep copy without a parent, whatever the source belongs to. If any part fails, the
// partial copy is freed as a whole.
gJson *gJsonDup(const gJson *json) {
    if (!json) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    gJson *copy = xNewRecord(json->type);
    if (!copy)
        return nullptr;
    bool complete = true;
    switch (json->type) {
    case gJsonTString:
        if (json->value.string) {
            // The copy always gets a heap text, even from a short string, whose text lies inside
            // the source's own block.
            copy->value.string = gStrdupW(json->value.string);
            complete = copy->value.string != nullptr;
        }
        break;
    case gJsonTObject:
        xHashmapEach(json->value.object, xDupEntry, copy);
        // xHashmapEach cannot report a failure, so the sizes are compared: 5 members in the source
        // and 4 in the copy mean that one was left out.
        complete = gHashmapSize(copy->value.object) == gHashmapSize(json->value.object);
        break;
    case gJsonTArray:
        for (uint64_t i = 0; complete && i < json->value.array->count; i++) {
            gJson *element = gJsonDup(xElements(json)[i]);
            complete = element && gJsonArrayPush(copy, element);
            // An element that was copied but not pushed has no owner yet, so freeing the array
            // copy would miss it.
            if (element && !complete)
                gJsonFree(element);
        }
        break;
    default:
        copy->value = json->value;
        break;
    }
    if (!complete) {
        gJsonFree(copy);
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    return copy;
}

// Takes pairs of name and value, ended by a NULL name. A NULL value counts as a failure. On
// failure the values already added are freed with the object, while the refused one and those
// after it stay with the caller.
gJson *gJsonNewObject(const wchar_t *name, ...) {
    gJson *object = xNewRecord(gJsonTObject);
    if (!object)
        return nullptr;
    va_list args;
    va_start(args, name);
    for (; name; name = va_arg(args, const wchar_t *)) {
        gJson *value = va_arg(args, gJson *);
        if (!value)
            X_INVALID_ARGS(kJsonSource);
        if (!value || !gJsonObjectPut(object, name, value)) {
            gJsonFree(object);
            object = nullptr;
            break;
        }
    }
    va_end(args);
    return object;
}

// A NULL value ends the list here and is not an error, so a NULL in the middle cuts the array
// short without a report.
gJson *gJsonNewArray(gJson *value, ...) {
    gJson *array = xNewRecord(gJsonTArray);
    if (!array)
        return nullptr;
    va_list args;
    va_start(args, value);
    for (; value; value = va_arg(args, gJson *)) {
        if (!gJsonArrayPush(array, value)) {
            gJsonFree(array);
            array = nullptr;
            break;
        }
    }
    va_end(args);
    return array;
}

gJson *gJsonNewString(const wchar_t *text) {
    wchar_t *copy = gStrdupW(text ? text : L"");
    if (!copy) {
        X_NO_MEMORY(kJsonSource);
        return nullptr;
    }
    gJson *json = gJsonAttachString(copy);
    if (!json)
        gFree(copy);
    return json;
}

// On success the value owns the text and later releases it with gFree, so the text must come from
// the matching allocator. On failure it still belongs to the caller.
gJson *gJsonAttachString(wchar_t *text) {
    if (!text)
        return nullptr;
    gJson *json = xNewRecord(gJsonTString);
    if (json)
        json->value.string = text;
    return json;
}

// room counts the terminator, so it must be at least 1, and a room of 8 holds 7 characters. The
// caller writes the text into value.string afterwards.
gJson *xJsonNewShortString(size_t room) {
    if (room > kJsonShortString) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    gJson *json = xNewRecord(gJsonTString, room);
    if (json) {
        json->value.string = xInlineText(json);
        json->value.string[0] = L'\0';
    }
    return json;
}

gJson *gJsonNewInt(int64_t value) {
    gJson *json = xNewRecord(gJsonTInt);
    if (json)
        json->value.integer = value;
    return json;
}

gJson *gJsonNewReal(double value) {
    gJson *json = xNewRecord(gJsonTReal);
    if (json)
        json->value.real = value;
    return json;
}

gJson *gJsonNewBoolean(bool value) {
    gJson *json = xNewRecord(gJsonTBoolean);
    if (json)
        json->value.boolean = value;
    return json;
}

gJson *gJsonNewNull(void) {
    return xNewRecord(gJsonTNull);
}

// Releases the payload but neither the record nor its place in a parent; the value stays usable as
// a null.
void gJsonDeinit(gJson *json) {
    if (json)
        xFreePayload(json);
}

void gJsonFree(gJson *json) {
    if (!json)
        return;
    // The order matters: the payload goes while the type still tells its kind, then the parent
    // forgets the pointer, and only then does the block return to the pool.
    xFreePayload(json);
    xJsonUnlink(json);
    xGiveRecord(json);
}

// This and the type tests after it read the record directly, so json must not be NULL.
int32_t gJsonType(const gJson *json) {
    return json->type;
}

bool gJsonIsA(const gJson *json, int32_t type) {
    return json->type == type;
}

bool gJsonIsNull(const gJson *json) {
    return json->type == gJsonTNull;
}

bool gJsonIsInt(const gJson *json) {
    return json->type == gJsonTInt;
}

bool gJsonIsReal(const gJson *json) {
    return json->type == gJsonTReal;
}

bool gJsonIsString(const gJson *json) {
    return json->type == gJsonTString;
}

bool gJsonIsObject(const gJson *json) {
    return json->type == gJsonTObject;
}

bool gJsonIsArray(const gJson *json) {
    return json->type == gJsonTArray;
}

bool gJsonIsRoot(const gJson *json) {
    return json->parent == nullptr;
}

gJson *gJsonParent(const gJson *json) {
    return json->parent;
}

// A value without a parent is its own root.
gJson *gJsonRoot(const gJson *json) {
    while (json->parent)
        json = json->parent;
    return const_cast<gJson *>(json);
}

// A value that already has the type keeps its payload; otherwise the old payload is lost and the
// new one starts empty. When memory runs out the value is unchanged.
bool gJsonSetType(gJson *json, int32_t type) {
    if (!json || !xValidType(type))
        return X_INVALID_ARGS(kJsonSource);
    return json->type == type || xRetype(json, type);
}

bool gJsonSetNull(gJson *json) {
    return gJsonSetType(json, gJsonTNull);
}

bool gJsonSetInt(gJson *json, int64_t value) {
    // The type changes first, so that a string or container is released before its pointer in the
    // union is overwritten.
    if (!gJsonSetType(json, gJsonTInt))
        return false;
    json->value.integer = value;
    return true;
}

bool gJsonSetReal(gJson *json, double value) {
    if (!gJsonSetType(json, gJsonTReal))
        return false;
    json->value.real = value;
    return true;
}

bool gJsonSetBoolean(gJson *json, bool value) {
    if (!gJsonSetType(json, gJsonTBoolean))
        return false;
    json->value.boolean = value;
    return true;
}

bool gJsonSetString(gJson *json, const wchar_t *text) {
    if (!json)
        return X_INVALID_ARGS(kJsonSource);
    // Copied before the old payload is released, so text may be the value's own current string,
    // and a failed copy leaves the value as it was.
    wchar_t *copy = gStrdupW(text ? text : L"");
    if (!copy)
        return X_NO_MEMORY(kJsonSource);
    xFreePayload(json);
    json->type = gJsonTString;
    json->value.string = copy;
    return true;
}

// Checks nothing: object must be an object, and value must have no parent and must not contain the
// object. gJsonObjectPut makes these checks first.
bool xJsonAdoptMember(gJson *object, const wchar_t *name, gJson *value, size_t nameLength) {
    void *old;
    if (!xHashmapPut(object->value.object, name, value, &old, nameLength))
        return X_NO_MEMORY(kJsonSource);
    // The map already holds the new value, so the old member can go. It cannot be the same
    // pointer, since a value already in a container has a parent and is not adoptable.
    if (old)
        xFreeMember(static_cast<gJson *>(old));
    value->parent = object;
    return true;
}

bool gJsonObjectPut(gJson *object, const wchar_t *name, gJson *value) {
    if (!object || !name || object->type != gJsonTObject || !xAdoptable(object, value)) {
        xJsonRefuse(__LINE__, L"member refused: not an object, or the value belongs elsewhere");
        return false;
    }
    return xJsonAdoptMember(object, name, value);
}

// The result still belongs to the object. A missing name gives NULL without an error report,
// unlike in gJsonObjectDetach.
gJson *gJsonObjectAt(const gJson *object, const wchar_t *name) {
    if (!object || !name || object->type != gJsonTObject) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    return static_cast<gJson *>(gHashmapAt(object->value.object, name));
}

bool gJsonObjectHas(const gJson *object, const wchar_t *name) {
    return gJsonObjectAt(object, name) != nullptr;
}

// Hands the member over to the caller, who must free it or put it into another container; with its
// parent link cut, xAdoptable accepts it again.
gJson *gJsonObjectDetach(gJson *object, const wchar_t *name) {
    gJson *member = nullptr;
    if (object && name && object->type == gJsonTObject)
        member = static_cast<gJson *>(gHashmapAt(object->value.object, name));
    if (!member) {
        xJsonRefuse(__LINE__, L"no such member");
        return nullptr;
    }
    gHashmapRemove(object->value.object, name);
    member->parent = nullptr;
    return member;
}

bool gJsonObjectRemove(gJson *object, const wchar_t *name) {
    gJson *member = gJsonObjectDetach(object, name);
    gJsonFree(member);
    return member != nullptr;
}

bool gJsonObjectClear(gJson *object) {
    if (!object || object->type != gJsonTObject)
        return X_INVALID_ARGS(kJsonSource);
    // The type stays the same, but xRetype puts a new empty map in place, so iterators over the
    // old one become invalid. If no map can be made, the members are kept.
    return xRetype(object, gJsonTObject);
}

gIterator *gJsonObjectNewiter(gJson *object) {
    if (!object || object->type != gJsonTObject) {
        X_INVALID_ARGS(kJsonSource);
        return nullptr;
    }
    return gHashmapNewiter(object->value.object);
}

// Like xJsonAdoptMember, this trusts its caller to have checked both arguments; if growing fails,
// the value is not taken.
bool xJsonAdoptElement(gJson *array, gJson *value) {
    gVector *elements = array->value.array;
    if (elements->count == elements->capacity && !xGrowElements(elements))
        return false;
    static_cast<gJson **>(elements->data)[elements->count++] = value;
    // An element added at the end may break an earlier sort order, so the mark is cleared.
    elements->sorted = false;
    value->parent = array;
    return true;
}

bool gJsonArrayPush(gJson *array, gJson *value) {
    if (!array || array->type != gJsonTArray || !xAdoptable(array, value)) {
        xJsonRefuse(__LINE__, L"element refused: not an array, or the value belongs elsewhere");
        return false;
    }
    return xJsonAdoptElement(array, value);
}

// Zero for NULL or for a value of another type, so a loop over the size needs no type check of its
// own.
uint64_t gJsonArraySize(const gJson *array) {
    return array && array->type == gJsonTArray ? array->value.array->count : 0;
}

namespace {

// The array check and the range check shared by the indexed functions.
bool xArrayIndex(const gJson *array, uint64_t index, uint64_t line) {
    if (!array || array->type != gJsonTArray) {
        xJsonRefuse(line, L"not an array");
        return false;
    }
    if (index >= array->value.array->count) {
        gRaiseOutOfRange(NULL);
        xLogFailure(kJsonSource, line);
        return false;
    }
    return true;
}

}  // namespace

gJson *gJsonArrayAt(const gJson *array, uint64_t index) {
    return xArrayIndex(array, index, __LINE__) ? xElements(array)[index] : nullptr;
}

bool gJsonArraySet(gJson *array, uint64_t index, gJson *value) {
    // Tested only for a real array, so that a wrong container is reported as such by xArrayIndex
    // below.
    if (array && array->type == gJsonTArray && !xAdoptable(array, value)) {
        xJsonRefuse(__LINE__, L"element refused: the value belongs elsewhere");
        return false;
    }
    if (!xArrayIndex(array, index, __LINE__))
        return false;
    // Both checks are done and nothing after this can fail, so the old element can go first. The
    // new value has no parent and so is neither the old element nor inside it.
    xFreeMember(xElements(array)[index]);
    xElements(array)[index] = value;
    value->parent = array;
    return true;
}

bool gJsonArrayRemove(gJson *array, uint64_t index) {
    if (!xArrayIndex(array, index, __LINE__))
        return false;
    // Fetched before the removal, which moves later elements down: taking index 1 from a, b, c
    // leaves c at index 1.
    gJson *element = xElements(array)[index];
    gVectorRemove(array->value.array, index);
    xFreeMember(element);
    return true;
}
