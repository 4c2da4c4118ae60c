// Owning holders for the library's handles inside C++ code: a unique_ptr
// that releases its handle with the family's own free function.
#ifndef ZOR_COMMON_HELD_H
#define ZOR_COMMON_HELD_H

#include <memory>

template <typename T, void (*Free)(T *)> struct xFreer {
    void operator()(T *held) const { Free(held); }
};
template <typename T, void (*Free)(T *)> using xHeld = std::unique_ptr<T, xFreer<T, Free>>;

#endif
