// Built-in element descriptors: how each type code copies, compares,
// searches and releases its elements.
#include "common/vectordesc.h"

#include <cmath>
#include <cstring>

#include "common/utf8.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// The values are copied out with memcpy because a slot address need not be aligned for T.
// Comparing rather than subtracting matters: for int32_t, INT32_MIN minus 1 would overflow, and
// for unsigned types 1 minus 2 would wrap to a large positive number.
template <typename T>
int xCompareNumber(const void *a, const void *b) {
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : x > y ? 1 : 0;
}

// NaN sorts after every number and equal to another NaN. Counting it as
// greater on either side would make the order inconsistent, and sorting
// and binary search would then misplace and miss elements.
template <typename T>
int xCompareReal(const void *a, const void *b) {
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (x < y)
        return -1;
    if (x > y)
        return 1;
    if (x == y)
        return 0;
    // No comparison held, so at least one side is NaN. With x NaN and y 1 this gives 1 - 0 = 1,
    // swapped it gives -1, and two NaNs give 0.
    return std::isnan(x) - std::isnan(y);
}

// Here a and b are the elements themselves, not the addresses of their slots. They are ordered as
// integers because C++ leaves < unspecified for pointers into unrelated objects.
int xComparePointer(const void *a, const void *b) {
    uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Takes the text pointers themselves, and a null text compares equal to an empty one. strcmp
// promises only a sign, so the result is reduced to -1, 0 or 1.
int xCompareTextA(const void *a, const void *b) {
    int order = std::strcmp(a ? static_cast<const char *>(a) : "", b ? static_cast<const char *>(b) : "");
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int xCompareTextW(const void *a, const void *b) {
    return xStrcmpUtf16(a ? static_cast<const wchar_t *>(a) : L"", b ? static_cast<const wchar_t *>(b) : L"");
}

// Variable arguments arrive promoted: T is the element, P what va_arg takes.
template <typename T, typename P>
bool xCopyInNumber(const gVectorDesc *, void *slot, va_list *args) {
    // Narrowing drops the high bits: an int of 300 stored as uint8_t becomes 44. The list comes by
    // pointer, so that the caller's next read continues after this argument.
    T value = static_cast<T>(va_arg(*args, P));
    std::memcpy(slot, &value, sizeof value);
    return true;
}

bool xCopyInPointer(const gVectorDesc *, void *slot, va_list *args) {
    void *value = va_arg(*args, void *);
    std::memcpy(slot, &value, sizeof value);
    return true;
}

// The slot gets its own copy of the text, so the caller may free or change the original. A null
// text is stored as null and is no failure. When the copy fails the slot is left unwritten, though
// the argument has been consumed.
bool xCopyInTextA(const gVectorDesc *, void *slot, va_list *args) {
    const char *text = va_arg(*args, const char *);
    char *copy = text ? gStrdupA(text) : nullptr;
    if (text && !copy)
        return false;
    std::memcpy(slot, &copy, sizeof copy);
    return true;
}

bool xCopyInTextW(const gVectorDesc *, void *slot, va_list *args) {
    const wchar_t *text = va_arg(*args, const wchar_t *);
    wchar_t *copy = text ? gStrdupW(text) : nullptr;
    if (text && !copy)
        return false;
    std::memcpy(slot, &copy, sizeof copy);
    return true;
}

// For the pointer and text types this copies the pointer held in the slot, not what it points to,
// so the text still belongs to the vector.
template <uint64_t Size>
void xCopyOutValue(const void *slot, void *out) {
    std::memcpy(out, slot, Size);
}

// Records are handed out by address instead of by value. The address lies in the vector's storage
// and goes stale when that block is reallocated.
void xCopyOutAddress(const void *slot, void *out) {
    const void *address = slot;
    std::memcpy(out, &address, sizeof address);
}

// The key is converted just as xCopyInNumber converts elements, so both round alike: 0.1 stored as
// float is found again by the double 0.1.
template <typename T, typename P>
int64_t xSearchNumber(const gVector *vector, va_list *args) {
    T key = static_cast<T>(va_arg(*args, P));
    return xVectorBsearch(vector, &key);
}

// Passes the argument on as the key itself. That suits pointers and texts, whose compare takes the
// element, and records, whose argument is already an address.
int64_t xSearchPointer(const gVector *vector, va_list *args) {
    return xVectorBsearch(vector, va_arg(*args, const void *));
}

// The argument must point to at least desc->size readable bytes. The size is read from the
// descriptor at run time because the built-in row holds 0.
bool xCopyInRecord(const gVectorDesc *desc, void *slot, va_list *args) {
    std::memcpy(slot, va_arg(*args, const void *), desc->size);
    return true;
}

void xReleaseText(void *text) {
    gFree(text);
}

template <typename T, typename P>
constexpr gVectorDesc xNumber() {
    return {sizeof(T), 1, 0, xCopyInNumber<T, P>, xCopyOutValue<sizeof(T)>, xCompareNumber<T>,
            xSearchNumber<T, P>, nullptr};
}

template <typename T>
constexpr gVectorDesc xReal() {
    return {sizeof(T), 1, 0, xCopyInNumber<T, double>, xCopyOutValue<sizeof(T)>, xCompareReal<T>,
            xSearchNumber<T, double>, nullptr};
}

// The type code is the index, so the order of rows is fixed: a row inserted in the middle would
// shift each later code to the wrong functions. The record row comes last, at index 20.
const gVectorDesc kBuiltins[] = {
    xNumber<uint8_t, int>(),
    xNumber<int8_t, int>(),
    xNumber<uint8_t, int>(),
    xNumber<int16_t, int>(),
    xNumber<uint16_t, int>(),
    xNumber<int32_t, int>(),
    xNumber<uint32_t, unsigned>(),
    xNumber<int32_t, int>(),
    xNumber<uint32_t, unsigned>(),
    xReal<float>(),
    xNumber<int64_t, long long>(),
    xNumber<uint64_t, unsigned long long>(),
    xReal<double>(),
    xNumber<int8_t, int>(),
    xNumber<uint16_t, int>(),
    xNumber<uint64_t, unsigned long long>(),
    xNumber<int64_t, long long>(),
    {sizeof(void *), 1, 1, xCopyInPointer, xCopyOutValue<sizeof(void *)>, xComparePointer, xSearchPointer, nullptr},
    {sizeof(char *), 1, 1, xCopyInTextA, xCopyOutValue<sizeof(char *)>, xCompareTextA, xSearchPointer,
     xReleaseText},
    {sizeof(wchar_t *), 1, 1, xCopyInTextW, xCopyOutValue<sizeof(wchar_t *)>, xCompareTextW, xSearchPointer,
     xReleaseText},
    // Records: the size, compare and release come from the caller.
    {0, 1, 0, xCopyInRecord, xCopyOutAddress, nullptr, xSearchPointer, nullptr},
};

}  // namespace

// The index is not checked here. The result points into a constant table and must not be freed or
// changed.
const gVectorDesc *xVectorBuiltin(int32_t type) {
    return &kBuiltins[type];
}
