// gVariant: tagged values, owned texts and blobs, chains.
#include "zor/variant.h"

#include <cstring>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"common/variant";

// Width of the number stored for the types 1 to 17.
uint64_t xNumberWidth(int32_t type) {
    // The width decides both how xPrepare reads the argument and how many bytes it stores, so a
    // type listed under the wrong width would misread the arguments.
    switch (type) {
    case 1: case 2: case 3: case 14:
        return 1;
    case 4: case 5: case 15:
        return 2;
    case 6: case 7: case 8: case 9: case 10:
        return 4;
    default:
        return 8;
    }
}

void xRelease(gVariant *variant) {
    // Only texts and blobs are owned. A gVariantPtr value falls to the default and stays the
    // caller's to free. The record itself is not cleared here.
    switch (variant->type) {
    case gVariantStrA:
    case gVariantStrW:
        gFree(variant->value.pointer);
        break;
    case gVariantBinary:
        gFree(variant->value.binary.data);
        break;
    default:
        break;
    }
}

bool xFail(bool noMemory) {
    if (noMemory)
        gRaiseNoMemory(NULL);
    else
        gRaiseOutOfRange(NULL);
    // Logged after the raise, so that there is an error to log.
    X_LOG_FAILURE(kSource);
    return false;
}

// Fills a cleared record from the arguments; false when a copy fails.
bool xPrepare(gVariant *prepared, int32_t type, va_list *args) {
    // The type is set before any copy is made. On failure the record is simply dropped by xSet, as
    // nothing is left allocated in it.
    prepared->type = type;
    switch (type) {
    case gVariantNone:
        return true;
    case gVariantFloat: {
        // A float passed through variable arguments arrives as a double, so it must be read as one
        // and narrowed.
        float value = static_cast<float>(va_arg(*args, double));
        std::memcpy(prepared->value.bytes, &value, sizeof value);
        return true;
    }
    case gVariantDouble:
        prepared->value.real = va_arg(*args, double);
        return true;
    case gVariantPtr:
        prepared->value.pointer = va_arg(*args, void *);
        return true;
    case gVariantStrA: {
        const char *text = va_arg(*args, const char *);
        prepared->value.pointer = text ? gStrdupA(text) : nullptr;
        // A null text is a valid value and is stored as null; only a failed copy counts as
        // failure.
        return !text || prepared->value.pointer;
    }
    case gVariantStrW: {
        const wchar_t *text = va_arg(*args, const wchar_t *);
        prepared->value.pointer = text ? gStrdupW(text) : nullptr;
        return !text || prepared->value.pointer;
    }
    case gVariantBinary: {
        const void *data = va_arg(*args, const void *);
        uint64_t size = va_arg(*args, uint64_t);
        // A null or empty blob is stored as null with size 0, which the cleared record already
        // holds.
        if (!data || size == 0)
            return true;
        prepared->value.binary.data = static_cast<uint8_t *>(gMalloc(size));
        if (!prepared->value.binary.data)
            return false;
        std::memcpy(prepared->value.binary.data, data, size);
        prepared->value.binary.size = size;
        return true;
    }
    default: {
        uint64_t width = xNumberWidth(type);
        // Types narrower than int are promoted to int when passed, so anything under 8 bytes is
        // read as int. For -1 with width 2, the bytes FF FF are stored.
        int64_t value = width == 8 ? va_arg(*args, long long) : va_arg(*args, int);
        // Little-endian: the low bytes are the value's first bytes.
        std::memcpy(prepared->value.bytes, &value, width);
        return true;
    }
    }
}

bool xSet(gVariant *variant, int32_t type, va_list *args) {
    // Checked before any argument is read, since the type alone tells how to read them.
    if (type < gVariantNone || type > gVariantBinary)
        return xFail(false);
    gVariant prepared;
    gVariantInit(&prepared);
    if (!xPrepare(&prepared, type, args))
        return xFail(true);
    // The old value goes only after the new one is complete. A failure therefore leaves the
    // variant unchanged, and its own text may be passed as the new value. The assignment also
    // clears next, so the variant loses its link to the rest of a chain.
    xRelease(variant);
    *variant = prepared;
    return true;
}

}  // namespace

void gVariantInit(gVariant *variant) {
    std::memset(variant, 0, sizeof *variant);
}

void gVariantDeinit(gVariant *variant) {
    // Affects this record alone: a chain is not followed, so next must be fetched beforehand.
    xRelease(variant);
    gVariantInit(variant);
}

bool gVariantSet(gVariant *variant, int32_t type, ...) {
    va_list args;
    va_start(args, type);
    bool done = xSet(variant, type, &args);
    va_end(args);
    return done;
}

bool gVariantCopy(gVariant *destination, const gVariant *source) {
    switch (source->type) {
    case gVariantStrA:
    case gVariantStrW:
        // Goes through gVariantSet so that the destination gets its own copy of the text and each
        // variant frees only its own.
        return gVariantSet(destination, source->type, source->value.pointer);
    case gVariantBinary:
        return gVariantSet(destination, source->type, source->value.binary.data, source->value.binary.size);
    default:
        if (source->type < gVariantNone || source->type > gVariantBinary)
            return xFail(false);
        // The remaining types own nothing, so the value is copied bit for bit; for gVariantPtr
        // both variants then share one target.
        xRelease(destination);
        destination->type = source->type;
        destination->value = source->value;
        // The copy stands alone and does not join the source's chain.
        destination->next = nullptr;
        return true;
    }
}

int32_t gVariantType(const gVariant *variant) {
    return variant->type;
}

void *gVariantValue(gVariant *variant) {
    // The address of the storage inside the variant, not the value itself: for a text it is the
    // address of the pointer. It holds until the variant goes away, though gVariantSet changes
    // what is found there.
    return variant->value.bytes;
}

gVariant *gVariantNext(const gVariant *variant) {
    return variant->next;
}
